// pdf_marks FILE [PAGE]: the raw text marks and painted paths of each page
// (or of one page), as the extractor's interpretation makes them, before
// any layout. One line per page, per mark and per path section:
//   page N mediabox [llx lly urx ury] marks M stroked S filled F
//   mark orient=O origin=(x,y) box=[...] device=[...] size=S text="..." original="..."
//   stroked color={...} [x,y x,y ...] closed [..] ...
// A page that fails gives "page N: error: TEXT". Encrypted files are opened
// with the empty password.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/quote.h"
#include "paglex/core/byte_source.h"
#include "paglex/extractor/document_cache.h"
#include "paglex/extractor/extractor.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"

namespace ex = paglex::extractor;
using paglex::model::PdfReader;

namespace {

std::string rect(const paglex::model::PdfRectangle& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "[%.2f %.2f %.2f %.2f]", r.Llx, r.Lly, r.Urx, r.Ury);
  return buf;
}

void printPaths(const char* what, const std::vector<ex::pathSection>& paths) {
  for (const ex::pathSection& section : paths) {
    std::string line = std::string(what) + " color=" + section.color.String();
    for (const ex::subpathPtr& sp : section.subpaths) {
      line += " [";
      for (std::size_t i = 0; i < sp->points.size(); ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%.2f,%.2f", i == 0 ? "" : " ", sp->points[i].X, sp->points[i].Y);
        line += buf;
      }
      line += sp->closed ? "] closed" : "]";
    }
    std::printf("%s\n", line.c_str());
  }
}

int dumpPage(const PdfReader& reader, std::int64_t n, ex::DocumentCache& cache) {
  auto page = reader.GetPage(n);
  if (!page.ok()) {
    std::printf("page %lld: error: %s\n", static_cast<long long>(n), page.error().Text().c_str());
    return 1;
  }
  auto extractor = ex::Extractor::New(**page, cache);
  if (!extractor.ok()) {
    std::printf("page %lld: error: %s\n", static_cast<long long>(n), extractor.error().Text().c_str());
    return 1;
  }
  auto contents = (*page)->GetAllContentStreams();
  auto result = contents.ok() ? (*extractor)->extractPageText(*contents, (*page)->Resources.get(),
                                                              paglex::internal::transform::Matrix(), 0)
                              : common::Result<ex::PageTextResult>(contents.error());
  if (!result.ok()) {
    std::printf("page %lld: error: %s\n", static_cast<long long>(n), result.error().Text().c_str());
    return 1;
  }
  const ex::PageText& text = result->pageText;
  std::printf("page %lld mediabox %s marks %zu stroked %zu filled %zu\n", static_cast<long long>(n),
              rect(text.pageBox).c_str(), text.rawMarks.size(), text.strokedPaths.size(), text.filledPaths.size());
  for (const ex::textMark& m : text.rawMarks) {
    std::printf("mark orient=%d origin=(%.2f,%.2f) box=%s device=%s size=%.2f text=%s original=%s\n", m.orient,
                m.trm.Tx(), m.trm.Ty(), rect(m.bbox()).c_str(), rect(m.deviceBBox).c_str(), m.fontsize,
                common::Quote(m.text).c_str(), common::Quote(m.original).c_str());
  }
  printPaths("stroked", text.strokedPaths);
  printPaths("filled", text.filledPaths);
  return 0;
}

}  // namespace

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
  const std::string data = ss.str();
  paglex::core::MemorySource source{std::string_view(data)};
  auto opened = PdfReader::NewPdfReader(&source);
  if (!opened.ok()) {
    std::fprintf(stderr, "pdf_marks: %s\n", opened.error().Text().c_str());
    return 1;
  }
  PdfReader& reader = **opened;
  if (auto encrypted = reader.IsEncrypted(); encrypted.ok() && *encrypted) {
    auto ok = reader.Decrypt("");
    if (!ok.ok() || !*ok) {
      std::fprintf(stderr, "pdf_marks: %s\n", ok.ok() ? "wrong password" : ok.error().Text().c_str());
      return 1;
    }
  }
  auto pages = reader.GetNumPages();
  if (!pages.ok()) {
    std::fprintf(stderr, "pdf_marks: %s\n", pages.error().Text().c_str());
    return 1;
  }
  ex::DocumentCache cache;
  int failed = 0;
  if (argc == 3) {
    long long n = std::atoll(argv[2]);
    if (n < 1 || n > *pages) {
      std::fprintf(stderr, "pdf_marks: no page %s (the document has %lld)\n", argv[2],
                   static_cast<long long>(*pages));
      return 2;
    }
    failed = dumpPage(reader, n, cache);
  } else {
    for (std::int64_t n = 1; n <= *pages; ++n) failed |= dumpPage(reader, n, cache);
  }
  return failed;
}
