#include "paglex/internal/jbig2/mmr.h"

#include <algorithm>
#include <array>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/ccittfax/codes.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

constexpr std::string_view kProcess = "UncompressMMR";

// Values of the code tables beside run lengths and modes.
constexpr int kEndOfLine = -1, kInvalid = -2, kEndOfData = -3;
// Modes of the two-dimensional codes.
enum : int { kPass = 0, kHorizontal, kV0, kVR1, kVR2, kVR3, kVL1, kVL2, kVL3, kExt2D, kExt1D };
constexpr int kVerticalDelta[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};

// One table slot: a code of `len` bits (at most 13) with its value, or,
// with len 0 and sub > 0, second-level table sub - 1 for the next 5 bits.
struct Slot {
  std::int16_t value = 0;
  std::uint8_t len = 0;
  std::uint8_t sub = 0;
};

constexpr int kMaxSubTables = 16;

struct CodeTable {
  std::array<Slot, 256> first{};
  std::array<std::array<Slot, 32>, kMaxSubTables> second{};
  int subTables = 0;
};

// Fills every slot whose index begins with the code word (left-aligned in
// 16 bits, as the fax code lists hold it).
constexpr void addCode(CodeTable& t, ccittfax::code c, int value) {
  const unsigned prefix = c.Code >> 8;
  if (c.BitsWritten <= 8) {
    for (unsigned i = 0; i < (1u << (8 - c.BitsWritten)); ++i)
      t.first[prefix + i] = {static_cast<std::int16_t>(value), static_cast<std::uint8_t>(c.BitsWritten), 0};
    return;
  }
  Slot& holder = t.first[prefix];
  if (holder.sub == 0) holder.sub = static_cast<std::uint8_t>(++t.subTables);
  auto& second = t.second[holder.sub - 1];
  const unsigned low = (c.Code >> 3) & 31;
  for (unsigned i = 0; i < (1u << (13 - c.BitsWritten)); ++i)
    second[low + i] = {static_cast<std::int16_t>(value), static_cast<std::uint8_t>(c.BitsWritten), 0};
}

// A run table: the T.4 codes of one colour, the extended make-up codes and
// the special codes, which together make a complete prefix code.
template <std::size_t N>
constexpr CodeTable runTable(const std::array<ccittfax::code, 64>& term, const std::array<ccittfax::code, N>& makeup) {
  CodeTable t;
  for (int i = 0; i < 64; ++i) addCode(t, term[static_cast<std::size_t>(i)], i);
  for (std::size_t i = 0; i < N; ++i) addCode(t, makeup[i], static_cast<int>(i + 1) * 64);
  for (std::size_t i = 0; i < ccittfax::commonMakeupCodes.size(); ++i)
    addCode(t, ccittfax::commonMakeupCodes[i], static_cast<int>(i + 28) * 64);
  addCode(t, ccittfax::eolCode, kEndOfLine);
  addCode(t, ccittfax::bitsCode("000000000000"), kEndOfData);
  addCode(t, ccittfax::bitsCode("000000001"), kInvalid);
  addCode(t, ccittfax::bitsCode("0000000001"), kInvalid);
  addCode(t, ccittfax::bitsCode("00000000001"), kInvalid);
  return t;
}

constexpr CodeTable kWhite = runTable(ccittfax::whiteTermCodes, ccittfax::whiteMakeupCodes);
constexpr CodeTable kBlack = runTable(ccittfax::blackTermCodes, ccittfax::blackMakeupCodes);
constexpr CodeTable kModes = [] {
  CodeTable t;
  addCode(t, ccittfax::pCode, kPass);
  addCode(t, ccittfax::hCode, kHorizontal);
  addCode(t, ccittfax::v0Code, kV0);
  addCode(t, ccittfax::vr1Code, kVR1);
  addCode(t, ccittfax::vr2Code, kVR2);
  addCode(t, ccittfax::vr3Code, kVR3);
  addCode(t, ccittfax::vl1Code, kVL1);
  addCode(t, ccittfax::vl2Code, kVL2);
  addCode(t, ccittfax::vl3Code, kVL3);
  addCode(t, ccittfax::bitsCode("0000001111"), kExt2D);
  addCode(t, ccittfax::bitsCode("000000001111"), kExt1D);
  addCode(t, ccittfax::eolCode, kEndOfLine);
  return t;
}();

inline Slot lookup(const CodeTable& t, std::uint32_t window) {
  Slot s = t.first[window >> 16];
  if (s.sub != 0) s = t.second[s.sub - 1][(window >> 11) & 31];
  return s;
}

}  // namespace

common::Result<std::unique_ptr<MmrDecoder>> MmrDecoder::New(bitwise::StreamReader& reader, std::int64_t width,
                                                            std::int64_t height, std::int64_t offset,
                                                            std::int64_t length) {
  if (width < 0 || height < 0 || width > INT32_MAX - 64) return ProcessError(kProcess, "invalid bitmap size");
  const std::uint64_t size = reader.Length();
  if (offset < 0 || length < 0 || static_cast<std::uint64_t>(offset) > size)
    return ProcessError(kProcess, "data outside the segment");
  const std::uint64_t count =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(length), size - static_cast<std::uint64_t>(offset));
  std::unique_ptr<MmrDecoder> d(new MmrDecoder());
  d->width_ = width;
  d->height_ = height;
  if (count > 0) {
    if (auto s = reader.Seek(offset, 0); !s.ok()) return WrapProcessError(s.error(), kProcess);
    // The declared length may reach far past the bytes the segment has.
    auto got = bitwise::ReadAvailable(reader, count);
    if (!got.ok()) return WrapProcessError(got.error(), kProcess);
    d->data_ = std::move(got).value();
  }
  d->size_ = d->data_.size();
  d->data_.resize(d->data_.size() + 4, 0);  // the window reads 4 bytes
  // Each recorded change costs at least one bit of data (and a row ending
  // at the end of the data one more), so short data needs short lists.
  d->maxChanges_ = std::min<std::int64_t>(width + 5, static_cast<std::int64_t>(d->size_) * 8 + 8);
  // Room for the changes, the closing width and four sentinels.
  const auto lists = static_cast<std::size_t>(d->maxChanges_ + 6);
  d->reference_.assign(lists, 0);
  d->current_.assign(lists, 0);
  return d;
}

std::uint32_t MmrDecoder::window() const {
  const std::uint64_t byte = offset_ >> 3;
  if (byte >= size_) return 0;
  const std::uint8_t* p = data_.data() + byte;  // 4 bytes readable: the data is padded
  const std::uint32_t v = (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
                          (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
  return (v << (offset_ & 7)) >> 8;
}

common::Status MmrDecoder::UncompressMMR(Bitmap& bitmap) {
  if (bitmap.Width != width_ || bitmap.Height != height_)
    return ProcessError(kProcess, "bitmap size differs from the decoder's");
  std::int32_t* ref = reference_.data();
  std::int32_t* cur = current_.data();
  // The row above the first is white.
  ref[0] = static_cast<std::int32_t>(width_);
  int refCount = 1;
  for (std::int64_t y = 0; y < height_; ++y) {
    auto counted = uncompress2d(ref, refCount, cur);
    if (!counted.ok())
      return WrapProcessError(counted.error(), kProcess, "row " + std::to_string(y));
    const int count = *counted;
    // A row that cannot be decoded leaves no reference for the next one.
    if (count < 0) break;
    if (count > 0) fillRow(bitmap.bytes() + y * bitmap.RowStride, cur, count);
    std::swap(ref, cur);
    refCount = count;
  }
  detectAndSkipEOL();
  offset_ = (offset_ + 7) & ~std::uint64_t{7};
  return common::Ok();
}

common::Result<int> MmrDecoder::uncompress2d(std::int32_t* ref, int refCount, std::int32_t* cur) {
  const std::int64_t width = width_;
  ref[refCount] = ref[refCount + 1] = static_cast<std::int32_t>(width);
  ref[refCount + 2] = ref[refCount + 3] = static_cast<std::int32_t>(width + 1);
  // Positions past width + 4 act as width + 4 does (every comparison sees
  // them past the row), so runs of broken data are stored cut there.
  const std::int64_t far = width + 8;
  std::int64_t a0 = 0;
  int i = 0;
  int j = 0;
  bool white = true;
  auto record = [&](std::int64_t pos) -> bool {
    if (j >= maxChanges_) return false;
    cur[j++] = static_cast<std::int32_t>(std::min(pos, far));
    return true;
  };
  const common::Error tooMany(errMmrTooManyChanges);

  while (a0 < width) {
    const Slot mode = lookup(kModes, window());
    if (mode.len == 0) {
      offset_ += 1;
      return -1;
    }
    offset_ += mode.len;
    switch (mode.value) {
      case kPass:
        a0 = ref[i + 1];
        i += 2;
        break;
      case kHorizontal: {
        const CodeTable& firstTable = white ? kWhite : kBlack;
        const CodeTable& secondTable = white ? kBlack : kWhite;
        for (;;) {
          const Slot s = lookup(firstTable, window());
          offset_ += s.len;
          if (s.len == 0 || s.value < 0) return -1;
          a0 += s.value;
          if (s.value < 64) {
            if (!record(a0)) return tooMany;
            break;
          }
        }
        const std::int64_t firstEnd = a0;
        bool ended = false;
        for (;;) {
          const Slot s = lookup(secondTable, window());
          offset_ += s.len;
          if (s.len == 0) return -1;
          if (s.value < 0) {
            if (!record(a0)) return tooMany;
            ended = true;
            break;
          }
          a0 += s.value;
          if (s.value < 64) {
            // A row ending in an empty second run records no extra change.
            if ((a0 < width || a0 != firstEnd) && !record(a0)) return tooMany;
            break;
          }
        }
        if (ended) goto rowEnd;
        while (a0 < width && ref[i] <= a0) i += 2;
        break;
      }
      case kV0:
      case kVR1:
      case kVR2:
      case kVR3:
      case kVL1:
      case kVL2:
      case kVL3:
        a0 = static_cast<std::int64_t>(ref[i]) + kVerticalDelta[mode.value];
        if (a0 <= width) {
          if (!record(a0)) return tooMany;
          white = !white;
          i = i > 0 ? i - 1 : i + 1;
          while (a0 < width && ref[i] <= a0) i += 2;
        }
        break;
      default:
        // Data that opens with an end of line is taken for one-dimensional
        // rows from its start.
        if (mode.value == kEndOfLine && offset_ == 12) {
          offset_ = 0;
          TRY(uncompress1d(ref));
          offset_ += 1;
          TRY(uncompress1d(cur));
          const int last = TRY(uncompress1d(ref));
          offset_ += 1;
          return last;
        }
        // Extensions (uncompressed mode is not supported) and an end of
        // line end the row; the rest of it stays white.
        a0 = width;
        break;
    }
  }
rowEnd:
  if (cur[j] != width) cur[j] = static_cast<std::int32_t>(width);
  return j;
}

common::Result<int> MmrDecoder::uncompress1d(std::int32_t* list) {
  const std::int64_t width = width_;
  std::int64_t a0 = 0;
  bool white = true;
  int k = 0;
  int last = kEndOfLine;  // none read yet
  while (a0 < width) {
    const Slot s = lookup(white ? kWhite : kBlack, window());
    // The run tables leave no pattern without a code.
    offset_ += s.len != 0 ? s.len : 1;
    last = s.len != 0 ? s.value : kInvalid;
    if (last < 0) break;
    a0 += last;
    if (last < 64) {
      if (k >= maxChanges_) return common::Error(errMmrTooManyChanges);
      list[k++] = static_cast<std::int32_t>(std::min(a0, width + 8));
      white = !white;
    }
  }
  if (list[k] != width) list[k] = static_cast<std::int32_t>(width);
  return last == kEndOfLine ? -1 : k;
}

void MmrDecoder::fillRow(std::uint8_t* row, const std::int32_t* list, int count) const {
  // Run n ends at list[n]; odd runs are black. Positions that go back or
  // lie past the row paint nothing.
  std::int64_t x = 0;
  for (int n = 0; n < count; ++n) {
    const std::int64_t end = std::min<std::int64_t>(list[n], width_);
    if (end <= x) continue;
    if (n & 1) SetPixelRun(row, x, end);
    x = end;
  }
}

void MmrDecoder::detectAndSkipEOL() {
  for (;;) {
    const Slot s = lookup(kModes, window());
    if (s.len == 0 || s.value != kEndOfLine) return;
    offset_ += s.len;
  }
}

common::Status DecodeMMR(bitwise::StreamReader& reader, std::int64_t offset, std::int64_t length, Bitmap& bitmap) {
  if (bitmap.Width <= 0 || bitmap.Height <= 0) return common::Ok();
  auto decoder = TRY(MmrDecoder::New(reader, bitmap.Width, bitmap.Height, offset, length));
  return decoder->UncompressMMR(bitmap);
}

}  // namespace paglex::internal::jbig2
