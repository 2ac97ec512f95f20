// ZipText on the input written to a file: members go to temporary files in a
// private directory, which must be empty again after every run.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/base_config.h"
#include "fileText/zip2txt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/vostrel-zip-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl) != nullptr ? tmpl : "/tmp");
  }();
  const std::string input = dir + "/input.zip";
  std::FILE* f = std::fopen(input.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  config::BaseConfig cfg;
  cfg.TempPath = dir + "/members/";
  std::filesystem::create_directories(cfg.TempPath);
  cfg.MaxSizeOfFileText = 1 << 20;
  cfg.ZipItemsCount = 8;
  (void)fileText::ZipText(cfg).ToText(input);
  if (!std::filesystem::is_empty(cfg.TempPath)) std::abort();  // a member file was left behind
  return 0;
}
