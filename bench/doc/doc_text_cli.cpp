// Prints the text of a ".doc" or ".ppt" file, like the peer tools do, so
// that all of them are timed the same way: one process per conversion.
// With a repeat count it converts the file that many times in-process and
// prints the mean time per conversion in microseconds instead.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "fileText/doc2txt.h"
#include "fileText/ppt2txt.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: doc_text_cli FILE.doc|FILE.ppt [REPEAT]\n");
    return 2;
  }
  std::string path = argv[1];
  bool ppt = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ppt") == 0;
  auto convert = [&] { return ppt ? fileText::PptReader().ToText(path) : fileText::DocText().ToText(path); };
  if (argc == 3) {
    int repeat = std::max(1, std::atoi(argv[2]));
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < repeat; ++k) {
      if (!convert().ok()) return 1;
    }
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", spent.count() / repeat);
    return 0;
  }
  auto text = convert();
  if (!text.ok()) {
    std::fprintf(stderr, "%s\n", text.error().Text().c_str());
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}
