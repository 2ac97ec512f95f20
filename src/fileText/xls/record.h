// Records of a workbook stream: a 16-bit type and a 16-bit body length,
// then the body. Body reads fixed parts whole or as zeros and lets strings
// end where the body ends.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/bytes.h"

namespace fileText::xls {

// Record types the reader acts on.
enum RecordId : std::uint16_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kMulBlank = 0x00BE,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kHlink = 0x01B8,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRow = 0x0208,
  kArray = 0x0221,
  kTable = 0x0236,
  kRk = 0x027E,
  kFormat = 0x041E,
  kSharedFormula = 0x04BC,
  kBof = 0x0809,
};

struct Record {
  std::uint16_t id = 0;
  common::Bytes body;
};

// Walks the records of a stream held in memory from a position.
class RecordWalker {
 public:
  explicit RecordWalker(common::Bytes stream, std::uint64_t pos = 0) : stream_(stream), pos_(pos) {}
  // The next record; nullopt when no whole head is left. A body cut by the
  // end of the stream is what is left of it.
  std::optional<Record> Next() {
    if (pos_ > stream_.size() || stream_.size() - pos_ < 4) return std::nullopt;
    Record r;
    r.id = common::LoadU16LE(stream_, pos_);
    std::uint64_t size = common::LoadU16LE(stream_, pos_ + 2);
    pos_ += 4;
    size = std::min<std::uint64_t>(size, stream_.size() - pos_);
    r.body = stream_.subspan(pos_, size);
    pos_ += size;
    return r;
  }
  std::uint64_t Pos() const { return pos_; }

 private:
  common::Bytes stream_;
  std::uint64_t pos_;
};

// Tells a sheet's own records from those of the substreams nested in it: a
// chart inside a sheet is a BOF ... EOF of its own, and nests may nest.
class SheetRecords {
 public:
  // Called for each record from the sheet's BOF on: true when the record
  // `id` is the sheet's own (its BOF and its EOF included).
  bool Own(std::uint16_t id) {
    bool first = first_;
    first_ = false;
    if (id == kBof && !first) {
      ++nested_;
      return false;
    }
    if (nested_ == 0) return true;
    if (id == kEof) --nested_;
    return false;
  }

 private:
  bool first_ = true;
  std::uint64_t nested_ = 0;
};

// A record body read front to back.
class Body {
 public:
  static constexpr std::size_t kMaxFixed = 32;

  explicit Body(common::Bytes b) : b_(b) {}
  std::size_t Left() const { return b_.size() - pos_; }
  bool AtEnd() const { return pos_ >= b_.size(); }

  // A fixed part of n <= kMaxFixed bytes: the bytes, or n zeros when the body
  // holds fewer (the rest of the body is then used up).
  common::Bytes Fixed(std::size_t n) {
    if (Left() < n) {
      pos_ = b_.size();
      return common::Bytes(kZeros.data(), n);
    }
    common::Bytes out = b_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::uint8_t U8() { return Fixed(1)[0]; }
  std::uint16_t U16() { return common::LoadU16LE(Fixed(2), 0); }
  std::uint32_t U32() { return common::LoadU32LE(Fixed(4), 0); }
  // Up to n bytes: fewer when the body ends first.
  common::Bytes Take(std::size_t n) {
    n = std::min(n, Left());
    common::Bytes out = b_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  void Skip(std::uint64_t n) { pos_ += static_cast<std::size_t>(std::min<std::uint64_t>(n, Left())); }

 private:
  static constexpr std::array<std::uint8_t, kMaxFixed> kZeros{};
  common::Bytes b_;
  std::size_t pos_ = 0;
};

}  // namespace fileText::xls
