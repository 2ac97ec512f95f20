// A local file opened read-only and read at any offset: the one way the
// document readers and the PDF engine read a file they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/result.h"

namespace common {

class ReadOnlyFile {
 public:
  // Opens `path`; with `regularOnly`, anything but a regular file is
  // refused. Error texts name the operation, the path and the reason.
  static Result<std::unique_ptr<ReadOnlyFile>> Open(const std::string& path, bool regularOnly = false);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // The size when the file was opened.
  std::uint64_t Size() const { return size_; }
  // Fills `dst` from `offset` (pread, so no shared position); fewer bytes
  // only at the end of the file.
  Result<std::size_t> ReadAt(std::span<std::uint8_t> dst, std::uint64_t offset) const;

 private:
  ReadOnlyFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
};

}  // namespace common
