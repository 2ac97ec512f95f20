#include "chm_unpack.h"

#include "chm_directory.h"
#include "chm_file_access.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <vector>

#include "common/limits.h"

namespace chmUnpack {
namespace {

// Makes the directories of `rel` (all but its last component) under
// `target`, one at a time: an existing component must be a real directory.
// `made` receives the directories made here, outermost first.
bool makeParents(const std::string& target, const std::string& rel, std::vector<std::string>& made) {
  std::size_t pos = 0;
  while ((pos = rel.find('/', pos)) != std::string::npos) {
    std::string dir = target + "/" + rel.substr(0, pos);
    ++pos;
    if (::mkdir(dir.c_str(), 0700) == 0) {
      made.push_back(std::move(dir));
      continue;
    }
    struct stat st;
    if (errno != EEXIST || ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

// Removes the directories makeParents made for a file that was not written,
// innermost first; one that holds something stays.
void removeMade(std::vector<std::string>& made) {
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
  made.clear();
}

// Why a file did not open as a CHM: a file without the CHM signature (or one
// that cannot be read at all) is none; one with it is damaged.
Outcome whyNotOpened(const std::string& chmPath, int libraryError) {
  if (libraryError == MSPACK_ERR_SIGNATURE || libraryError == MSPACK_ERR_OPEN) return Outcome::NotChm;
  std::uint8_t head[4] = {};
  ssize_t n = -1;
  if (int fd = ::open(chmPath.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
  }
  return n > 0 && HasChmSignature(std::span(head, static_cast<std::size_t>(n))) ? Outcome::Damaged : Outcome::NotChm;
}

// Whether a component of the relative name `rel` is "..": a name such as
// "a..b.htm" or "..hidden.htm" climbs nowhere.
bool climbs(std::string_view rel) {
  for (std::size_t start = 0;;) {
    std::size_t end = rel.find('/', start);
    if (rel.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// Counts in `summary` what of the directory the library passed over; the
// library tells nothing of it, or only in messages. Returns the files it
// listed from past a chunk's free-space mark, each with how often.
std::map<ListedEntry, std::size_t> surveyDirectory(const std::string& chmPath, const mschmd_header& chm,
                                                   Summary& summary) {
  std::map<ListedEntry, std::size_t> pastMark;
  int fd = ::open(chmPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return pastMark;
  DirectorySkips skips =
      SurveyListing(ReaderOf(fd), {static_cast<std::uint64_t>(chm.dir_offset < 0 ? 0 : chm.dir_offset), chm.chunk_size,
                                   chm.num_chunks, chm.first_pmgl, chm.last_pmgl, chm.index_root});
  ::close(fd);
  summary.skippedChunks = skips.chunks;
  summary.skippedEntries = skips.entries;
  summary.pastMarkEntries = skips.pastMark.size();
  for (ListedEntry& e : skips.pastMark) ++pastMark[std::move(e)];
  return pastMark;
}

// Whether `file` is one the library listed from past a chunk's mark; each
// such listing is taken once. A true entry that the bytes there copy gives
// the same file, so which of the two is taken does not matter.
bool takePastMark(std::map<ListedEntry, std::size_t>& pastMark, const mschmd_file& file) {
  if (pastMark.empty()) return false;
  ListedEntry key{file.filename, file.section != nullptr ? file.section->id : 0,
                  static_cast<std::uint64_t>(file.offset), static_cast<std::uint64_t>(file.length)};
  auto it = pastMark.find(key);
  if (it == pastMark.end()) return false;
  if (--it->second == 0) pastMark.erase(it);
  return true;
}

struct Decompressor {
  mschm_decompressor* d = mspack_create_chm_decompressor(FileAccess());
  ~Decompressor() {
    if (d != nullptr) mspack_destroy_chm_decompressor(d);
  }
};

}  // namespace

std::optional<std::string> OutputName(std::string_view internal) {
  if (internal.starts_with("/#") || internal.starts_with("/$")) return std::nullopt;
  if (internal.starts_with("/")) internal.remove_prefix(1);
  if (internal.empty() || internal.starts_with("/") || climbs(internal) ||
      internal.find('\0') != std::string_view::npos || internal.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  // Directory entries and empty components ("a//b") name no file.
  if (internal.ends_with("/") || internal.find("//") != std::string_view::npos) return std::nullopt;
  // Refused before any folder is made: each folder costs a walk down the
  // path so far.
  auto folders = static_cast<std::size_t>(std::count(internal.begin(), internal.end(), '/'));
  if (folders >= common::limits::kMaxChmNameComponents) return std::nullopt;
  return std::string(internal);
}

Outcome Unpack(const std::string& chmPath, const std::string& target, std::size_t maxFiles, std::uint64_t maxBytes,
               Summary& summary) {
  Decompressor chmd;
  if (chmd.d == nullptr) return Outcome::NotChm;
  mschmd_header* chm = chmd.d->open(chmd.d, chmPath.c_str());
  if (chm == nullptr) return whyNotOpened(chmPath, chmd.d->last_error(chmd.d));
  // Every CHM lists its system files: a directory without a single entry
  // is one the library could not read.
  if (chm->files == nullptr && chm->sysfiles == nullptr) {
    chmd.d->close(chmd.d, chm);
    return Outcome::Damaged;
  }
  std::map<ListedEntry, std::size_t> pastMark = surveyDirectory(chmPath, *chm, summary);
  std::uint64_t bytes = 0;
  std::vector<std::string> made;
  for (mschmd_file* file = chm->files; file != nullptr; file = file->next) {
    if (file->filename == nullptr || takePastMark(pastMark, *file)) continue;
    auto rel = OutputName(file->filename);
    if (!rel) {
      if (file->filename[0] != '/' || (file->filename[1] != '#' && file->filename[1] != '$')) ++summary.refused;
      continue;
    }
    auto length = static_cast<std::uint64_t>(file->length < 0 ? 0 : file->length);
    if (summary.written >= maxFiles || length > maxBytes - bytes) {
      ++summary.refused;
      continue;
    }
    made.clear();
    std::string out = target + "/" + *rel;
    if (!makeParents(target, *rel, made)) {
      removeMade(made);
      ++summary.refused;
      continue;
    }
    // Created here, exclusively and without following links, before the
    // library opens it by name for the data.
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      removeMade(made);
      ++summary.refused;
      continue;
    }
    ::close(fd);
    if (chmd.d->extract(chmd.d, file, out.c_str()) != MSPACK_ERR_OK) {
      ::unlink(out.c_str());
      removeMade(made);
      ++summary.refused;
      ++summary.damaged;
      continue;
    }
    bytes += length;
    ++summary.written;
  }
  chmd.d->close(chmd.d, chm);
  return Outcome::Unpacked;
}

}  // namespace chmUnpack
