// pdfobj_dump FILE: prints the parser's view of a PDF file (pdfobj_dump.h).
#include <cstdio>
#include <string>

#include "pdfobj_dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdfobj_dump FILE\n");
    return 2;
  }
  auto dump = pdfobjdump::DumpFile(argv[1]);
  if (!dump.ok()) {
    std::fprintf(stderr, "pdfobj_dump: %s\n", dump.error().Text().c_str());
    return 1;
  }
  std::fwrite(dump->data(), 1, dump->size(), stdout);
  return 0;
}
