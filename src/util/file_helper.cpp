/*
 * Wraps the POSIX calls for checking, creating, appending to and reading files. Functions that
 * report failures build their message with SystemErrorText from an errno value taken before a
 * later call can overwrite it. Descriptors opened here are closed in the same function, and
 * O_CLOEXEC keeps them from programs started meanwhile.
 */
#include "util/file_helper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "util/platform_path.h"

namespace util {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write only moves the start forward: if 4 of 10 bytes went out, the next round writes
    // the other 6.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string SystemErrorText(std::string_view op, std::string_view path, int err) {
  char buf[256];
  // The GNU function may return a static string and leave `buf` untouched, so only the returned
  // pointer is usable.
  const char* msg = strerror_r(err, buf, sizeof buf);  // GNU variant
  std::string out;
  out.append(op).append(" ").append(path).append(": ").append(msg);
  return out;
}

bool FileExist(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return true;
  return errno != ENOENT;
}

void CreateDir(const std::string& path) {
  std::string dir = NativeDirPath(path);
  if (FileExist(dir)) return;
  // Private to the library's user; temporary documents live here.
  (void)::mkdir(dir.c_str(), 0700);
}

common::Status AppenUtf8ToFile(const std::string& path, std::string_view text) {
  bool created = true;
  // O_EXCL lets the kernel decide who creates the file, so of two processes racing here only one
  // writes the byte-order mark. The other gets EEXIST and opens the existing file.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return common::Error(SystemErrorText("open", path, errno));
  // Non-blocking only for the open (a FIFO without reader fails at once).
  ::fcntl(fd, F_SETFL, O_APPEND);
  bool ok = (!created || WriteAll(fd, "\xEF\xBB\xBF")) && WriteAll(fd, text);
  // Saved now because close may change errno; a close error counts only when the writes succeeded.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return common::Error(SystemErrorText("write", path, err));
  return common::Ok();
}

std::int32_t Min(const std::vector<std::int32_t>& values) {
  std::int32_t m = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t v : values) {
    if (v < m) m = v;
  }
  return m;
}

common::Result<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return common::Error(SystemErrorText("open", path, errno));
  std::string out;
  struct stat st;
  // A regular file is read straight into a string of its size; what it
  // gained since the stat is read after that.
  std::size_t expected = 0;
  // Where the size is 0 or the path is no regular file, `expected` stays 0 and all content arrives
  // through `buf`.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    expected = static_cast<std::size_t>(st.st_size);
  }
  out.resize(expected);
  std::size_t have = 0;
  char buf[65536];
  for (;;) {
    // For a file that grew from 10 to 12 bytes, the first reads fill the 10 in place, then the
    // last 2 are appended from `buf`.
    const bool direct = have < out.size();
    char* into = direct ? out.data() + have : buf;
    std::size_t room = direct ? out.size() - have : sizeof buf;
    ssize_t n = ::read(fd, into, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return common::Error(SystemErrorText("read", path, err));
    }
    if (n == 0) break;
    if (direct) {
      have += static_cast<std::size_t>(n);
    } else {
      out.append(buf, static_cast<std::size_t>(n));
      have = out.size();
    }
  }
  // Cuts the unfilled end when the file shrank after the stat.
  out.resize(have);
  ::close(fd);
  return out;
}

}  // namespace util
