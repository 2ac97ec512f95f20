/*
 * Builds a file name from a time stamp and a counter shared by the whole process, creates that
 * file exclusively, and ties its removal to one owning object. An empty path marks an object that
 * owns nothing; moving and removing both leave that state behind.
 */
#include "common/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace common {

std::string LocalTimeStamp() {
  auto now = std::chrono::system_clock::now();
  auto secs = std::chrono::system_clock::to_time_t(now);
  auto frac = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  std::string out = buf;
  // Microseconds become ten-thousandths: 120000 gives 1200, trimmed to ".12"; 500 gives 5, which
  // the zero padding keeps as ".0005" rather than ".5".
  int tenThousandths = static_cast<int>(frac / 100);
  if (tenThousandths != 0) {
    char f[8];
    std::snprintf(f, sizeof f, "%04d", tenThousandths);
    std::string digits = f;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out += '.';
    out += digits;
  }
  return out;
}

Result<TempFile> TempFile::Create(std::string_view prefix, std::string_view ext) {
  // The counter keeps names apart when two files are made in the same tick;
  // O_EXCL makes sure a name already on disk is never reused.
  static std::atomic<unsigned> counter{0};
  std::string stamp = LocalTimeStamp();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path(prefix);
    path += stamp;
    unsigned n = counter.fetch_add(1, std::memory_order_relaxed);
    path += '-';
    path += std::to_string(n);
    path += ext;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return TempFile(std::move(path));
    }
    // Only a taken name is worth another try with the next counter value; other errors end the
    // loop at once.
    if (errno != EEXIST) return Error("create " + path + " error");
  }
  return Error("create temporary file error");
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    // Overwriting path_ first would leave the old file on disk without an owner.
    Remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void TempFile::Remove() {
  if (!path_.empty()) {
    ::unlink(path_.c_str());
    path_.clear();
  }
}

}  // namespace common
