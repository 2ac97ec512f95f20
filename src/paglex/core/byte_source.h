// Seekable byte sources and the buffered reader every PDF tokenizer reads
// through. End of input is the error errEOF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/read_only_file.h"
#include "common/result.h"
#include "paglex/core/errors.h"

namespace paglex::core {

enum class Whence { Start, Current, End };

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to buf.size() bytes at the current position; 0 only at the end
  // of input (or for an empty buffer).
  virtual common::Result<std::size_t> Read(std::span<std::uint8_t> buf) = 0;
  // Moves the position; returns the new position.
  virtual common::Result<std::int64_t> Seek(std::int64_t offset, Whence whence) = 0;
};

// A source over bytes held in memory (not copied; they must outlive it).
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(common::Bytes data) : data_(data) {}
  explicit MemorySource(std::string_view data) : data_(common::AsBytes(data)) {}
  common::Result<std::size_t> Read(std::span<std::uint8_t> buf) override;
  common::Result<std::int64_t> Seek(std::int64_t offset, Whence whence) override;

 private:
  common::Bytes data_;
  std::uint64_t pos_ = 0;
};

// A source over a file (common::ReadOnlyFile), read at its own position.
class FileSource final : public ByteSource {
 public:
  static common::Result<std::unique_ptr<FileSource>> Open(const std::string& path);
  common::Result<std::size_t> Read(std::span<std::uint8_t> buf) override;
  common::Result<std::int64_t> Seek(std::int64_t offset, Whence whence) override;

 private:
  explicit FileSource(std::unique_ptr<common::ReadOnlyFile> file)
      : file_(std::move(file)), size_(static_cast<std::int64_t>(file_->Size())) {}
  std::unique_ptr<common::ReadOnlyFile> file_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};

// Positions shifted by a base: position 0 is `base` of the underlying source
// (for files with bytes in front of the header).
class offsetReader final : public ByteSource {
 public:
  offsetReader(ByteSource* source, std::int64_t base) : source_(source), base_(base) {}
  common::Result<std::size_t> Read(std::span<std::uint8_t> buf) override { return source_->Read(buf); }
  // From the start: base + offset, reporting the underlying position; from
  // the current position: the underlying position less the base; from the
  // end: passed through. A result below 0 gives 0 and
  // "core.offsetReader.Seek: negative position".
  common::Result<std::int64_t> Seek(std::int64_t offset, Whence whence) override;

 private:
  ByteSource* source_;
  std::int64_t base_;
};

// A buffered reader over a ByteSource (4096 bytes by default). Reads go
// through the buffer; Peek looks ahead without taking.
class BufferedReader {
 public:
  static constexpr std::size_t kDefaultSize = 4096;
  explicit BufferedReader(ByteSource* source, std::size_t size = kDefaultSize);

  // Drops everything buffered and reads from `source` from its position on.
  void Reset(ByteSource* source);

  std::size_t Size() const { return size_; }
  // Unread bytes in the buffer.
  std::size_t Buffered() const { return w_ - r_; }

  // Up to n bytes (n is capped at Size()) without taking them; fewer only
  // when the source ended (Err() is errEOF) or failed (Err() is its error).
  std::string_view Peek(std::size_t n) { return n <= size_ && w_ - r_ >= n ? view(r_, n) : slowPeek(n); }
  // The buffered unread bytes, refilling an empty buffer first; empty only at
  // the end of input or on a failure.
  std::string_view Fill() {
    if (r_ == w_) refill();
    return view(r_, w_ - r_);
  }
  // The next byte without taking it, or -1 (see Err()).
  int PeekByte() { return r_ < w_ ? buf_[r_] : slowPeekByte(); }
  // Takes the next byte, or -1 (see Err()).
  int ReadByte() {
    if (r_ == w_ && slowPeekByte() < 0) return -1;
    return buf_[r_++];
  }
  // Takes n buffered bytes (n <= Buffered()).
  void Discard(std::size_t n) { r_ += n <= w_ - r_ ? n : w_ - r_; }
  // Puts back the byte last taken; false when there is none to put back.
  bool UnreadByte();
  // Reads into `out` as much as is buffered or one source read gives; 0 and
  // Err() at the end of input or on failure.
  std::size_t Read(std::span<std::uint8_t> out);

  // Why the last read came short: errEOF or the source's failure.
  common::Error Err() const { return failure_ ? *failure_ : common::Error(errEOF); }
  bool AtEof() const { return !failure_ && sourceDone_ && r_ == w_; }
  // The source failed (not merely ended).
  bool Failed() const { return failure_.has_value(); }

 private:
  std::string_view view(std::size_t from, std::size_t n) const {
    return std::string_view(reinterpret_cast<const char*>(buf_.get()) + from, n);
  }
  int slowPeekByte();
  std::string_view slowPeek(std::size_t n);
  // Reads more from the source into the buffer; false when nothing came.
  bool refill();

  ByteSource* source_;
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> buf_;  // size_ + 1 bytes: one kept for UnreadByte
  std::size_t r_ = 0, w_ = 0;
  bool sourceDone_ = false;  // the source reported its end or failed
  std::optional<common::Error> failure_;
};

}  // namespace paglex::core
