/*
 * Wraps a POSIX descriptor. Opening checks the file and records its size once, reads loop over
 * pread at explicit offsets, and the destructor closes the descriptor, which the object alone
 * owns.
 */
#include "common/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {
namespace {

Error sysError(const std::string& op, const std::string& path, int err) {
  return Error(op + " " + path + ": " + std::strerror(err));
}

}  // namespace

Result<std::unique_ptr<ReadOnlyFile>> ReadOnlyFile::Open(const std::string& path, bool regularOnly) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return sysError("open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved before close, which may overwrite errno.
    int err = errno;
    ::close(fd);
    return sysError("stat", path, err);
  }
  if (regularOnly && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error("read " + path + ": not a regular file");
  }
  std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(fd, size));
}

ReadOnlyFile::~ReadOnlyFile() { ::close(fd_); }

Result<std::size_t> ReadOnlyFile::ReadAt(std::span<std::uint8_t> dst, std::uint64_t offset) const {
  std::size_t done = 0;
  while (done < dst.size()) {
    // off_t is signed, so a position past INT64_MAX has no valid form in it; such a read ends like
    // one at the end of the file.
    if (offset + done > static_cast<std::uint64_t>(INT64_MAX)) break;
    ssize_t got = ::pread(fd_, dst.data() + done, dst.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      // A signal came before any byte was read, so the same range is tried again.
      if (errno == EINTR) continue;
      return Error(std::string("read: ") + std::strerror(errno));
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace common
