/*
 * Pixels are packed bitmaps, one bit each, most significant bit first, in rows padded to whole
 * bytes, and this code builds, converts, combines and cuts them. Drawing goes from Blit or
 * RasterOperation through rasterOperation, which sends operators that ignore the source to
 * rasterOpUnary and the others to rasterOpLow. Both clip the rectangle first; rasterOpLow then
 * turns it into byte positions and masks and runs the row combiner built for that operator. New
 * does the size checks and the optional Budget charge before it allocates, and the other
 * constructors start from it. Errors gain the name of the calling step on their way up.
 */
#include "paglex/internal/jbig2/bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "common/limits.h"
#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/imageutil/image.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// Charged on top of the pixel bytes, so even a bitmap with no pixels uses up budget.
constexpr std::uint64_t kBitmapOverhead = 64;

// The result of op for a word of source and destination pixels at once.
template <class Word>
inline Word applyOpWord(RasterOperator op, Word s, Word d) {
  // The operator number is a truth table: bit 0 is the result for s=0 d=0, bit 1 for s=0 d=1, bit
  // 2 for s=1 d=0 and bit 3 for s=1 d=1. So 14 (binary 1110) is OR, 8 is AND, 6 is XOR and 12 is
  // the source itself. When Op is a compile-time constant the tests cost nothing.
  Word r = 0;
  if (op & 1) r |= static_cast<Word>(~s & ~d);
  if (op & 2) r |= static_cast<Word>(~s & d);
  if (op & 4) r |= static_cast<Word>(s & ~d);
  if (op & 8) r |= static_cast<Word>(s & d);
  return r;
}

inline std::uint8_t applyOp(RasterOperator op, std::uint8_t s, std::uint8_t d) { return applyOpWord(op, s, d); }

// memcpy allows any alignment. On a little-endian host the swap puts p[0] in the top eight bits,
// so the leftmost pixel is the highest bit and a left shift moves pixels left across byte borders.
inline std::uint64_t loadBigEndian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap64(v);
}

inline void storeBigEndian64(std::uint8_t* p, std::uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

// Takes r where m has 1 bits and keeps d elsewhere. With d 0xF0, r 0x0F and m 0x3C the result is
// 0xCC.
inline std::uint8_t combinePartial(std::uint8_t d, std::uint8_t r, std::uint8_t m) {
  return static_cast<std::uint8_t>(d ^ ((d ^ r) & m));
}

// The bits of destination byte `b` that lie in pixels [lo, hi).
inline std::uint8_t byteMask(std::int64_t b, std::int64_t lo, std::int64_t hi) {
  // The byte must overlap [lo, hi), or the shift counts leave their range. For pixels [3, 13),
  // byte 0 gives first 3, last 8 and mask 0x1F; byte 1 gives first 0, last 5 and mask 0xF8.
  const std::int64_t first = std::max(lo, b * 8) - b * 8;
  const std::int64_t last = std::min(hi, b * 8 + 8) - b * 8;  // exclusive
  return static_cast<std::uint8_t>((0xFFu >> first) & (0xFFu << (8 - last)));
}

// In 0, 5, 10 and 15 the truth table bits for s=0 equal those for s=1, so the result depends on
// the destination alone: clear, invert, keep and set.
bool needsSource(RasterOperator op) { return !(op == 0 || op == 5 || op == 10 || op == 15); }

void rasterOpUnary(Bitmap* dst, std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh,
                   RasterOperator op) {
  // The left and top edges are clipped before the right and bottom ones, because those tests need
  // the corrected origin. A rectangle at dx -3 with dw 10 becomes dx 0 with dw 7.
  if (dx < 0) { dw += dx; dx = 0; }
  if (dx + dw > dst->Width) dw = dst->Width - dx;
  if (dy < 0) { dh += dy; dy = 0; }
  if (dy + dh > dst->Height) dh = dst->Height - dy;
  if (dw <= 0 || dh <= 0) return;
  for (std::int64_t j = 0; j < dh; ++j) {
    std::uint8_t* row = dst->bytes() + (dy + j) * dst->RowStride;
    // The upper bound is the byte of the last pixel, inclusive. It relies on dw being positive,
    // which the return above ensures.
    for (std::int64_t b = dx >> 3; b <= (dx + dw - 1) >> 3; ++b) {
      const std::uint8_t m = byteMask(b, dx, dx + dw);
      std::uint8_t& d = row[b];
      // m limits each operation to pixels of the rectangle, so neighbours sharing an edge byte and
      // the row's padding bits stay as they are.
      switch (op) {
        case 0: d = static_cast<std::uint8_t>(d & ~m); break;
        case 5: d = static_cast<std::uint8_t>(d ^ m); break;
        case 15: d = static_cast<std::uint8_t>(d | m); break;
        default: break;
      }
    }
  }
}

// Where one row of a source rectangle lands in the destination: bytes
// firstB .. firstB + inner of the destination row, their edge masks, and
// the source bytes they draw on: byte k0 and on, shifted left by off bits;
// only bytes ks .. ke hold pixels of the rectangle (k0 is ks or ks - 1).
// dw pixels start at bit sBit of source byte ks and at bit dBit of
// destination byte firstB.
struct RowSpan {
  std::int64_t firstB = 0, inner = 0;
  std::uint8_t firstMask = 0, lastMask = 0;
  std::int64_t k0 = 0, ks = 0, ke = 0;
  int off = 0;
  std::int64_t dw = 0;
  int sBit = 0, dBit = 0;
};

// The rows of a raster operation: destination and source bytes from the
// first row's start, their strides, and where each bitmap's data ends.
struct RowWalk {
  std::uint8_t* dst;
  std::int64_t dstStride;
  const std::uint8_t* dstEnd;
  const std::uint8_t* src;
  std::int64_t srcStride;
  const std::uint8_t* srcEnd;
  std::int64_t rows;
};

// Combines the rows of the source into the destination under Op. A row of
// at most 57 pixels whose eight bytes from ks (source) and firstB
// (destination) lie inside the data is done in one 64-bit word: the
// destination bits outside the rectangle are written back unchanged.
// Other rows go a byte at a time through a 16-bit register. There a byte
// outside ks .. ke is never read: its bits land only under the edge masks,
// so it counts as 0; every byte between the edges reads only bytes up to
// ke (the last destination byte starts at a pixel of the rectangle).
template <RasterOperator Op>
void combineRows(const RowWalk& walk, const RowSpan& span) {
  // Locals only: stores through dst may alias anything, span included.
  const int off = span.off;
  const std::int64_t inner = span.inner, k0 = span.k0, ks = span.ks, firstB = span.firstB;
  const std::uint8_t firstMask = span.firstMask, lastMask = span.lastMask;
  // k0 is ks - 1 when the destination starts at a higher bit of its byte than the source does.
  // That byte holds no pixel of the rectangle and may lie before the data, so it is replaced by 0.
  const bool readFirst = k0 >= ks;
  const bool readLast = off != 0 && k0 + inner + 1 <= span.ke;
  // 57 is the widest run that still fits a 64-bit word at the worst source offset: 7 + 57 = 64.
  const bool narrow = span.dw <= 57;
  const int sBit = span.sBit, dBit = span.dBit;
  // dw ones at the top of the word. Clipping guarantees dw is at least 1, which keeps the shift
  // count below 64.
  const std::uint64_t pixels = narrow ? ~std::uint64_t{0} << (64 - span.dw) : 0;
  const std::uint64_t wordMask = pixels >> dBit;
  const std::int64_t dstStride = walk.dstStride, srcStride = walk.srcStride;
  const std::uint8_t* const dstEnd = walk.dstEnd;
  const std::uint8_t* const srcEnd = walk.srcEnd;
  auto shifted = [off](unsigned hi, unsigned lo) {
    // Joins two neighbouring source bytes and takes the eight bits that start off bits into hi.
    // With off 0 the low part is shifted by 8 and vanishes, so aligned rows need no branch of
    // their own.
    return static_cast<std::uint8_t>((hi << off) | (lo >> (8 - off)));
  };
  std::uint8_t* dstRow = walk.dst;
  const std::uint8_t* srcRow = walk.src;
  for (std::int64_t j = 0; j < walk.rows; ++j, dstRow += dstStride, srcRow += srcStride) {
    std::uint8_t* dst = dstRow + firstB;
    // Loads and stores cover eight bytes whatever the run's width, so they can reach into later
    // rows. Near the end of either bitmap's data the row falls through to the byte path below.
    if (narrow && srcEnd - (srcRow + ks) >= 8 && dstEnd - dst >= 8) {
      // Shifting left by sBit brings the first pixel to the top, the mask drops what follows the
      // run, and shifting right by dBit lines it up with the destination.
      const std::uint64_t s = ((loadBigEndian64(srcRow + ks) << sBit) & pixels) >> dBit;
      const std::uint64_t d = loadBigEndian64(dst);
      storeBigEndian64(dst, d ^ ((d ^ applyOpWord<std::uint64_t>(Op, s, d)) & wordMask));
      continue;
    }
    unsigned hi = readFirst ? srcRow[k0] : 0u;
    // The whole run lies in one destination byte, so both edge masks apply at once.
    if (inner == 0) {
      const unsigned lo = readLast ? srcRow[k0 + 1] : 0u;
      dst[0] = combinePartial(dst[0], applyOp(Op, shifted(hi, lo), dst[0]), firstMask & lastMask);
      continue;
    }
    const std::uint8_t* src = srcRow + k0 + 1;  // inside the row since inner > 0
    unsigned lo = src[0];
    dst[0] = combinePartial(dst[0], applyOp(Op, shifted(hi, lo), dst[0]), firstMask);
    // Bytes between the edges are covered completely and need no mask. hi takes over the previous
    // lo, so each source byte is loaded once.
    for (std::int64_t b = 1; b < inner; ++b) {
      hi = lo;
      lo = src[b];
      dst[b] = applyOp(Op, shifted(hi, lo), dst[b]);
    }
    hi = lo;
    lo = readLast ? src[inner] : 0u;
    dst[inner] = combinePartial(dst[inner], applyOp(Op, shifted(hi, lo), dst[inner]), lastMask);
  }
}

using RowCombiner = void (*)(const RowWalk&, const RowSpan&);

// Instantiates combineRows once per operator number, in order, so that the operator can index the
// table directly.
template <std::size_t... Op>
constexpr std::array<RowCombiner, sizeof...(Op)> rowCombiners(std::index_sequence<Op...>) {
  return {&combineRows<static_cast<RasterOperator>(Op)>...};
}

constexpr auto kRowCombiners = rowCombiners(std::make_index_sequence<16>{});

common::Status rasterOpLow(Bitmap* dst, std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh,
                           RasterOperator op, const Bitmap* src, std::int64_t sx, std::int64_t sy) {
  // Whatever is cut off one bitmap's left or top must move the origin in the other by the same
  // amount, or the pixels would shift. With dx -3, sx 0 and dw 10 this gives dx 0, sx 3 and dw 7.
  if (dx < 0) { dw += dx; sx -= dx; dx = 0; }
  if (sx < 0) { dw += sx; dx -= sx; sx = 0; }
  if (dx + dw > dst->Width) dw = dst->Width - dx;
  if (sx + dw > src->Width) dw = src->Width - sx;
  if (dy < 0) { dh += dy; sy -= dy; dy = 0; }
  if (sy < 0) { dh += sy; dy -= sy; sy = 0; }
  if (dy + dh > dst->Height) dh = dst->Height - dy;
  if (sy + dh > src->Height) dh = src->Height - sy;
  // A rectangle that lies wholly outside either bitmap is a success that changes nothing; the
  // operator is not examined then.
  if (dw <= 0 || dh <= 0) return common::Ok();
  // This also guards the table lookup at the end, which needs 0 to 15. The alignment of dx and sx
  // only selects the wording of the error.
  if (op < 0 || op > 15 || !needsSource(op)) {
    common::Error cause = (dx % 8 == 0 && sx % 8 == 0)   ? ProcessError("rasterOpByteAlignedLow", "invalid raster operator")
                          : (dx % 8 == sx % 8)           ? ProcessError("rasterOpVAlignedLow", "invalid raster operator")
                                                         : ProcessError("rasterOpGeneralLow", "raster operation not permitted");
    return WrapProcessError(cause, "rasterOpLow");
  }
  RowSpan span;
  span.firstB = dx >> 3;
  span.inner = ((dx + dw - 1) >> 3) - span.firstB;
  span.firstMask = byteMask(span.firstB, dx, dx + dw);
  span.lastMask = byteMask(span.firstB + span.inner, dx, dx + dw);
  // The source position that falls on bit 0 of the first destination byte, as a byte index. For sx
  // 2 and dx 5 it is (2 - 5) >> 3 = -1, so k0 lies one before ks, which is 0.
  span.k0 = (sx - (dx & 7)) >> 3;  // may be one byte before the rectangle's first
  span.ks = sx >> 3;
  span.ke = (sx + dw - 1) >> 3;
  // Masking keeps the shift in 0 to 7 even for a negative difference: sx 2 and dx 5 give -3 & 7 =
  // 5, so the first source byte moves right by 8 - 5 = 3 bits.
  span.off = static_cast<int>((sx - dx) & 7);
  span.dw = dw;
  span.sBit = static_cast<int>(sx & 7);
  span.dBit = static_cast<int>(dx & 7);
  const RowWalk walk{dst->bytes() + dy * dst->RowStride,
                     dst->RowStride,
                     dst->bytes() + dst->Data.size(),
                     src->bytes() + sy * src->RowStride,
                     src->RowStride,
                     src->bytes() + src->Data.size(),
                     dh};
  kRowCombiners[op](walk, span);
  return common::Ok();
}

// Gives the truth table number for each combination. CmbOpNot writes the inverted source and
// ignores the destination; any value without a case of its own replaces the destination.
RasterOperator rasterOpOf(CombinationOperator op) {
  switch (op) {
    case CmbOpOr: return 14;
    case CmbOpAnd: return 8;
    case CmbOpXor: return 6;
    case CmbOpXNor: return 9;
    case CmbOpNot: return 3;
    default: return 12;
  }
}

}  // namespace

// The names are indexed by the operator's numeric value, so their order has to follow the enum.
std::string CombinationOperatorString(CombinationOperator op) {
  static const char* const kNames[] = {"OR", "AND", "XOR", "XNOR", "REPLACE", "NOT"};
  return op >= 0 && op <= 5 ? kNames[op] : "";
}

common::Status Budget::ChargeBitmap(std::uint64_t bytes) {
  // The sum is tested for wraparound, and the limit is compared by subtraction so that the running
  // total cannot overflow. A refused charge leaves the total as it was.
  const std::uint64_t add = bytes + kBitmapOverhead;
  if (add < bytes || add > common::limits::kMaxJbig2BitmapMemory - bytes_) return errBudgetExceeded;
  bytes_ += add;
  return common::Ok();
}

common::Status Budget::ChargePixels(std::uint64_t pixels) {
  if (pixels > common::limits::kMaxJbig2Pixels - pixels_) return errBudgetExceeded;
  pixels_ += pixels;
  return common::Ok();
}

common::Result<std::shared_ptr<Bitmap>> Bitmap::New(std::int64_t width, std::int64_t height, Budget* budget) {
  if (width < 0 || height < 0) return ProcessError("New", "negative bitmap size");
  // Both sides are limited to 31 bits before they are multiplied, so the 64-bit product cannot
  // wrap.
  if (width > INT32_MAX || height > INT32_MAX ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > common::limits::kMaxImageSamples)
    return common::Error(imageutil::errImageTooLarge);
  const std::int64_t stride = (width + 7) / 8;
  const auto size = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
  // The charge comes before the allocation, so a bitmap the budget refuses never takes memory.
  if (budget != nullptr) TRY(budget->ChargeBitmap(size));
  auto bm = std::make_shared<Bitmap>();
  bm->Width = static_cast<std::int32_t>(width);
  bm->Height = static_cast<std::int32_t>(height);
  bm->RowStride = static_cast<std::int32_t>(stride);
  bm->Data.assign(static_cast<std::size_t>(size), '\0');
  return bm;
}

common::Result<std::shared_ptr<Bitmap>> Bitmap::NewWithData(std::int64_t width, std::int64_t height,
                                                            std::string data) {
  // Height 0 has New check the width and compute the stride without allocating pixels. The real
  // height is set only once the data has proved long enough; surplus bytes are kept.
  auto bm = TRY(New(width, 0));
  const std::uint64_t want = static_cast<std::uint64_t>(bm->RowStride) * static_cast<std::uint64_t>(height);
  if (height < 0) return ProcessError("New", "negative bitmap size");
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > common::limits::kMaxImageSamples)
    return common::Error(imageutil::errImageTooLarge);
  if (data.size() < want)
    return ProcessError("NewWithData", "invalid data length: " + std::to_string(data.size()) +
                                           " - should be: " + std::to_string(want));
  bm->Height = static_cast<std::int32_t>(height);
  bm->Data = std::move(data);
  return bm;
}

common::Result<std::shared_ptr<Bitmap>> Bitmap::NewWithUnpaddedData(std::int64_t width, std::int64_t height,
                                                                    std::string data) {
  auto bm = TRY(New(width, 0));
  if (height < 0) return ProcessError("New", "negative bitmap size");
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (pixels > common::limits::kMaxImageSamples) return common::Error(imageutil::errImageTooLarge);
  // Rows follow each other without padding, so only the total is rounded up: 10 x 3 pixels need 4
  // bytes here, against 6 with padded rows.
  const std::uint64_t want = (pixels + 7) / 8;
  if (data.size() < want)
    return ProcessError("NewWithUnpaddedData", "invalid data length: '" + std::to_string(data.size()) +
                                                   "'. The data should contain at least: '" + std::to_string(want) +
                                                   "' bytes");
  bm->Height = static_cast<std::int32_t>(height);
  bm->Data = std::move(data);
  auto st = bm->addPadBits();
  if (!st.ok()) return WrapProcessError(st.error(), "NewWithUnpaddedData");
  return bm;
}

// Spreads the continuous bits of Data over rows that start on byte borders. The reader goes on
// from the bit where the last row ended, while the writer always puts out whole bytes. Data is
// replaced only at the end, so a failure leaves it unchanged and the reader's view stays valid
// throughout.
common::Status Bitmap::addPadBits() {
  const int rest = Width % 8;
  if (rest == 0) return common::Ok();
  constexpr std::string_view kProcess = "bitmap.addPadBits";
  bitwise::Reader r(common::AsBytes(Data));
  std::string padded(static_cast<std::size_t>(RowStride) * static_cast<std::size_t>(Height), '\0');
  bitwise::Writer w(reinterpret_cast<std::uint8_t*>(padded.data()), padded.size());
  std::vector<std::uint8_t> full(static_cast<std::size_t>(Width / 8));
  for (std::int32_t y = 0; y < Height; ++y) {
    for (auto& b : full) {
      auto v = r.ReadByte();
      if (!v.ok()) return WrapProcessError(v.error(), kProcess, "full byte");
      b = *v;
    }
    if (auto st = w.Write(full); !st.ok()) return WrapProcessError(st.error(), kProcess, "full bytes");
    auto n = r.ReadBits(static_cast<std::uint8_t>(rest));
    if (!n.ok()) return WrapProcessError(n.error(), kProcess, "skipping bits");
    // Moves the row's remaining bits to the top of the byte and leaves the padding 0. At width 10
    // each row is one full byte and 2 bits shifted left by 6.
    if (auto st = w.WriteByte(static_cast<std::uint8_t>(*n << (8 - rest))); !st.ok())
      return WrapProcessError(st.error(), kProcess, "last byte");
  }
  Data = std::move(padded);
  return common::Ok();
}

bool Bitmap::GetPixel(std::int64_t x, std::int64_t y) const {
  const std::int64_t i = GetByteIndex(x, y);
  // A position whose byte lies outside the data reads as an unset pixel and raises no error,
  // unlike SetPixel.
  if (i < 0 || i >= static_cast<std::int64_t>(Data.size())) return false;
  return (bytes()[i] >> (7 - GetBitOffset(x))) & 1;
}

common::Status Bitmap::SetPixel(std::int64_t x, std::int64_t y, std::uint8_t value) {
  const std::int64_t i = GetByteIndex(x, y);
  if (i < 0 || i >= static_cast<std::int64_t>(Data.size()))
    return ProcessError("SetPixel", "index out of range: " + std::to_string(i));
  const auto bit = static_cast<std::uint8_t>(0x80 >> GetBitOffset(x));
  // Only the value 1 sets the pixel; any other value, 2 included, clears it.
  if (value == 1) {
    bytes()[i] |= bit;
  } else {
    bytes()[i] &= static_cast<std::uint8_t>(~bit);
  }
  return common::Ok();
}

// The index counts bytes through the whole bitmap, row after row, and not within one row.
common::Result<std::uint8_t> Bitmap::GetByte(std::int64_t index) const {
  if (index < 0 || index >= static_cast<std::int64_t>(Data.size()))
    return ProcessError("GetByte", "index: " + std::to_string(index) + " out of range");
  return bytes()[index];
}

common::Status Bitmap::SetByte(std::int64_t index, std::uint8_t value) {
  if (index < 0 || index >= static_cast<std::int64_t>(Data.size()))
    return ProcessError("SetByte", "index out of range: " + std::to_string(index));
  bytes()[index] = value;
  return common::Ok();
}

// Sets padding bits as well as pixels.
void Bitmap::SetDefaultPixel() { std::fill(Data.begin(), Data.end(), '\xFF'); }

// The reverse of addPadBits: each row gives its full bytes and then only the used top bits of its
// last byte, so the next row starts in mid-byte. A width that is a multiple of 8 has no padding,
// and Data is returned as it is.
common::Result<std::string> Bitmap::GetUnpaddedData() const {
  const int rest = Width % 8;
  if (rest == 0) return Data;
  const std::uint64_t pixels = static_cast<std::uint64_t>(Width) * static_cast<std::uint64_t>(Height);
  std::string out(static_cast<std::size_t>((pixels + 7) / 8), '\0');
  bitwise::BufferedWriter w;
  for (std::int32_t y = 0; y < Height; ++y) {
    const std::uint8_t* row = bytes() + static_cast<std::int64_t>(y) * RowStride;
    for (std::int32_t i = 0; i + 1 < RowStride; ++i)
      if (auto st = w.WriteByte(row[i]); !st.ok()) return WrapProcessError(st.error(), "GetUnpaddedData");
    const std::uint8_t last = row[RowStride - 1];
    for (int b = 0; b < rest; ++b)
      if (auto st = w.WriteBit((last >> (7 - b)) & 1); !st.ok())
        return WrapProcessError(st.error(), "GetUnpaddedData");
  }
  const auto& d = w.Data();
  // Copies no more than the shorter of the two buffers holds; whatever is not covered stays 0.
  std::copy(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(std::min(d.size(), out.size())), out.begin());
  return out;
}

void Bitmap::InverseData() {
  // One pass flips every byte (the compiler vectorizes it: nothing in the
  // loop aliases its bounds); then each row's last byte gets its padding
  // bits back.
  const auto stride = static_cast<std::size_t>(RowStride);
  const auto rows = static_cast<std::size_t>(Height);
  if (stride > 0 && rows > 0 && Data.size() >= stride * rows) {
    std::uint8_t* const data = bytes();
    const std::size_t size = stride * rows;
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(~data[i]);
    if (Width % 8 != 0) {
      // At width 10 the padding mask is 0x3F. A last byte of 0x80 flips to 0x7F, and the XOR turns
      // that into 0x40: the two pixels are inverted and the padding is 0 again.
      const auto padding = static_cast<std::uint8_t>(0xFFu >> (Width % 8));
      for (std::size_t i = stride - 1; i < size; i += stride) data[i] ^= padding;
    }
  }
  Color = Color == 1 ? 0 : 1;
}

// Fields are assigned one by one, so a field added to Bitmap must be added here too, or copies
// keep its default.
std::shared_ptr<Bitmap> Bitmap::Copy() const {
  auto c = std::make_shared<Bitmap>();
  c->Width = Width;
  c->Height = Height;
  c->RowStride = RowStride;
  c->Color = Color;
  c->BitmapNumber = BitmapNumber;
  c->Special = Special;
  c->Text = Text;
  c->Data = Data;
  return c;
}

std::string Bitmap::String() const {
  std::string s = "\n";
  for (std::int32_t y = 0; y < Height; ++y) {
    for (std::int32_t x = 0; x < Width; ++x) s += GetPixel(x, y) ? '1' : '0';
    s += '\n';
  }
  return s;
}

common::Status rasterOperation(Bitmap* dst, std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh,
                               RasterOperator op, const Bitmap* src, std::int64_t sx, std::int64_t sy) {
  if (dst == nullptr) return ProcessError("rasterOperation", "nil 'dest' Bitmap");
  // Operator 10 keeps the destination, so there is nothing to do. It and the three unary operators
  // are handled before the source check, which is why src may be null for them.
  if (op == 10) return common::Ok();
  if (op == 0 || op == 5 || op == 15) {
    rasterOpUnary(dst, dx, dy, dw, dh, op);
    return common::Ok();
  }
  if (src == nullptr) return ProcessError("rasterOperation", "nil 'src' bitmap");
  if (auto st = rasterOpLow(dst, dx, dy, dw, dh, op, src, sx, sy); !st.ok())
    return WrapProcessError(st.error(), "rasterOperation");
  return common::Ok();
}

common::Status Bitmap::RasterOperation(std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh,
                                       RasterOperator op, const Bitmap* src, std::int64_t sx, std::int64_t sy) {
  return rasterOperation(this, dx, dy, dw, dh, op, src, sx, sy);
}

common::Result<std::shared_ptr<Bitmap>> Bitmap::addBorderGeneral(std::int64_t left, std::int64_t right,
                                                                 std::int64_t top, std::int64_t bottom,
                                                                 int value) const {
  if (left < 0 || right < 0 || top < 0 || bottom < 0)
    return ProcessError("addBorderGeneral", "negative border added");
  // Limiting each side first keeps the 64-bit sums below from overflowing; New then judges the
  // total size.
  if (left > INT32_MAX || right > INT32_MAX || top > INT32_MAX || bottom > INT32_MAX)
    return common::Error(imageutil::errImageTooLarge);
  const std::int64_t w = Width + left + right, h = Height + top + bottom;
  auto bm = TRY(New(w, h));
  bm->Color = Color;
  const RasterOperator op = value > 0 ? 15 : 0;
  // The side strips span the full height and the top and bottom strips the full width. Corners are
  // painted twice with the same value, which does no harm.
  rasterOpUnary(bm.get(), 0, 0, left, h, op);
  rasterOpUnary(bm.get(), left + Width, 0, right, h, op);
  rasterOpUnary(bm.get(), 0, 0, w, top, op);
  rasterOpUnary(bm.get(), 0, top + Height, w, bottom, op);
  // Operator 12 copies the source, which fills exactly the area the strips left free.
  TRY(rasterOperation(bm.get(), left, top, Width, Height, 12, this, 0, 0));
  return bm;
}

common::Result<std::shared_ptr<Bitmap>> Bitmap::AddBorder(std::int64_t size, int value) const {
  // A zero border gives a full copy. With a real border, Color is the only descriptive field
  // carried over.
  if (size == 0) return Copy();
  auto bm = addBorderGeneral(size, size, size, size, value);
  if (!bm.ok()) return WrapProcessError(bm.error(), "AddBorder");
  return bm;
}

// Draws the whole source with its top left corner at (x, y) of dst. The corner may be negative or
// the source may stick out; the overhang is clipped.
common::Status Blit(const Bitmap* src, Bitmap* dst, std::int64_t x, std::int64_t y, CombinationOperator op) {
  if (src == nullptr || dst == nullptr) return ProcessError("Blit", "nil bitmap");
  return rasterOperation(dst, x, y, src->Width, src->Height, rasterOpOf(op), src, 0, 0);
}

std::uint8_t CombineBytes(std::uint8_t oldByte, std::uint8_t newByte, CombinationOperator op) {
  // The new byte takes the source role and the old one the destination role. The order matters for
  // the operators that replace or invert.
  return applyOp(rasterOpOf(op), newByte, oldByte);
}

// Copies the half-open rectangle into a new bitmap whose first column is r.MinX, at whatever bit
// that falls. The new bitmap is charged to budget when one is given.
common::Result<std::shared_ptr<Bitmap>> Extract(const Rectangle& r, const Bitmap& src, Budget* budget) {
  auto bm = TRY(Bitmap::New(r.MaxX - r.MinX, r.MaxY - r.MinY, budget));
  if (bm->RowStride == 0) return bm;
  // At width 10 pad is 6 and the mask 0xC0; at width 16 pad is 0 and the mask 0xFF.
  const int pad = (8 - bm->Width % 8) % 8;
  const auto lastMask = static_cast<std::uint8_t>(0xFFu << pad);
  const auto size = static_cast<std::int64_t>(src.Data.size());
  for (std::int64_t y = r.MinY; y < r.MaxY; ++y) {
    const std::int64_t rowStart = y * src.RowStride;
    const std::int64_t first = rowStart + (r.MinX >> 3);
    const std::int64_t last = rowStart + ((r.MaxX - 1) >> 3);
    // Checking the first and last byte of the row covers every index read below, since those stay
    // between the two. The out-of-range error is the one GetByte makes for that index.
    if (first < 0 || first >= size) return src.GetByte(first).error();
    if (last < 0 || last >= size) return src.GetByte(last).error();
    std::uint8_t* out = bm->bytes() + (y - r.MinY) * bm->RowStride;
    for (std::int32_t i = 0; i < bm->RowStride; ++i) {
      const std::int64_t bit = r.MinX + 8 * static_cast<std::int64_t>(i);
      // Bits past the rectangle's last byte read 0 (masked below anyway).
      const std::int64_t idx = rowStart + (bit >> 3);
      const int off = static_cast<int>(bit & 7);
      unsigned hi = idx <= last ? src.bytes()[idx] : 0u;
      // The second byte is needed only when the column is not on a byte border, and it is skipped
      // past the rectangle's last byte, which may be the end of the data.
      unsigned lo = off != 0 && idx + 1 <= last ? src.bytes()[idx + 1] : 0u;
      out[i] = static_cast<std::uint8_t>((hi << off) | (lo >> (8 - off)));
    }
    if (bm->RowStride > 0) out[bm->RowStride - 1] &= lastMask;
  }
  return bm;
}

// Sets pixels [from, to) of a row and leaves the others alone. The run must not be empty and must
// lie inside the row; neither is checked here.
void SetPixelRun(std::uint8_t* row, std::int64_t from, std::int64_t to) {
  std::int64_t b = from >> 3;
  const std::int64_t last = (to - 1) >> 3;
  // For from 3 and to 13 head is 0x1F and tail 0xF8. When both ends share a byte the two are
  // combined: from 2 to 5 gives 0x3F & 0xF8 = 0x38.
  const auto head = static_cast<std::uint8_t>(0xFFu >> (from & 7));
  const auto tail = static_cast<std::uint8_t>(0xFF00u >> (((to - 1) & 7) + 1));
  if (b == last) {
    row[b] |= static_cast<std::uint8_t>(head & tail);
    return;
  }
  row[b++] |= head;
  if (last > b) std::memset(row + b, 0xFF, static_cast<std::size_t>(last - b));
  row[last] |= tail;
}

}  // namespace paglex::internal::jbig2
