// The CHM unpacker on the input written to a file: whatever it writes must
// stay inside the target directory, which is emptied after every run.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chm_unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/vostrel-chm-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl) != nullptr ? tmpl : "/tmp");
  }();
  const std::string input = dir + "/input.chm";
  const std::string target = dir + "/out";
  std::FILE* f = std::fopen(input.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::filesystem::create_directory(target);
  chmUnpack::Summary summary;
  (void)chmUnpack::Unpack(input, target, 64, 1 << 22, summary);
  // Only the input and the target may exist in the directory.
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.path() != input && e.path() != target;
  if (entries != 0) std::abort();
  std::filesystem::remove_all(target);
  return 0;
}
