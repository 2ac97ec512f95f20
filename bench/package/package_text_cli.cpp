// Prints the text of a Word or Excel package, one process per conversion
// like the peer, so that both are timed the same way. With "--peak" it
// prints the process's peak resident memory in KiB instead (VmHWM, which
// starts afresh at exec, unlike the rusage figure a parent sees).
#include <cstdio>
#include <fstream>
#include <string>

#include "fileText/docx2txt.h"
#include "fileText/xlsx2txt.h"

int main(int argc, char** argv) {
  bool peak = argc == 3 && std::string(argv[2]) == "--peak";
  if (argc != 2 && !peak) {
    std::fprintf(stderr, "usage: package_text_cli FILE.docx|FILE.xlsx [--peak]\n");
    return 2;
  }
  std::string path = argv[1];
  constexpr std::uint64_t kCap = 209715200;  // the default maximum size
  bool xlsx = path.size() >= 5 && path.compare(path.size() - 5, 5, ".xlsx") == 0;
  auto text = xlsx ? fileText::XlsxText(kCap).ToText(path) : fileText::DocxText(".docx", kCap).ToText(path);
  if (!text.ok()) {
    std::fprintf(stderr, "%s\n", text.error().Text().c_str());
    return 1;
  }
  if (peak) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) std::printf("%ld\n", std::stol(line.substr(6)));
    }
    return 0;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}
