// The CHM unpacker behind vostrel-chm-unpack: the internal files of a CHM
// written under a target directory with libmspack (through the file access
// of chm_file_access.h). Only regular files and directories are made, never
// outside the target, within count and byte caps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chmUnpack {

// The relative path an internal name is written to, or nothing when the
// file is not written: system files ("/#...", "/$..."), and names that after
// losing their one leading "/" are empty, still absolute, hold a ".."
// component, a NUL or a backslash, or have more than kMaxChmNameComponents components.
std::optional<std::string> OutputName(std::string_view internal);

struct Summary {
  std::size_t written = 0;
  std::size_t refused = 0;  // by name, by a cap or by a failed write
  std::size_t damaged = 0;  // of those refused, files whose data failed to unpack (no folder
                            // made for them is left behind)
  // What of a damaged directory the library passed over (chm_directory.h):
  // files that were never offered to be written.
  std::size_t skippedChunks = 0;
  std::size_t skippedEntries = 0;
  // Files the library listed from past a chunk's free-space mark, where the
  // chunk has no entries: none is written (nor counted as refused).
  std::size_t pastMarkEntries = 0;

  // Whether part of the CHM could not be read: its directory or the data
  // of some of its files.
  bool PartlyDamaged() const { return damaged > 0 || skippedChunks > 0 || skippedEntries > 0; }
};

enum class Outcome {
  Unpacked,  // the file opened as a CHM; the summary tells what was written
  NotChm,    // no CHM header, or the file cannot be read at all
  Damaged,   // a CHM header, but its directory cannot be read or lists no entry at all
};

// Unpacks `chmPath` under the existing directory `target`.
Outcome Unpack(const std::string& chmPath, const std::string& target, std::size_t maxFiles, std::uint64_t maxBytes,
            Summary& summary);

}  // namespace chmUnpack
