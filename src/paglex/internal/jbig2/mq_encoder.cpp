/*
 * Turns bitmaps, integers and symbol ids into one adaptive arithmetic-coded byte stream. The
 * encoding methods break their input into binary decisions, pair each with a context number that
 * selects an adaptive state, and feed them to one shared coder: interval a_, code register c_,
 * shift countdown ct_ and pending byte b_. Finished bytes gather in fixed-size chunks. The order
 * is Init, the encoding calls, Final, then WriteTo, which before Final would miss what the
 * registers still hold. Contexts persist between calls until Init, so items must be decoded in the
 * order they were coded.
 */
#include "paglex/internal/jbig2/mq_encoder.h"

#include <cstring>

#include "common/limits.h"

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/arithmetic.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// The decoder's Qe table serves both directions.
const ArithmeticDecoder::QeRow* const kQe = ArithmeticDecoder::kQe;

// The nominal pixels of each template as three windows: on row y-2 count2
// pixels from x+left2, on row y-1 count1 pixels from x+left1, on row y the
// count0 pixels left of x. The context number is the three windows side by
// side, row y-2 highest: the standard's numbering, on which the SLTP
// context depends.
struct Window {
  // Offsets are relative to x. Template 0 takes x-2 to x+2 on row y-2, x-3 to x+3 on row y-1 and
  // four pixels on row y: 5 + 7 + 4 = 16 context bits, the widest of the four.
  int left2, count2, left1, count1, count0;
};
constexpr Window kWindows[] = {{-2, 5, -3, 7, 4}, {-1, 4, -2, 6, 3}, {-1, 3, -2, 5, 2}, {0, 0, -3, 6, 4}};
constexpr std::uint32_t kSltpContext[] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// The integer ranges of the IAx procedure: the prefix decisions (coded
// least significant bit first, the sign first), then valueBits bits of
// |value| - offset, most significant first.
struct IntRange {
  std::int64_t low, high;
  std::uint32_t prefix;
  int prefixLength;
  std::int64_t offset;
  int valueBits;
};
// Together the rows cover every value from -kMaxInteger to kMaxInteger without a gap;
// encodeInteger's search has no end check and relies on that. -1 has a row of its own because a
// negative sign with magnitude 0 is the out-of-band code that EncodeOOB sends.
constexpr IntRange kIntRanges[] = {
    {0, 3, 0, 2, 0, 2},
    {-1, -1, 9, 4, 0, 0},
    {-3, -2, 5, 3, 2, 1},
    {4, 19, 2, 3, 4, 4},
    {-19, -4, 3, 3, 4, 4},
    {20, 83, 6, 4, 20, 6},
    {-83, -20, 7, 4, 20, 6},
    {84, 339, 14, 5, 84, 8},
    {-339, -84, 15, 5, 84, 8},
    {340, 4435, 30, 6, 340, 12},
    {-4435, -340, 31, 6, 340, 12},
    {4436, ArithmeticEncoder::kMaxInteger, 62, 6, 4436, 32},
    {-ArithmeticEncoder::kMaxInteger, -4436, 63, 6, 4436, 32},
};

// One row's pixels read left to right a byte at a time: pixels right of
// the width (padding bits) and rows above the bitmap read as 0.
struct RowSource {
  const std::uint8_t* row = nullptr;  // null: above the bitmap
  std::int64_t lastByte = 0;
  std::uint8_t lastMask = 0xFF;

  // Masking the last byte keeps stray padding bits out of the contexts, where a decoder would see
  // zeros.
  std::uint8_t byteAt(std::int64_t i) const {
    if (row == nullptr || i > lastByte) return 0;
    return i == lastByte ? static_cast<std::uint8_t>(row[i] & lastMask) : row[i];
  }
};

}  // namespace

std::string ClassString(Class c) {
  static const char* const kNames[] = {"IAAI", "IADH", "IADS", "IADT",  "IADW",  "IAEX", "IAFS",
                                       "IAIT", "IARDH", "IARDW", "IARDX", "IARDY", "IARI"};
  // The names are indexed by the numeric value of the class, so their order and the bound 13 must
  // follow the enumeration; encodeInteger and EncodeOOB check the same bound.
  const int i = static_cast<int>(c);
  return i >= 0 && i < 13 ? kNames[i] : "UNKNOWN";
}

void ArithmeticEncoder::Init() {
  c_ = 0;
  a_ = 0x8000;
  ct_ = 12;
  b_ = 0;
  // -1 means that b_ holds no real byte yet, so the first byteOut stores nothing.
  bp_ = -1;
  chunks_.clear();
  chunk_ = std::make_unique<std::uint8_t[]>(kChunkSize);
  chunkUsed_ = 0;
  // 65536 covers the 16-bit contexts of template 0, and 512 the integer contexts, which
  // encodeIntBits keeps below that. The id contexts wait for EncodeIAID, as their number depends
  // on the code length.
  context_ = CodingContext(65536);
  for (auto& c : intContexts_) c = CodingContext(512);
  iaidContext_.reset();
}

common::Status ArithmeticEncoder::EncodeBit(CodingContext& context, std::uint32_t cx, int d) {
  if (cx >= context.size())
    return ProcessError("Encoder.encodeBit", "arithmetic encoder - invalid ctx number: '" + std::to_string(cx) + "'");
  codeBit(context, cx, d != 0 ? 1 : 0);
  return common::Ok();
}

// Expects a_ already reduced by qe and below 0x8000. If the remainder is smaller than qe, the two
// subintervals swap roles: with qe 0x5601 and a_ 0x29FF, a_ becomes 0x5601 and c_ stays.
void ArithmeticEncoder::codeMPS(std::uint8_t& index, std::uint32_t qe) {
  if (a_ < qe)
    a_ = qe;
  else
    c_ += qe;
  index = kQe[index].nmps;
  renormalize();
}

void ArithmeticEncoder::codeLPS(std::uint8_t& index, std::uint8_t& mps) {
  const std::uint32_t qe = kQe[index].qe;
  a_ -= qe;
  if (a_ < qe)
    c_ += qe;
  else
    a_ = qe;
  // The switch flag belongs to the old state, so it is read before index moves on.
  if (kQe[index].swtch != 0) mps = static_cast<std::uint8_t>(1 - mps);
  index = kQe[index].nlps;
  renormalize();
}

// Shifts at least once, then until bit 15 of a_ is set again: 0x29FF takes two shifts to 0xA7FC.
// byteOut reloads ct_, so one call can produce more than one byte.
void ArithmeticEncoder::renormalize() {
  do {
    a_ <<= 1;
    c_ <<= 1;
    if (--ct_ == 0) byteOut();
  } while ((a_ & 0x8000) == 0);
}

void ArithmeticEncoder::byteOut() {
  if (b_ == 0xFF) {
    lBlock();
  } else if (c_ < 0x8000000) {
    rBlock();
  } else {
    // Bit 27 of c_ is a carry into the pending byte. If that makes it 0xFF, the carry must be
    // cleared first, because lBlock takes bits 20 to 27 and would count it again; rBlock takes
    // bits 19 to 26 and masks it away.
    ++b_;
    if (b_ == 0xFF) {
      c_ &= 0x7FFFFFF;
      lBlock();
    } else {
      rBlock();
    }
  }
}

// After a 0xFF byte only seven bits go into the next one (bit stuffing).
void ArithmeticEncoder::lBlock() {
  // The old byte is stored only now because until this point a carry could still have raised it.
  if (bp_ >= 0) emit();
  ++bp_;
  b_ = (c_ >> 20) & 0xFF;
  c_ &= 0xFFFFF;
  ct_ = 7;
}

void ArithmeticEncoder::rBlock() {
  if (bp_ >= 0) emit();
  ++bp_;
  b_ = (c_ >> 19) & 0xFF;
  c_ &= 0x7FFFF;
  ct_ = 8;
}

void ArithmeticEncoder::emit() {
  // A full chunk moves to chunks_ only when another byte arrives, so chunk_ always exists and
  // everything in chunks_ is exactly kChunkSize long, as WriteTo assumes.
  if (chunkUsed_ == kChunkSize) {
    chunks_.push_back(std::move(chunk_));
    chunk_ = std::make_unique<std::uint8_t[]>(kChunkSize);
    chunkUsed_ = 0;
  }
  chunk_[chunkUsed_++] = static_cast<std::uint8_t>(b_);
}

void ArithmeticEncoder::flush() {
  // Picks the value with the most trailing one bits that still lies in the final interval. With c_
  // 0x12345 and a_ 0x9000 the end is 0x1B345; 0x1FFFF is too high, so 0x17FFF is used.
  const std::uint32_t tempc = c_ + a_;
  c_ |= 0xFFFF;
  if (c_ >= tempc) c_ -= 0x8000;
  c_ <<= ct_;
  byteOut();
  // ct_ is now the 7 or 8 set by the first byteOut, not the count used above.
  c_ <<= ct_;
  byteOut();
  emit();
  // The stream ends with the marker 0xFF 0xAC; a last byte that is already 0xFF serves as its
  // first half.
  if (b_ != 0xFF) {
    b_ = 0xFF;
    emit();
  }
  b_ = 0xAC;
  emit();
}

void ArithmeticEncoder::Final() { flush(); }

// Leaves the buffers as they are. On an error, chunks written before it stay in the sink.
common::Result<std::int64_t> ArithmeticEncoder::WriteTo(bitwise::BinaryWriter& sink) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    auto n = sink.Write(common::Bytes(chunks_[i].get(), kChunkSize));
    if (!n.ok())
      return WrapProcessError(n.error(), "Encoder.WriteTo", "failed at i'th: '" + std::to_string(i) + "' chunk");
    total += *n;
  }
  auto n = sink.Write(common::Bytes(chunk_.get(), chunkUsed_));
  if (!n.ok()) return WrapProcessError(n.error(), "Encoder.WriteTo", "buffered chunks");
  return total + *n;
}

common::Status ArithmeticEncoder::EncodeBitmap(const Bitmap& bm, bool duplicateLineRemoval, int gbTemplate) {
  constexpr std::string_view kProcess = "Encoder.EncodeBitmap";
  if (gbTemplate < 0 || gbTemplate > 3)
    return ProcessError(kProcess, "invalid template: '" + std::to_string(gbTemplate) + "'");
  const std::int64_t width = bm.Width, height = bm.Height, stride = bm.RowStride;
  if (width < 0 || height < 0 || stride < (width + 7) / 8 ||
      static_cast<std::uint64_t>(bm.Data.size()) < static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(stride))
    return ProcessError(kProcess, "bitmap data does not match its size");
  const Window win = kWindows[gbTemplate];
  const std::uint32_t mask2 = (1u << win.count2) - 1, mask1 = (1u << win.count1) - 1, mask0 = (1u << win.count0) - 1;
  const int shift2 = win.count1 + win.count0;
  // The newest pixel of each window above lies `right` pixels right of x.
  const int right2 = win.left2 + win.count2 - 1, right1 = win.left1 + win.count1 - 1;
  const std::uint32_t sltp = kSltpContext[gbTemplate];

  const std::uint8_t* data = bm.bytes();
  RowSource shape;
  if (width > 0) {
    shape.lastByte = (width - 1) >> 3;
    // For width 10, lastByte is 1 and two bits are valid, giving the mask 0xC0; a width that is a
    // multiple of 8 gives 0xFF.
    const int validBits = static_cast<int>(width - 8 * shape.lastByte);
    shape.lastMask = static_cast<std::uint8_t>(0xFF00u >> validBits);
  }
  std::uint8_t* const states = context_.stateIndex.data();
  std::uint8_t* const mpses = context_.mps.data();
  bool previousDuplicate = false;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data + y * stride;
    if (duplicateLineRemoval) {
      // The comparison includes padding, so rows differing only there are coded in full, which
      // costs space but not correctness. The coded bit marks a change of the duplicate state: rows
      // flagged 0, 1, 1, 0 send 0, 1, 0, 1.
      const bool duplicate = y > 0 && std::memcmp(row, row - stride, static_cast<std::size_t>(stride)) == 0;
      codeBit(context_, sltp, duplicate != previousDuplicate ? 1 : 0);
      previousDuplicate = duplicate;
      if (duplicate) continue;
    }
    if (width == 0) continue;
    RowSource up2 = shape, up1 = shape;
    up2.row = y >= 2 && win.count2 > 0 ? row - 2 * stride : nullptr;
    up1.row = y >= 1 ? row - stride : nullptr;
    // Each window starts filled with its pixels left of the newest one;
    // those all lie in byte 0 or left of the bitmap.
    std::uint8_t byte2 = up2.byteAt(0), byte1 = up1.byteAt(0), byte0 = 0;
    std::uint32_t c2 = 0, c1 = 0, c0 = 0;
    for (int k = win.left2; k < right2; ++k) c2 = (c2 << 1) | (k < 0 ? 0u : (byte2 >> (7 - k)) & 1u);
    for (int k = win.left1; k < right1; ++k) c1 = (c1 << 1) | (k < 0 ? 0u : (byte1 >> (7 - k)) & 1u);
    for (std::int64_t x = 0; x < width; ++x) {
      const std::int64_t p2 = x + right2, p1 = x + right1;
      // With right1 = 3, the byte for pixels 8 to 15 is loaded at x = 5. Template 3 has right2 =
      // -1, but its mask2 is 0, so c2 stays 0.
      if ((p2 & 7) == 0) byte2 = up2.byteAt(p2 >> 3);
      if ((p1 & 7) == 0) byte1 = up1.byteAt(p1 >> 3);
      // Needs no mask, as x never reaches the padding.
      if ((x & 7) == 0) byte0 = row[x >> 3];
      c2 = ((c2 << 1) | ((byte2 >> (7 - (p2 & 7))) & 1u)) & mask2;
      c1 = ((c1 << 1) | ((byte1 >> (7 - (p1 & 7))) & 1u)) & mask1;
      const std::uint32_t cx = (c2 << shift2) | (c1 << win.count0) | c0;
      const std::uint32_t d = (byte0 >> (7 - (x & 7))) & 1u;
      codeBitAt(states + cx, mpses + cx, static_cast<int>(d));
      // Updated after coding, since the decoder cannot know the pixel while it forms the context.
      c0 = ((c0 << 1) | d) & mask0;
    }
  }
  return common::Ok();
}

void ArithmeticEncoder::encodeIntBits(CodingContext& context, std::uint32_t& prev, std::uint32_t bits, int n) {
  for (int i = 0; i < n; ++i) {
    const int d = static_cast<int>((bits >> i) & 1u);
    codeBit(context, prev, d);
    // The leading 1 keeps bit strings of different lengths apart. From 256 on, only the last eight
    // bits are kept under a fixed bit 8: 300 followed by a 1 gives 601, then 89, then 345.
    prev = prev < 256 ? (prev << 1) | static_cast<std::uint32_t>(d)
                      : (((prev << 1) | static_cast<std::uint32_t>(d)) & 511) | 256;
  }
}

common::Status ArithmeticEncoder::encodeInteger(Class proc, std::int64_t value) {
  if (value < -kMaxInteger || value > kMaxInteger)
    return ProcessError("Encoder.encodeInteger",
                        "arithmetic encoder - invalid integer value: '" + std::to_string(value) + "'");
  const int set = static_cast<int>(proc);
  if (set < 0 || set >= 13) return ProcessError("Encoder.encodeInteger", "invalid integer class");
  const IntRange* range = kIntRanges;
  while (value < range->low || value > range->high) ++range;
  CodingContext& context = intContexts_[static_cast<std::size_t>(set)];
  std::uint32_t prev = 1;
  encodeIntBits(context, prev, range->prefix, range->prefixLength);
  // The value bits go most significant first: reverse them for the
  // least-significant-first walk.
  const auto v = static_cast<std::uint32_t>((value < 0 ? -value : value) - range->offset);
  // For 100 the range starting at 84 applies: v is 16, or 00010000 in eight bits, and reversed is
  // 8, which the walk sends as 0, 0, 0, 1, 0, 0, 0, 0.
  std::uint32_t reversed = 0;
  for (int i = 0; i < range->valueBits; ++i) reversed |= ((v >> i) & 1u) << (range->valueBits - 1 - i);
  encodeIntBits(context, prev, reversed, range->valueBits);
  return common::Ok();
}

common::Status ArithmeticEncoder::EncodeInteger(Class proc, std::int64_t value) {
  if (auto st = encodeInteger(proc, value); !st.ok()) return WrapProcessError(st.error(), "EncodeInteger");
  return common::Ok();
}

// S = 1 with the value 0 of the first range.
common::Status ArithmeticEncoder::EncodeOOB(Class proc) {
  const int set = static_cast<int>(proc);
  if (set < 0 || set >= 13)
    return WrapProcessError(ProcessError("Encoder.encodeOOB", "invalid integer class"), "EncodeOOB");
  std::uint32_t prev = 1;
  encodeIntBits(intContexts_[static_cast<std::size_t>(set)], prev, 1, 4);
  return common::Ok();
}

common::Status ArithmeticEncoder::EncodeIAID(int codeLength, std::int64_t id) {
  if (codeLength < 0 || codeLength > common::limits::kMaxJbig2SymbolCodeLength)
    return WrapProcessError(ProcessError("Encoder.encodeIAID", "invalid code length: '" + std::to_string(codeLength) + "'"),
                            "EncodeIAID");
  // The first call after Init fixes the number of contexts, so later calls must not use a longer
  // code.
  if (!iaidContext_) iaidContext_ = std::make_unique<CodingContext>(std::size_t{1} << codeLength);
  const std::uint64_t mask = (std::uint64_t{1} << (codeLength + 1)) - 1;
  // prev holds a leading 1 and the bits sent so far: id 5 in three bits uses contexts 1, 3 and 6.
  // Bits of id above codeLength are ignored.
  std::uint64_t prev = 1;
  for (int i = 0; i < codeLength; ++i) {
    const int d = static_cast<int>((static_cast<std::uint64_t>(id) >> (codeLength - 1 - i)) & 1u);
    const std::uint64_t cx = prev & mask;
    if (cx >= iaidContext_->size())
      return WrapProcessError(
          ProcessError("Encoder.encodeBit", "arithmetic encoder - invalid ctx number: '" + std::to_string(cx) + "'"),
          "EncodeIAID");
    codeBit(*iaidContext_, static_cast<std::uint32_t>(cx), d);
    prev = (prev << 1) | static_cast<std::uint64_t>(d);
  }
  return common::Ok();
}

}  // namespace paglex::internal::jbig2
