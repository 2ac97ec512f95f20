// vostrel-chm-unpack -decompile TARGET_DIR FILE.chm
// Writes the internal files of a CHM under TARGET_DIR (which must exist).
// Exit status: 0 unpacked, 1 not a CHM file, 2 wrong arguments.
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
  if (!chmUnpack::Unpack(argv[3], argv[2], common::limits::kMaxChmFiles, common::limits::kMaxChmBytes, summary)) {
    std::fprintf(stderr, "%s: not a CHM file\n", argv[3]);
    return 1;
  }
  std::printf("%zu files written, %zu left out\n", summary.written, summary.refused);
  return 0;
}
