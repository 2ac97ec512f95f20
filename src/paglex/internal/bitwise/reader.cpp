/*
 * Reads bits and bytes from memory or from a window of another reader. The shared logic keeps the
 * partly read byte: currentByte_ holds only its bitsLeft_ unread low bits, with zeros above, and
 * the byte position already stands past it. Whole bytes come through fetchByte, which Reader
 * serves from its data and SubstreamReader from a buffer that fill loads from the source. Seek
 * drops the unread bits, while Reset brings back those held at Mark, or goes to the start if there
 * was no Mark.
 */
#include <algorithm>
#include <cstring>

#include "paglex/internal/bitwise/bitwise.h"

namespace paglex::internal::bitwise {

// ---- shared bit logic ----

std::uint8_t bitReaderBase::Align() {
  std::uint8_t skipped = bitsLeft_;
  bitsLeft_ = 0;
  currentByte_ = 0;
  return skipped;
}

// The byte being read is already counted in StreamPosition: after 3 bits of the first byte that is
// 1 * 8 - 5 = 3.
std::int64_t bitReaderBase::BitPosition() const { return StreamPosition() * 8 - bitsLeft_; }

common::Result<int> bitReaderBase::ReadBit() {
  if (bitsLeft_ == 0) {
    std::uint8_t b = TRY(fetchByte());
    // The top bit is returned at once and the other seven wait: 0xB5 gives 1 and leaves 0x35.
    currentByte_ = b & 0x7F;
    bitsLeft_ = 7;
    return b >> 7;
  }
  --bitsLeft_;
  int bit = (currentByte_ >> bitsLeft_) & 1;
  currentByte_ &= static_cast<std::uint8_t>((1u << bitsLeft_) - 1);
  return bit;
}

common::Result<bool> bitReaderBase::ReadBool() { return TRY(ReadBit()) == 1; }

common::Result<std::uint64_t> bitReaderBase::ReadBits(std::uint8_t n) {
  if (n == 0) return std::uint64_t{0};
  const unsigned k = bitsLeft_;
  // The unread bits are more than enough: with 5 left and n = 2, a shift by 3 gives the upper two
  // and the mask keeps the lower three. When n equals k the code below returns them all without a
  // fetch.
  if (n < k) {
    bitsLeft_ = static_cast<std::uint8_t>(k - n);
    std::uint64_t v = currentByte_ >> bitsLeft_;
    currentByte_ &= static_cast<std::uint8_t>((1u << bitsLeft_) - 1);
    return v;
  }
  std::uint64_t result = currentByte_;  // the k unread bits (0 when k = 0)
  currentByte_ = 0;
  bitsLeft_ = 0;
  unsigned m = n - k;
  while (m >= 8) {
    std::uint8_t b = TRY(fetchByte());
    result = (result << 8) | b;  // keeps the last 64 bits
    m -= 8;
  }
  // The rest comes from the top of one more byte. With 3 bits unread and n = 13, m starts at 10:
  // one whole byte, then 2 bits, which leaves 6 unread.
  if (m > 0) {
    std::uint8_t b = TRY(fetchByte());
    result = (result << m) | (b >> (8 - m));
    bitsLeft_ = static_cast<std::uint8_t>(8 - m);
    currentByte_ = b & static_cast<std::uint8_t>((1u << bitsLeft_) - 1);
  }
  return result;
}

common::Result<std::uint8_t> bitReaderBase::ReadByte() {
  if (bitsLeft_ == 0) return fetchByte();
  // Fetched before any state changes, so at the end of the data the unread bits stay. bitsLeft_
  // does not change either: with 3 bits 101 unread and 0xB5 next, the result is 0xB6 and the low
  // bits 101 of the new byte wait.
  std::uint8_t b = TRY(fetchByte());
  const unsigned k = bitsLeft_;
  auto v = static_cast<std::uint8_t>((currentByte_ << (8 - k)) | (b >> k));
  currentByte_ = b & static_cast<std::uint8_t>((1u << k) - 1);
  return v;
}

common::Result<std::uint32_t> bitReaderBase::ReadUint32() {
  std::uint32_t v = 0;
  // The first byte read ends up highest: 00 00 01 02 gives 258.
  for (int i = 0; i < 4; ++i) v = (v << 8) | TRY(ReadByte());
  return v;
}

// ---- Reader ----

common::Result<std::uint8_t> Reader::fetchByte() {
  if (position_ < 0 || static_cast<std::uint64_t>(position_) >= data_.size()) return errEOF;
  return data_[static_cast<std::size_t>(position_++)];
}

void Reader::Mark() {
  markPosition_ = position_;
  markBitsLeft_ = bitsLeft_;
}

void Reader::Reset() {
  position_ = markPosition_;
  bitsLeft_ = 0;
  currentByte_ = 0;
  if (markBitsLeft_ != 0 && position_ > 0) {
    // Take up the byte the unread bits came from again.
    bitsLeft_ = markBitsLeft_;
    // Mark with 3 bits left at position 5 takes the low 3 bits of byte 4. The index is in range,
    // as bits are only left over from a byte that was fetched.
    currentByte_ = data_[static_cast<std::size_t>(position_ - 1)] & static_cast<std::uint8_t>((1u << bitsLeft_) - 1);
  }
}

common::Result<std::int64_t> Reader::Read(std::uint8_t* dst, std::size_t n) {
  // On a byte boundary the bytes are copied in one go, and fewer than n may come back near the
  // end; errEOF is for a position already at or past it.
  if (bitsLeft_ == 0) {
    if (position_ < 0 || static_cast<std::uint64_t>(position_) >= data_.size()) return errEOF;
    std::size_t avail = data_.size() - static_cast<std::size_t>(position_);
    std::size_t count = std::min(n, avail);
    if (count > 0) std::memcpy(dst, data_.data() + position_, count);
    position_ += static_cast<std::int64_t>(count);
    return static_cast<std::int64_t>(count);
  }
  for (std::size_t i = 0; i < n; ++i) {
    auto b = ReadByte();
    if (!b.ok()) return std::move(b).error();
    dst[i] = *b;
  }
  return static_cast<std::int64_t>(n);
}

common::Result<std::int64_t> Reader::Seek(std::int64_t offset, int whence) {
  std::int64_t base = 0;
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = position_; break;
    case 2: base = static_cast<std::int64_t>(data_.size()); break;
    default: return errInvalidWhence;
  }
  std::int64_t target = 0;
  // A target past the end is accepted, and the next fetch then gives errEOF.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return errNegativePosition;
  position_ = target;
  bitsLeft_ = 0;
  currentByte_ = 0;
  return target;
}

// ---- SubstreamReader ----

common::Result<std::unique_ptr<SubstreamReader>> SubstreamReader::New(std::shared_ptr<StreamReader> source,
                                                                      std::uint64_t offset, std::uint64_t length) {
  if (!source) return errNilRoot;
  return std::unique_ptr<SubstreamReader>(new SubstreamReader(std::move(source), offset, length));
}

// Loads the buffer from position_ on, as far as the window and the source reach. On success it
// holds at least one byte and starts at position_, which fetchByte relies on when it indexes the
// buffer right after.
common::Status SubstreamReader::fill() {
  // Pieces of bounded size: the buffer grows only with delivered bytes.
  constexpr std::uint64_t kPiece = 64 * 1024;
  const std::uint64_t p = position_;
  std::uint64_t want = length_ - p;
  // Seek takes a signed offset, so a start that does not fit one counts as the end of the data.
  if (offset_ > static_cast<std::uint64_t>(INT64_MAX) - p) return errEOF;
  const auto target = static_cast<std::int64_t>(offset_ + p);
  if (source_->StreamPosition() != target) TRY(source_->Seek(target, 0));
  // Cleared only after the seek has worked: when it fails, the old buffer and its bounds still
  // agree.
  buffer_.clear();
  bufferStart_ = p;
  while (want > 0) {
    std::size_t piece = static_cast<std::size_t>(std::min(want, kPiece));
    std::size_t old = buffer_.size();
    buffer_.resize(old + piece);
    auto got = source_->Read(buffer_.data() + old, piece);
    if (!got.ok()) {
      buffer_.resize(old);
      if (common::Is(got.error(), errEOF)) break;
      bufferEnd_ = bufferStart_ + buffer_.size();
      return std::move(got).error();
    }
    buffer_.resize(old + static_cast<std::size_t>(*got));
    want -= static_cast<std::uint64_t>(*got);
    if (static_cast<std::size_t>(*got) < piece) break;
  }
  bufferEnd_ = bufferStart_ + buffer_.size();
  if (buffer_.empty()) return errEOF;
  return common::Ok();
}

common::Result<std::uint8_t> SubstreamReader::fetchByte() {
  if (position_ >= length_) return errEOF;
  // Both bounds start at 0, so the first fetch always fills.
  if (position_ < bufferStart_ || position_ >= bufferEnd_) TRY(fill());
  return buffer_[static_cast<std::size_t>(position_++ - bufferStart_)];
}

void SubstreamReader::Mark() {
  markPosition_ = position_;
  markBitsLeft_ = bitsLeft_;
}

void SubstreamReader::Reset() {
  position_ = markPosition_;
  bitsLeft_ = 0;
  currentByte_ = 0;
  if (markBitsLeft_ != 0 && position_ > 0) {
    std::uint64_t at = position_ - 1;
    std::uint8_t b = 0;
    if (at >= bufferStart_ && at < bufferEnd_) {
      b = buffer_[static_cast<std::size_t>(at - bufferStart_)];
    } else {
      // The marked byte is no longer buffered. Stepping back and fetching it loads it again and
      // leaves position_ where Mark had it.
      position_ = at;
      auto fetched = fetchByte();
      if (!fetched.ok()) return;
      b = *fetched;
    }
    bitsLeft_ = markBitsLeft_;
    currentByte_ = b & static_cast<std::uint8_t>((1u << bitsLeft_) - 1);
  }
}

common::Result<std::int64_t> SubstreamReader::Read(std::uint8_t* dst, std::size_t n) {
  if (position_ >= length_) return errEOF;
  std::size_t i = 0;
  for (; i < n; ++i) {
    auto b = ReadByte();
    if (!b.ok()) {
      // The source may end before the window does; the bytes read so far are then returned as a
      // short count, which can be 0.
      if (common::Is(b.error(), errEOF)) break;
      return std::move(b).error();
    }
    dst[i] = *b;
  }
  return static_cast<std::int64_t>(i);
}

common::Result<std::int64_t> SubstreamReader::Seek(std::int64_t offset, int whence) {
  std::uint64_t base = 0;
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = position_; break;
    case 2: base = length_; break;
    default: return errSubInvalidWhence;
  }
  // Unsigned positions: a result below 0 wraps past any window's end.
  position_ = base + static_cast<std::uint64_t>(offset);
  bitsLeft_ = 0;
  currentByte_ = 0;
  return static_cast<std::int64_t>(position_);
}

// Reads pieces until `max` is reached or one comes back short: 100000 bytes are asked for as 65536
// and 34464. An error other than errEOF discards what was read before it.
common::Result<std::vector<std::uint8_t>> ReadAvailable(StreamReader& r, std::uint64_t max) {
  constexpr std::uint64_t kPiece = 64 * 1024;
  std::vector<std::uint8_t> out;
  while (out.size() < max) {
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(max - out.size(), kPiece));
    const std::size_t old = out.size();
    out.resize(old + piece);
    auto got = r.Read(out.data() + old, piece);
    if (!got.ok()) {
      out.resize(old);
      if (common::Is(got.error(), errEOF)) break;
      return std::move(got).error();
    }
    // The count is signed and comes from whichever reader was passed in; held between 0 and the
    // piece, it cannot shrink the earlier bytes or grow the vector past what was asked for.
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(*got, 0, static_cast<std::int64_t>(piece)));
    out.resize(old + n);
    if (n < piece) break;
  }
  return out;
}

}  // namespace paglex::internal::bitwise
