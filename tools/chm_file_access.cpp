#include "chm_file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace chmUnpack {
namespace {

constexpr std::array<std::uint8_t, 4> kSignature = {'I', 'T', 'S', 'F'};
constexpr std::uint64_t kFirstGuidOffset = 0x18;
// {7C01FD10-7BAA-11D0-9E0C-00A0C922E6EC} and {7C01FD11-...} as stored.
constexpr std::array<std::uint8_t, 16> kFirstGuid = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                                     0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr std::array<std::uint8_t, 16> kSecondGuid = {0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                                      0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};

// What the library holds as a `mspack_file`.
struct openFile {
  mspack_file base{};  // first, so that the library's pointer is this one's
  int fd = -1;
  bool mend = false;
  std::optional<ListingMend> listing;
};

openFile* of(mspack_file* file) { return reinterpret_cast<openFile*>(file); }

int flagsFor(int mode) {
  switch (mode) {
    case MSPACK_SYS_OPEN_READ: return O_RDONLY;
    case MSPACK_SYS_OPEN_WRITE: return O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case MSPACK_SYS_OPEN_UPDATE: return O_RDWR | O_NOFOLLOW;
    case MSPACK_SYS_OPEN_APPEND: return O_WRONLY | O_APPEND | O_NOFOLLOW;
    default: return -1;
  }
}

mspack_file* openAt(mspack_system*, const char* name, int mode) {
  int flags = flagsFor(mode);
  if (flags < 0 || name == nullptr) return nullptr;
  int fd = ::open(name, flags | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  auto* file = new (std::nothrow) openFile;
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  file->fd = fd;
  if (mode == MSPACK_SYS_OPEN_READ) {
    std::array<std::uint8_t, kHeaderGuidsEnd> header{};
    ssize_t n = ::pread(fd, header.data(), header.size(), 0);
    file->mend = n > 0 && RepeatsFirstGuid(std::span(header.data(), static_cast<std::size_t>(n)));
    file->listing = FindFirstListingChunk(ReaderOf(fd));
  }
  return &file->base;
}

void closeFile(mspack_file* file) {
  if (file == nullptr) return;
  ::close(of(file)->fd);
  delete of(file);
}

int readFile(mspack_file* file, void* buffer, int bytes) {
  if (file == nullptr || buffer == nullptr || bytes < 0) return -1;
  int fd = of(file)->fd;
  off_t start = ::lseek(fd, 0, SEEK_CUR);
  auto* out = static_cast<std::uint8_t*>(buffer);
  int done = 0;
  while (done < bytes) {
    ssize_t n = ::read(fd, out + done, static_cast<std::size_t>(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  if (of(file)->mend && start >= 0) {
    MendSecondGuid(static_cast<std::uint64_t>(start), std::span(out, static_cast<std::size_t>(done)));
  }
  if (of(file)->listing && start >= 0) {
    MendFirstListingChunk(*of(file)->listing, static_cast<std::uint64_t>(start),
                          std::span(out, static_cast<std::size_t>(done)));
  }
  return done;
}

int writeFile(mspack_file* file, void* buffer, int bytes) {
  if (file == nullptr || buffer == nullptr || bytes < 0) return -1;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  int done = 0;
  while (done < bytes) {
    ssize_t n = ::write(of(file)->fd, in + done, static_cast<std::size_t>(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<int>(n);
  }
  return done;
}

int seekFile(mspack_file* file, off_t offset, int mode) {
  if (file == nullptr) return -1;
  int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
               : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
               : mode == MSPACK_SYS_SEEK_END ? SEEK_END
                                              : -1;
  if (whence < 0) return -1;
  return ::lseek(of(file)->fd, offset, whence) < 0 ? -1 : 0;
}

off_t tellFile(mspack_file* file) { return file == nullptr ? -1 : ::lseek(of(file)->fd, 0, SEEK_CUR); }

// The library's notes on odd files; the unpacker reports by its summary.
void dropMessage(mspack_file*, const char*, ...) {}

void* allocate(mspack_system*, std::size_t bytes) { return std::malloc(bytes); }
void release(void* ptr) { std::free(ptr); }
void copyBytes(void* src, void* dest, std::size_t bytes) { std::memmove(dest, src, bytes); }

}  // namespace

bool HasChmSignature(std::span<const std::uint8_t> header) {
  return header.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), header.begin());
}

bool RepeatsFirstGuid(std::span<const std::uint8_t> header) {
  if (header.size() < kHeaderGuidsEnd) return false;
  return HasChmSignature(header) &&
         std::equal(kFirstGuid.begin(), kFirstGuid.end(), header.begin() + kFirstGuidOffset) &&
         std::equal(kFirstGuid.begin(), kFirstGuid.end(), header.begin() + kSecondGuidOffset);
}

void MendSecondGuid(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  for (std::uint64_t i = 0; i < kSecondGuid.size(); ++i) {
    std::uint64_t at = kSecondGuidOffset + i;
    if (at >= offset && at - offset < bytes.size()) bytes[at - offset] = kSecondGuid[i];
  }
}

ReadAt ReaderOf(int fd) {
  return [fd](std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return ::pread(fd, out.data(), out.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(out.size());
  };
}

mspack_system* FileAccess() {
  static mspack_system access = {openAt,       closeFile, readFile, writeFile, seekFile, tellFile,
                                 dropMessage, allocate,  release,  copyBytes, nullptr};
  return &access;
}

}  // namespace chmUnpack
