// pdfmodel_trees FILE: prints the document model's outline and field trees
// (pdfmodel_trees.h).
#include <cstdio>
#include <string>

#include "pdfmodel_trees.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdfmodel_trees FILE\n");
    return 2;
  }
  auto dump = pdfmodeltrees::DumpFile(argv[1]);
  if (!dump.ok()) {
    std::fprintf(stderr, "pdfmodel_trees: %s\n", dump.error().Text().c_str());
    return 1;
  }
  std::fwrite(dump->data(), 1, dump->size(), stdout);
  return 0;
}
