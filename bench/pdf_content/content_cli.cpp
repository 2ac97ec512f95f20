// Parses a file of page content, as a peer tool would process it: one
// process per run. "--write FILE MB" writes the synthetic content instead.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "paglex/contentstream/parser.h"
#include "synthetic_content.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") {
    std::string text = pdfcontentbench::SyntheticContent(static_cast<std::size_t>(std::atol(argv[3])) << 20);
    std::ofstream(argv[2], std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdf_content_cli CONTENT | --write FILE MB\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  paglex::contentstream::ContentStreamOperations ops;
  paglex::contentstream::ContentStreamParser parser(text);
  auto st = parser.Parse(ops);
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Text().c_str());
    return 1;
  }
  std::printf("%zu operations\n", ops.size());
  return 0;
}
