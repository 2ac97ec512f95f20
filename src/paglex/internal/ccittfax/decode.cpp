// Decoding of T.4 / T.6 data. Rows are kept as lists of changing elements
// (the positions where a pixel differs from the one before it, the pixel
// before position 0 counting as white) in one flat vector, and expanded to
// pixels or packed bits only at the end, one fill per run.
#include <algorithm>
#include <cstring>

#include "common/limits.h"
#include "common/size_errors.h"
#include "paglex/common/logger.h"
#include "paglex/internal/ccittfax/ccittfax.h"
#include "paglex/internal/ccittfax/lookup.h"

namespace paglex::internal::ccittfax {
namespace {

constexpr std::uint64_t kMaxPixels = common::limits::kMaxImageSamples;

// A row: changes [begin, begin + count) of the flat vector, and its length.
struct RowRef {
  std::size_t begin = 0;
  std::size_t count = 0;
  std::int64_t len = 0;
};

class Decoder {
 public:
  Decoder(const Encoder& options, common::Bytes data, std::uint64_t maxPacked)
      : opt_(options), d_(data), maxPacked_(maxPacked) {
    ref_ = {0, 0, options.Columns};  // the imaginary white row
    // Every change takes at least one bit of data: reserving for a good
    // share of them at once saves the copies of a growing vector.
    changes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(d_.Bits() / 2, 1u << 22)));
  }

  common::Status Run() {
    if (opt_.K == 0) return decodeG31D();
    if (opt_.K < 0) return decodeG4();
    return decodeG32D();
  }

  const std::vector<std::int32_t>& Changes() const { return changes_; }
  const std::vector<RowRef>& Rows() const { return rows_; }
  std::uint64_t PackedSize() const { return packed_; }

 private:
  // --- the row being decoded ---
  void startRow() {
    curBegin_ = changes_.size();
    curLen_ = 0;
    cursor_ = 0;
  }
  bool curEndsBlack() const { return ((changes_.size() - curBegin_) & 1) != 0; }
  // Appends n pixels (none when n <= 0) of one colour.
  common::Status append(bool black, std::int64_t n) {
    if (n <= 0) return common::Ok();
    if (kept_ + static_cast<std::uint64_t>(curLen_) + static_cast<std::uint64_t>(n) > kMaxPixels)
      return common::errImageTooLarge;
    if (black != curEndsBlack()) changes_.push_back(static_cast<std::int32_t>(curLen_));
    curLen_ += n;
    return common::Ok();
  }
  // The current row's pixel at x (x below its length).
  bool curBlackAt(std::int64_t x) const {
    auto first = changes_.begin() + static_cast<std::ptrdiff_t>(curBegin_);
    auto n = std::upper_bound(first, changes_.end(), x) - first;
    return (n & 1) != 0;
  }
  common::Status addRow() {
    // An empty row counts as one pixel, so that empty rows are bounded too.
    kept_ += static_cast<std::uint64_t>(std::max<std::int64_t>(curLen_, 1));
    if (kept_ > kMaxPixels) return common::errImageTooLarge;
    packed_ += static_cast<std::uint64_t>(curLen_ + 7) / 8;
    if (packed_ > maxPacked_) return common::errDecodedTooLarge;
    rows_.push_back({curBegin_, changes_.size() - curBegin_, curLen_});
    ref_ = rows_.back();
    return common::Ok();
  }
  void dropRow() { changes_.resize(curBegin_); }
  bool rowsDone() const {
    return opt_.Rows > 0 && !opt_.EndOfBlock && rows_.size() >= static_cast<std::size_t>(opt_.Rows);
  }
  void align(std::uint64_t& pos) const {
    if (opt_.EncodedByteAlign) pos = (pos + 7) & ~std::uint64_t{7};
  }

  // --- the reference row ---
  // Index of the first change of the reference row after s; the cursor
  // follows a0, which moves back at most a few pixels at a time.
  std::size_t seek(std::int64_t s) {
    const std::int32_t* ch = changes_.data() + ref_.begin;
    std::size_t i = cursor_;
    while (i < ref_.count && ch[i] <= s) ++i;
    while (i > 0 && ch[i - 1] > s) --i;
    cursor_ = i;
    return i;
  }
  std::int64_t refChange(std::size_t i) const { return i < ref_.count ? changes_[ref_.begin + i] : ref_.len; }

  std::int64_t findB1(std::int64_t a0, bool black) {
    if (a0 >= ref_.len) return a0;
    std::size_t i = seek(std::max<std::int64_t>(a0, -1));
    std::int64_t c1 = refChange(i);
    if (i >= ref_.count || a0 < 0) return c1;
    bool c1Black = ((i + 1) & 1) != 0;
    bool base = a0 >= curLen_ ? black : curBlackAt(a0);
    return c1Black == base ? refChange(i + 1) : c1;
  }

  // --- row steps ---
  common::Status decodeRow1D(std::uint64_t& pos) {
    startRow();
    bool black = false;
    for (;;) {
      Found f = FindRun(d_, pos, black);
      if (f.len == 0) return common::Ok();
      TRY(append(black, f.run));
      pos += static_cast<std::uint64_t>(f.len);
      if (f.run < 64) {
        if (curLen_ >= opt_.Columns) return common::Ok();
        black = !black;
      }
    }
  }

  // The two runs of a horizontal mode; false when a run code is missing
  // (the pixels appended stay, pos and a0 do not move).
  common::Result<bool> horizontal(std::uint64_t& pos, std::int64_t& a0, bool black) {
    std::uint64_t p = pos;
    for (int run = 0; run < 2; ++run) {
      bool colour = run == 0 ? black : !black;
      for (;;) {
        Found f = FindRun(d_, p, colour);
        if (f.len == 0) return false;
        TRY(append(colour, f.run));
        p += static_cast<std::uint64_t>(f.len);
        if (f.run < 64) break;
      }
    }
    pos = p;
    a0 = curLen_;
    return true;
  }

  // One 2-D row; true when it is damaged (group 4 only).
  common::Result<bool> decodeRow2D(std::uint64_t& pos, bool g4) {
    startRow();
    std::int64_t a0 = -1;
    bool black = false;
    bool damaged = false;
    while (!g4 || a0 < opt_.Columns) {
      Found m = FindMode(d_, pos);
      if (m.len == 0) {
        if (g4) {
          damaged = true;
          logging::Log().Warning("Error decoding ccittfax: invalid 2D code");
        }
        break;
      }
      pos += static_cast<std::uint64_t>(m.len);
      if (m.run == kPass) {
        std::int64_t b1 = findB1(a0, black);
        std::int64_t b2 = b1 >= ref_.len ? b1 : refChange(seek(b1));
        TRY(append(black, a0 == -1 ? b2 : b2 - a0));
        a0 = b2;
      } else if (m.run == kHorizontal) {
        if (!TRY(horizontal(pos, a0, black))) {
          if (!g4) return errWrongCodeInHorizontalMode;
          damaged = true;
          logging::Log().Error("Error decoding ccittfax horizontal mode: wrong code");
        }
      } else {
        static constexpr int kOffsets[] = {0, 1, 2, 3, -1, -2, -3};  // kV0 .. kVL3
        std::int64_t a1 = findB1(a0, black) + kOffsets[m.run - kV0];
        TRY(append(black, a0 == -1 ? a1 : a1 - a0));
        a0 = a1;
        black = !black;
      }
      if (curLen_ >= opt_.Columns) break;
    }
    return damaged;
  }

  // Consecutive copies of `c` at pos, at most `max`.
  int countCodes(std::uint64_t pos, code c, int max) const {
    int n = 0;
    while (n < max && TestCode(d_, pos + static_cast<std::uint64_t>(n * c.BitsWritten), c)) ++n;
    return n;
  }

  // --- the three codings ---
  // Group 3 passes run while any bit other than 0 is left: the zero bits
  // that fill the last byte of data without an RTC are no row (and no
  // missing EOL).
  common::Status decodeG31D() {
    std::uint64_t pos = 0;
    while (!d_.ZerosToEnd(pos)) {
      std::uint64_t start = pos;
      if (TestCode(d_, pos, eolCode)) {
        int n = countCodes(pos, eolCode, 6);
        if (n == 6) return common::Ok();
        if (n >= 2) return errInvalidEOL;
        pos += 12;
      } else if (opt_.EndOfLine) {
        return errNoEOLFound;
      }
      TRY(decodeRow1D(pos));
      align(pos);
      if (pos == start) {
        dropRow();
        return common::Ok();
      }
      TRY(addRow());
      if (rowsDone()) return common::Ok();
    }
    return common::Ok();
  }

  // The RTC test of mixed group 3 coding: ends (true), fails, or leaves
  // pos where it is (false).
  common::Result<bool> rtc(std::uint64_t pos) const {
    int n = countCodes(pos, eol1Code, 6);
    if (n == 6) return true;
    if (n >= 2) return common::Error(errRTCCorrupted);
    return false;
  }

  common::Status decodeG32D() {
    std::uint64_t pos = 0;
    while (!d_.ZerosToEnd(pos)) {
      std::uint64_t start = pos;
      if (TRY(rtc(pos))) return common::Ok();
      if (TestCode(d_, pos, eol1Code)) {
        pos += 13;
      } else if (opt_.EndOfLine) {
        return errNoEOLFound;
      }
      TRY(decodeRow1D(pos));
      align(pos);
      if (curLen_ > 0) {
        TRY(addRow());
        if (rowsDone()) return common::Ok();
      } else {
        dropRow();
      }
      for (std::int32_t i = 1; i < opt_.K && !d_.ZerosToEnd(pos); ++i) {
        std::uint64_t rowStart = pos;
        if (TestCode(d_, pos, eol0Code)) {
          pos += 13;
        } else {
          if (TRY(rtc(pos))) return common::Ok();
          if (opt_.EndOfLine) return errNoEOLFound;
        }
        TRY(decodeRow2D(pos, false));
        align(pos);
        if (curLen_ > 0) {
          TRY(addRow());
          if (rowsDone()) return common::Ok();
        } else {
          dropRow();
        }
        // Nothing read and nothing added: every further try here would be
        // the same.
        if (pos == rowStart) break;
      }
      if (pos == start) return common::Ok();
    }
    return common::Ok();
  }

  common::Status decodeG4() {
    std::uint64_t pos = 0;
    while (d_.Before(pos)) {
      if (TestCode(d_, pos, eolCode)) {
        if (TestCode(d_, pos + 12, eolCode)) return common::Ok();
        return errEOFBCorrupted;
      }
      if (TRY(decodeRow2D(pos, true))) {
        dropRow();
        pos = (pos / 8 + 1) * 8;
        continue;
      }
      align(pos);
      TRY(addRow());
      if (rowsDone()) return common::Ok();
    }
    return common::Ok();
  }

  const Encoder& opt_;
  BitData d_;
  std::uint64_t maxPacked_;
  std::vector<std::int32_t> changes_;
  std::vector<RowRef> rows_;
  std::uint64_t kept_ = 0;    // pixels of the rows added
  std::uint64_t packed_ = 0;  // their packed bytes
  std::size_t curBegin_ = 0;
  std::int64_t curLen_ = 0;
  RowRef ref_;
  std::size_t cursor_ = 0;
};

bool columnsValid(std::int32_t columns) {
  return columns >= 1 && static_cast<std::uint64_t>(columns) <= kMaxPixels;
}

// Sets bits [from, to) of a row.
void setBits(std::uint8_t* row, std::int64_t from, std::int64_t to) {
  if (from >= to) return;
  std::int64_t firstByte = from >> 3, lastByte = (to - 1) >> 3;
  std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (from & 7));
  std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - ((to - 1) & 7)));
  if (firstByte == lastByte) {
    row[firstByte] |= head & tail;
    return;
  }
  row[firstByte] |= head;
  std::memset(row + firstByte + 1, 0xFF, static_cast<std::size_t>(lastByte - firstByte - 1));
  row[lastByte] |= tail;
}

}  // namespace

common::Result<std::vector<Row>> Encoder::Decode(common::Bytes encoded) const {
  if (!columnsValid(Columns)) return errInvalidColumns;
  Decoder dec(*this, encoded, UINT64_MAX);
  TRY(dec.Run());
  const std::uint8_t white = BlackIs1 ? 0 : 1;
  const std::uint8_t black = BlackIs1 ? 1 : 0;
  const auto& ch = dec.Changes();
  std::vector<Row> rows;
  rows.reserve(dec.Rows().size());
  for (const RowRef& r : dec.Rows()) {
    Row& row = rows.emplace_back(static_cast<std::size_t>(r.len), white);
    for (std::size_t i = 0; i < r.count; i += 2) {
      std::int64_t end = i + 1 < r.count ? ch[r.begin + i + 1] : r.len;
      std::fill(row.begin() + ch[r.begin + i], row.begin() + end, black);
    }
  }
  return rows;
}

common::Result<std::string> Encoder::DecodePacked(common::Bytes encoded, std::uint64_t maxOut) const {
  if (!columnsValid(Columns)) return errInvalidColumns;
  Decoder dec(*this, encoded, maxOut);
  TRY(dec.Run());
  std::string out(static_cast<std::size_t>(dec.PackedSize()), '\0');
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  const auto& ch = dec.Changes();
  // The runs whose pixel value is 1: black ones with BlackIs1, else white.
  const std::size_t first = BlackIs1 ? 0 : 1;
  for (const RowRef& r : dec.Rows()) {
    const std::int32_t* c = ch.data() + r.begin;
    if (!BlackIs1) setBits(dst, 0, r.count > 0 ? c[0] : r.len);
    for (std::size_t i = first; i < r.count; i += 2) setBits(dst, c[i], i + 1 < r.count ? c[i + 1] : r.len);
    dst += (r.len + 7) / 8;
  }
  return out;
}

}  // namespace paglex::internal::ccittfax
