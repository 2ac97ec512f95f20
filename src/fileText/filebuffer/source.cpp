#include "fileText/filebuffer/source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileText::filebuffer {

namespace {
constexpr std::uint64_t kBlockSize = 64 * 1024;
constexpr std::uint64_t kSmallRead = 4096;

common::Error sysError(const std::string& op, const std::string& path, int err) {
  return common::Error(op + " " + path + ": " + std::strerror(err));
}
}  // namespace

common::Result<std::unique_ptr<FileSource>> FileSource::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return sysError("open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return sysError("stat", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return common::Error("read " + path + ": not a regular file");
  }
  return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<std::uint64_t>(st.st_size)));
}

FileSource::~FileSource() { ::close(fd_); }

common::Result<IoCount> FileSource::readDirect(std::span<std::uint8_t> dst, std::uint64_t offset) {
  std::uint64_t done = 0;
  while (done < dst.size()) {
    ssize_t got = ::pread(fd_, dst.data() + done, dst.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return common::Error(std::string("read: ") + std::strerror(errno));
    }
    if (got == 0) return IoCount{done, true};
    done += static_cast<std::uint64_t>(got);
  }
  return IoCount{done, false};
}

common::Result<IoCount> FileSource::ReadAt(std::span<std::uint8_t> dst, std::int64_t offset) {
  if (offset < 0) return common::Error("read: negative offset");
  auto off = static_cast<std::uint64_t>(offset);
  if (dst.empty()) return IoCount{0, false};
  if (off >= size_) return IoCount{0, true};
  if (dst.size() > kSmallRead) return readDirect(dst, off);
  if (off < blockStart_ || off - blockStart_ + dst.size() > blockLen_) {
    // Refill the cache with the aligned block that holds `off`.
    block_.resize(kBlockSize);
    blockStart_ = off - off % kBlockSize;
    blockLen_ = 0;
    IoCount got = TRY(readDirect(std::span<std::uint8_t>(block_), blockStart_));
    blockLen_ = got.n;
    if (off - blockStart_ + dst.size() > blockLen_) {
      // The request straddles the block end or the file end.
      return readDirect(dst, off);
    }
  }
  std::memcpy(dst.data(), block_.data() + (off - blockStart_), dst.size());
  return IoCount{dst.size(), false};
}

}  // namespace fileText::filebuffer
