// vostrel-chm-unpack -decompile TARGET_DIR FILE.chm
// Writes the internal files of a CHM under TARGET_DIR (which must exist).
// Exit status: 0 unpacked, 1 not a CHM file, 2 wrong arguments, 3 a damaged
// CHM: its directory cannot be read or lists nothing, or part of it, or the
// data of some of its files (the others are written). The CHM reader names
// the reason by the status when no page was unpacked, and tells of a CHM
// read in part otherwise.
#include <cstdio>
#include <cstring>

#include "chm_unpack.h"
#include "common/limits.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], "-decompile") != 0) {
    std::fputs("usage: vostrel-chm-unpack -decompile TARGET_DIR FILE.chm\n", stderr);
    return 2;
  }
  chmUnpack::Summary summary;
  switch (chmUnpack::Unpack(argv[3], argv[2], common::limits::kMaxChmFiles, common::limits::kMaxChmBytes, summary)) {
    case chmUnpack::Outcome::NotChm:
      std::fprintf(stderr, "%s: not a CHM file\n", argv[3]);
      return 1;
    case chmUnpack::Outcome::Damaged:
      std::fprintf(stderr, "%s: damaged CHM\n", argv[3]);
      return 3;
    case chmUnpack::Outcome::Unpacked:
      break;
  }
  std::printf("%zu files written, %zu left out\n", summary.written, summary.refused);
  // One line, so that the CHM reader's note of it stays whole. A chunk that
  // counts past its entries is among the chunks counted.
  if (summary.skippedChunks > 0 || summary.skippedEntries > 0) {
    std::fprintf(stderr, "%s: damaged CHM directory, passed over: listing chunks %zu, entries %zu", argv[3],
                 summary.skippedChunks, summary.skippedEntries);
    if (summary.pastMarkEntries > 0) std::fprintf(stderr, ", names past a chunk's entries %zu", summary.pastMarkEntries);
    std::fputc('\n', stderr);
  }
  if (summary.damaged > 0) std::fprintf(stderr, "%s: damaged CHM, files unreadable: %zu\n", argv[3], summary.damaged);
  return summary.PartlyDamaged() ? 3 : 0;
}
