// pdf_marks FILE [PAGE]: the raw text marks and painted paths of each page
// (or of one page), as the extractor's interpretation makes them, before
// any layout (the line forms are in pdf_marks_dump.h). Exits 1 when the
// document or a page fails, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pdf_marks_dump.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: pdf_marks FILE [PAGE]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pdf_marks: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  long long only = 0;
  if (argc == 3) {
    only = std::atoll(argv[2]);
    if (only < 1) {
      std::fprintf(stderr, "pdf_marks: no page %s\n", argv[2]);
      return 2;
    }
  }
  pdfmarks::documentMarks doc = pdfmarks::ReadDocumentMarks(ss.str(), only);
  if (!doc.error.empty()) {
    std::fprintf(stderr, "pdf_marks: %s\n", doc.error.c_str());
    return 1;
  }
  if (only > doc.pageCount) {
    std::fprintf(stderr, "pdf_marks: no page %lld (the document has %lld)\n", only,
                 static_cast<long long>(doc.pageCount));
    return 2;
  }
  std::fputs(pdfmarks::FormatDocumentMarks(doc).c_str(), stdout);
  for (const auto& page : doc.pages) {
    if (!page.error.empty()) return 1;
  }
  return 0;
}
