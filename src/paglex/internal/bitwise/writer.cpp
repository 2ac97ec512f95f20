/*
 * Two bit writers that fill each byte from its highest bit down: BufferedWriter grows its own
 * vector through ensure, while Writer stays within size_ bytes and answers errEOF when they run
 * out. Both keep their position in byteIndex_ and bitIndex_, the latter counting the bits already
 * used in the current byte, 0 to 7. Single bits and the first part of an unaligned byte are ORed
 * in, which relies on the untouched bits being 0.
 */
#include <cstring>
#include <limits>

#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/bitwise/process_error.h"

namespace paglex::internal::bitwise {

// ---- BufferedWriter ----

common::Status BufferedWriter::ensure(std::uint64_t bytes) {
  if (bytes <= data_.size()) return common::Ok();
  if (bytes > data_.capacity()) {
    std::uint64_t adding = bytes - data_.size();
    // An empty vector starts at 64 bytes; later growth doubles the capacity and adds the
    // shortfall, so going from 64 full bytes to 65 reserves 2 * 64 + 1 = 129.
    std::uint64_t cap = data_.capacity() == 0 && bytes < 64 ? 64 : 2 * data_.capacity() + adding;
    if (cap > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return errBufferTooLarge;
    data_.reserve(static_cast<std::size_t>(cap));
  }
  // New bytes must be 0, because WriteBit can set a bit but not clear one.
  data_.resize(static_cast<std::size_t>(bytes), 0);
  return common::Ok();
}

common::Status BufferedWriter::WriteBit(int bit) {
  if (bit != 0 && bit != 1)
    return ProcessError("BufferedWriter.WriteBit", "bit value must be in range {0,1} but is: " + std::to_string(bit));
  TRY(ensure(static_cast<std::uint64_t>(byteIndex_) + 1));
  if (bit == 1) data_[static_cast<std::size_t>(byteIndex_)] |= static_cast<std::uint8_t>(0x80 >> bitIndex_);
  if (++bitIndex_ == 8) {
    bitIndex_ = 0;
    ++byteIndex_;
  }
  return common::Ok();
}

common::Status BufferedWriter::WriteByte(std::uint8_t b) {
  const auto at = static_cast<std::uint64_t>(byteIndex_);
  if (bitIndex_ == 0) {
    TRY(ensure(at + 1));
    data_[static_cast<std::size_t>(at)] = b;
  } else {
    // An unaligned byte straddles two, so both must exist before the first is touched.
    TRY(ensure(at + 2));
    data_[static_cast<std::size_t>(at)] |= static_cast<std::uint8_t>(b >> bitIndex_);
    // With bitIndex_ 3, 0xAB leaves 0x15 in the low five bits of the first byte and 0x60 here;
    // bitIndex_ stays 3.
    data_[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>(b << (8 - bitIndex_));
  }
  ++byteIndex_;
  return common::Ok();
}

common::Result<int> BufferedWriter::Write(common::Bytes bytes) {
  if (bitIndex_ == 0) {
    const auto at = static_cast<std::uint64_t>(byteIndex_);
    TRY(ensure(at + bytes.size()));
    if (!bytes.empty()) std::memcpy(data_.data() + at, bytes.data(), bytes.size());
    byteIndex_ += static_cast<std::int32_t>(bytes.size());
  } else {
    for (std::uint8_t b : bytes) TRY(WriteByte(b));
  }
  return static_cast<int>(bytes.size());
}

common::Result<int> BufferedWriter::WriteBits(std::uint64_t bits, int n) {
  constexpr std::string_view kProcess = "BufferedWriter.WriterBits";
  if (n < 0 || n > 64) return ProcessError(kProcess, "bits number must be in range <0,64>, is: '" + std::to_string(n) + "'");
  const int whole = n / 8;
  for (int i = 0; i < whole; ++i) {
    // Highest byte first: for n = 12 and bits 0xABC the shift is 4, giving 0xAB, and the loop
    // below sends the C as 1, 1, 0, 0.
    int shift = n - 8 * (i + 1);
    auto st = WriteByte(static_cast<std::uint8_t>(bits >> shift));
    if (!st.ok()) return WrapProcessError(st.error(), kProcess, "byte: '" + std::to_string(i + 2) + "'");
  }
  const int rest = n % 8;
  for (int i = 0; i < rest; ++i) {
    auto st = WriteBit(static_cast<int>((bits >> (rest - 1 - i)) & 1));
    if (!st.ok()) return WrapProcessError(st.error(), kProcess, "bit: " + std::to_string(i));
  }
  // Counts whole bytes only: 12 bits return 1.
  return whole;
}

common::Status BufferedWriter::SkipBits(int n) {
  if (n == 0) return common::Ok();
  const int within = static_cast<int>(bitIndex_) + n;
  if (within >= 0 && within <= 7) {
    bitIndex_ = static_cast<std::uint8_t>(within);
    return common::Ok();
  }
  const std::int64_t pos = static_cast<std::int64_t>(byteIndex_) * 8 + bitIndex_ + n;
  if (pos < 0) return ProcessError("Writer.SkipBits", "index out of range");
  const std::int64_t newByte = pos / 8;
  const auto newBit = static_cast<std::uint8_t>(pos % 8);
  // Landing on a byte boundary needs no byte beyond it yet, so one more is asked for only when
  // newBit is not 0.
  TRY(ensure(static_cast<std::uint64_t>(newByte) + (newBit != 0 ? 1 : 0)));
  byteIndex_ = static_cast<std::int32_t>(newByte);
  bitIndex_ = newBit;
  return common::Ok();
}

void BufferedWriter::FinishByte() {
  if (bitIndex_ == 0) return;
  (void)ensure(static_cast<std::uint64_t>(byteIndex_) + 1);
  bitIndex_ = 0;
  ++byteIndex_;
}

int BufferedWriter::Len() const {
  // The current byte is left out: 3 bytes with byteIndex_ 0 give 2.
  const auto after = static_cast<std::int64_t>(data_.size()) - byteIndex_ - 1;
  return after > 0 ? static_cast<int>(after) : 0;
}

void BufferedWriter::Reset() {
  data_.clear();
  byteIndex_ = 0;
  bitIndex_ = 0;
}

// ---- Writer ----

common::Status Writer::WriteBit(int bit) {
  if (bit != 0 && bit != 1) return ProcessError("WriteBit", "invalid bit value");
  if (static_cast<std::size_t>(byteIndex_) >= size_) return errEOF;
  if (bit == 1) data_[byteIndex_] |= static_cast<std::uint8_t>(0x80 >> bitIndex_);
  if (++bitIndex_ == 8) {
    bitIndex_ = 0;
    ++byteIndex_;
  }
  return common::Ok();
}

common::Status Writer::WriteByte(std::uint8_t b) {
  const auto at = static_cast<std::size_t>(byteIndex_);
  // Both bytes are checked before either changes, so a failed call writes nothing.
  if (at >= size_ || (bitIndex_ != 0 && at + 1 >= size_)) return errEOF;
  if (bitIndex_ == 0) {
    data_[at] = b;
  } else {
    data_[at] |= static_cast<std::uint8_t>(b >> bitIndex_);
    data_[at + 1] = static_cast<std::uint8_t>(b << (8 - bitIndex_));
  }
  ++byteIndex_;
  return common::Ok();
}

common::Result<int> Writer::Write(common::Bytes bytes) {
  const auto at = static_cast<std::size_t>(byteIndex_);
  std::size_t room = at >= size_ ? 0 : size_ - at;
  // The last unaligned byte spills into the next: size_ 4, byteIndex_ 1 and bitIndex_ 3 leave room
  // for 2 bytes, not 3.
  if (bitIndex_ != 0 && room > 0) --room;
  if (room < bytes.size()) return errEOF;
  for (std::uint8_t b : bytes) TRY(WriteByte(b));
  return static_cast<int>(bytes.size());
}

}  // namespace paglex::internal::bitwise
