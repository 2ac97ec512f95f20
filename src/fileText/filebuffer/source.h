// Random-access byte sources shared by the compound-file reader and the
// binary Office readers: the ReaderAt interface, the end-of-data condition
// and a file read in place.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/read_only_file.h"
#include "common/result.h"

namespace fileText::filebuffer {

// End of data. Not a failure of the source: reads report it next to a count.
inline const common::ErrorId errEOF{"EOF"};

// The outcome of a read that did not fail: the bytes transferred and whether
// the read stopped at the end of the data.
struct IoCount {
  std::uint64_t n = 0;
  bool eof = false;
};

// A source that can be read at any position. ReadAt fills `dst` from
// `offset`; a count below dst.size() comes only with eof set.
class ReaderAt {
 public:
  virtual ~ReaderAt() = default;
  virtual common::Result<IoCount> ReadAt(std::span<std::uint8_t> dst, std::int64_t offset) = 0;
  // Total size in bytes; bounds every chain walk and allocation over it.
  virtual std::uint64_t Size() const = 0;
};

// A source that can also be written at any position.
class WriterAt {
 public:
  virtual ~WriterAt() = default;
  virtual common::Result<std::uint64_t> WriteAt(std::span<const std::uint8_t> src, std::int64_t offset) = 0;
};

// A local file (common::ReadOnlyFile) read in place. Small reads go through one cached
// block, so the many 4-byte FAT lookups of a chain walk cost no system call.
class FileSource final : public ReaderAt {
 public:
  // Opens `path` read-only; the error text names the path and the reason.
  static common::Result<std::unique_ptr<FileSource>> Open(const std::string& path);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  common::Result<IoCount> ReadAt(std::span<std::uint8_t> dst, std::int64_t offset) override;
  std::uint64_t Size() const override { return size_; }

 private:
  explicit FileSource(std::unique_ptr<common::ReadOnlyFile> file) : file_(std::move(file)), size_(file_->Size()) {}
  common::Result<IoCount> readDirect(std::span<std::uint8_t> dst, std::uint64_t offset);

  std::unique_ptr<common::ReadOnlyFile> file_;
  std::uint64_t size_;
  // Not zero-filled: only the bytes a read put there are used, and a small
  // file touches only the pages it fills.
  std::unique_ptr<std::uint8_t[]> block_;
  std::uint64_t blockStart_ = 0;
  std::uint64_t blockLen_ = 0;
};

}  // namespace fileText::filebuffer
