// Byte sources and the buffered reader.
#include "paglex/core/byte_source.h"


#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/numeric.h"

namespace paglex::core {
namespace {

const char* const kNegativeSeek = "negative position";

// The position a seek asks for, or nullopt on overflow.
std::optional<std::int64_t> seekTarget(std::int64_t offset, Whence whence, std::int64_t pos, std::int64_t size) {
  switch (whence) {
    case Whence::Start: return offset;
    // A sum that doesn't fit in 64 bits gives nullopt, which both callers turn into "seek out of
    // range" before their position changes.
    case Whence::Current: return common::CheckedAdd(pos, offset);
    case Whence::End: return common::CheckedAdd(size, offset);
  }
  return std::nullopt;
}

}  // namespace

common::Result<std::size_t> MemorySource::Read(std::span<std::uint8_t> buf) {
  // Seek refuses only negative targets, so pos_ may lie beyond the data. This test gives 0 there
  // and keeps the subtraction below from wrapping.
  if (pos_ >= data_.size()) return std::size_t{0};
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), data_.size() - pos_));
  std::memcpy(buf.data(), data_.data() + pos_, n);
  pos_ += n;
  return n;
}

common::Result<std::int64_t> MemorySource::Seek(std::int64_t offset, Whence whence) {
  auto target = seekTarget(offset, whence, static_cast<std::int64_t>(pos_), static_cast<std::int64_t>(data_.size()));
  if (!target) return common::Error("seek out of range");
  if (*target < 0) return common::Error(kNegativeSeek);
  pos_ = static_cast<std::uint64_t>(*target);
  return *target;
}

common::Result<std::unique_ptr<FileSource>> FileSource::Open(const std::string& path) {
  auto file = TRY(common::ReadOnlyFile::Open(path));
  return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
}

common::Result<std::size_t> FileSource::Read(std::span<std::uint8_t> buf) {
  if (buf.empty() || pos_ >= size_) return std::size_t{0};
  std::size_t n = TRY(file_->ReadAt(buf, static_cast<std::uint64_t>(pos_)));
  // Advances by the count actually read, not by buf.size(), so a short read goes on at the right
  // byte.
  pos_ += static_cast<std::int64_t>(n);
  return n;
}

common::Result<std::int64_t> FileSource::Seek(std::int64_t offset, Whence whence) {
  auto target = seekTarget(offset, whence, pos_, size_);
  if (!target) return common::Error("seek out of range");
  if (*target < 0) return common::Error(kNegativeSeek);
  pos_ = *target;
  return pos_;
}

common::Result<std::int64_t> offsetReader::Seek(std::int64_t offset, Whence whence) {
  std::int64_t pos = 0;
  switch (whence) {
    case Whence::Start: {
      // With base 10, a seek to 5 from the start moves the source to 15 and returns 15; asking for
      // the current position then returns 5.
      auto target = common::CheckedAdd(offset, base_);
      if (!target) return common::Error("seek out of range");
      pos = TRY(source_->Seek(*target, Whence::Start));
      break;
    }
    case Whence::Current: {
      auto shifted = common::CheckedSub(TRY(source_->Seek(offset, Whence::Current)), base_);
      if (!shifted) return common::Error("seek out of range");
      pos = *shifted;
      break;
    }
    case Whence::End:
      pos = TRY(source_->Seek(offset, Whence::End));
      break;
  }
  if (pos < 0) return common::Error("core.offsetReader.Seek: negative position");
  return pos;
}

// The allocation uses size_, so size_ must stay declared before buf_: members are initialised in
// declaration order.
BufferedReader::BufferedReader(ByteSource* source, std::size_t size)
    : source_(source), size_(size < 16 ? 16 : size), buf_(new std::uint8_t[size_ + 1]) {}

void BufferedReader::Reset(ByteSource* source) {
  source_ = source;
  r_ = w_ = 0;
  sourceDone_ = false;
  failure_.reset();
}

bool BufferedReader::refill() {
  if (sourceDone_) return false;
  // Slide the unread bytes to the front, keeping the byte last taken for UnreadByte.
  std::size_t keep = r_ > 0 ? 1 : 0;
  // With r_ = 10 and w_ = 16, the seven bytes from index 9 on move to the front, leaving r_ = 1
  // and w_ = 7. Index 0 then holds the byte last taken.
  if (r_ > keep) {
    std::memmove(buf_.get(), buf_.get() + r_ - keep, w_ - r_ + keep);
    w_ -= r_ - keep;
    r_ = keep;
  }
  std::size_t cap = size_ + 1;
  // A full buffer returns false without marking the source as done. slowPeek doesn't run into
  // this: it caps n at size_, so while it is short of n there is room even beside the kept byte.
  if (w_ >= cap) return false;
  auto n = source_->Read(std::span<std::uint8_t>(buf_.get() + w_, cap - w_));
  if (!n.ok()) {
    failure_ = std::move(n).error();
    sourceDone_ = true;
    return false;
  }
  if (*n == 0) {
    // No failure_ is set here, so Err() reports errEOF. The flag stops further source reads until
    // Reset.
    sourceDone_ = true;
    return false;
  }
  w_ += *n;
  return true;
}

int BufferedReader::slowPeekByte() {
  while (r_ == w_) {
    if (!refill()) return -1;
  }
  return buf_[r_];
}

std::string_view BufferedReader::slowPeek(std::size_t n) {
  if (n > size_) n = size_;
  // One source read may bring less than is missing, so this repeats until n bytes are there or
  // nothing more comes.
  while (w_ - r_ < n) {
    if (!refill()) break;
  }
  // The view points into buf_, so a later refill can move or overwrite what it shows.
  return view(r_, std::min(n, w_ - r_));
}

bool BufferedReader::UnreadByte() {
  if (r_ == 0) return false;
  --r_;
  return true;
}

std::size_t BufferedReader::Read(std::span<std::uint8_t> out) {
  if (out.empty()) return 0;
  // The buffer must be empty here, or the bytes read directly would overtake the unread ones.
  if (r_ == w_ && out.size() >= size_ && !sourceDone_) {
    // A large read with nothing buffered goes straight to the source.
    r_ = w_ = 0;
    auto n = source_->Read(out);
    if (!n.ok()) {
      failure_ = std::move(n).error();
      sourceDone_ = true;
      return 0;
    }
    if (*n == 0) sourceDone_ = true;
    return *n;
  }
  // Refills at most once and then hands over what is there, so a count below out.size() doesn't
  // mean the end of input.
  if (r_ == w_ && !refill()) return 0;
  std::size_t n = std::min(out.size(), w_ - r_);
  std::memcpy(out.data(), buf_.get() + r_, n);
  r_ += n;
  return n;
}

}  // namespace paglex::core
