#include "chm_unpack.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace chmUnpack {
namespace {

// Makes the directories of `rel` (all but its last component) under
// `target`, one at a time: an existing component must be a real directory.
bool makeParents(const std::string& target, const std::string& rel) {
  std::size_t pos = 0;
  while ((pos = rel.find('/', pos)) != std::string::npos) {
    std::string dir = target + "/" + rel.substr(0, pos);
    ++pos;
    if (::mkdir(dir.c_str(), 0700) == 0) continue;
    struct stat st;
    if (errno != EEXIST || ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

struct Decompressor {
  mschm_decompressor* d = mspack_create_chm_decompressor(nullptr);
  ~Decompressor() {
    if (d != nullptr) mspack_destroy_chm_decompressor(d);
  }
};

}  // namespace

std::optional<std::string> OutputName(std::string_view internal) {
  if (internal.starts_with("/#") || internal.starts_with("/$")) return std::nullopt;
  if (internal.starts_with("/")) internal.remove_prefix(1);
  if (internal.empty() || internal.starts_with("/") || internal.find("..") != std::string_view::npos ||
      internal.find('\0') != std::string_view::npos || internal.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  // Directory entries and empty components ("a//b") name no file.
  if (internal.ends_with("/") || internal.find("//") != std::string_view::npos) return std::nullopt;
  return std::string(internal);
}

bool Unpack(const std::string& chmPath, const std::string& target, std::size_t maxFiles, std::uint64_t maxBytes,
            Summary& summary) {
  Decompressor chmd;
  if (chmd.d == nullptr) return false;
  mschmd_header* chm = chmd.d->open(chmd.d, chmPath.c_str());
  if (chm == nullptr) return false;
  std::uint64_t bytes = 0;
  for (mschmd_file* file = chm->files; file != nullptr; file = file->next) {
    if (file->filename == nullptr) continue;
    auto rel = OutputName(file->filename);
    if (!rel) {
      if (file->filename[0] != '/' || (file->filename[1] != '#' && file->filename[1] != '$')) ++summary.refused;
      continue;
    }
    auto length = static_cast<std::uint64_t>(file->length < 0 ? 0 : file->length);
    if (summary.written >= maxFiles || length > maxBytes - bytes || !makeParents(target, *rel)) {
      ++summary.refused;
      continue;
    }
    std::string out = target + "/" + *rel;
    // Created here, exclusively and without following links, before the
    // library opens it by name for the data.
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      ++summary.refused;
      continue;
    }
    ::close(fd);
    if (chmd.d->extract(chmd.d, file, out.c_str()) != MSPACK_ERR_OK) {
      ::unlink(out.c_str());
      ++summary.refused;
      continue;
    }
    bytes += length;
    ++summary.written;
  }
  chmd.d->close(chmd.d, chm);
  return true;
}

}  // namespace chmUnpack
