// Prints the text of an ".xls" file, like xls2csv does, so that both are
// timed the same way: one process per conversion. With a repeat count it
// converts the file that many times in-process and prints the mean time per
// conversion in microseconds instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileText/xls2txt.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: xls_text_cli FILE.xls [REPEAT]\n");
    return 2;
  }
  std::string path = argv[1];
  if (argc == 3) {
    int repeat = std::max(1, std::atoi(argv[2]));
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < repeat; ++k) {
      if (!fileText::XlsText().ToText(path).ok()) return 1;
    }
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", spent.count() / repeat);
    return 0;
  }
  auto text = fileText::XlsText().ToText(path);
  if (!text.ok()) {
    std::fprintf(stderr, "%s\n", text.error().Text().c_str());
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}
