// Reading and printing the raw marks of a PDF's pages.
#include "pdf_marks_dump.h"

#include <cstdio>

#include "common/quote.h"
#include "paglex/core/byte_source.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"

namespace pdfmarks {

namespace ex = paglex::extractor;
using paglex::model::PdfReader;

namespace {

std::string rect(const paglex::model::PdfRectangle& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "[%.2f %.2f %.2f %.2f]", r.Llx, r.Lly, r.Urx, r.Ury);
  return buf;
}

// Writes one line per section, with its subpaths one after another on it. A closed subpath through
// (0,0) and (10,5) comes out as " [0.00,0.00 10.00,5.00] closed".
void formatPaths(std::string& out, const char* what, const std::vector<ex::pathSection>& paths) {
  for (const ex::pathSection& section : paths) {
    out += std::string(what) + " color=" + section.color.String();
    for (const ex::subpathPtr& sp : section.subpaths) {
      out += " [";
      for (std::size_t i = 0; i < sp->points.size(); ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%.2f,%.2f", i == 0 ? "" : " ", sp->points[i].X, sp->points[i].Y);
        out += buf;
      }
      out += sp->closed ? "] closed" : "]";
    }
    out += "\n";
  }
}

// Runs one page through its stages and stops at the first that fails, keeping the error text and
// leaving result as constructed. The number is set before anything can fail, so that the error
// line can name the page.
pageMarks readPage(const PdfReader& reader, std::int64_t n, ex::DocumentCache& cache) {
  pageMarks out;
  out.number = n;
  auto page = reader.GetPage(n);
  if (!page.ok()) {
    out.error = page.error().Text();
    return out;
  }
  auto extractor = ex::Extractor::New(**page, cache);
  if (!extractor.ok()) {
    out.error = extractor.error().Text();
    return out;
  }
  auto contents = (*page)->GetAllContentStreams();
  if (!contents.ok()) {
    out.error = contents.error().Text();
    return out;
  }
  auto result = (*extractor)->extractPageText(*contents, (*page)->Resources.get(),
                                              paglex::internal::transform::Matrix(), 0);
  if (!result.ok()) {
    out.error = result.error().Text();
    return out;
  }
  out.result = std::move(*result);
  return out;
}

}  // namespace

documentMarks ReadDocumentMarks(const std::string& pdf, std::int64_t onlyPage) {
  documentMarks doc;
  // The source is built on a view of pdf, so the caller's string has to stay unchanged while the
  // pages are read.
  paglex::core::MemorySource source{std::string_view(pdf)};
  auto opened = PdfReader::NewPdfReader(&source);
  if (!opened.ok()) {
    doc.error = opened.error().Text();
    return doc;
  }
  PdfReader& reader = **opened;
  if (auto encrypted = reader.IsEncrypted(); encrypted.ok() && *encrypted) {
    auto ok = reader.Decrypt("");
    // Two outcomes end here: Decrypt itself failing, which keeps its own error text, and Decrypt
    // answering false, which is reported as a wrong password.
    if (!ok.ok() || !*ok) {
      doc.error = ok.ok() ? "wrong password" : ok.error().Text();
      return doc;
    }
  }
  auto pages = reader.GetNumPages();
  if (!pages.ok()) {
    doc.error = pages.error().Text();
    return doc;
  }
  doc.pageCount = *pages;
  // One cache serves all pages. It is on the heap, so its address stays the same when doc is
  // moved, and it is declared before pages in documentMarks, so it is destroyed after the marks
  // that depend on it.
  doc.cache = std::make_unique<ex::DocumentCache>();
  for (std::int64_t n = 1; n <= *pages; ++n) {
    // With onlyPage 3 in a document of 5, just page 3 is read while pageCount stays 5. A number
    // above the count leaves pages empty without an error, so the caller has to compare it with
    // pageCount.
    if (onlyPage > 0 && n != onlyPage) continue;
    // A page that fails is still added, with its error set, and the loop goes on to the next.
    doc.pages.push_back(readPage(reader, n, *doc.cache));
  }
  return doc;
}

// Prints the pages only. doc.error does not appear in the output, so callers must check it
// themselves.
std::string FormatDocumentMarks(const documentMarks& doc) {
  std::string out;
  for (const pageMarks& page : doc.pages) {
    if (!page.error.empty()) {
      out += "page " + std::to_string(page.number) + ": error: " + page.error + "\n";
      continue;
    }
    const ex::PageText& text = page.result.pageText;
    char head[256];
    std::snprintf(head, sizeof head, "page %lld mediabox %s marks %zu stroked %zu filled %zu\n",
                  static_cast<long long>(page.number), rect(text.pageBox).c_str(), text.rawMarks.size(),
                  text.strokedPaths.size(), text.filledPaths.size());
    out += head;
    for (const ex::textMark& m : text.rawMarks) {
      char buf[512];
      // The temporary strings from rect live until the end of this statement, which is long enough
      // for snprintf to read them.
      std::snprintf(buf, sizeof buf, "mark orient=%d origin=(%.2f,%.2f) box=%s device=%s size=%.2f text=", m.orient,
                    m.origin.X, m.origin.Y, rect(m.bbox()).c_str(), rect(m.deviceBBox).c_str(), m.fontsize);
      out += buf;
      // The texts are appended outside buf because their length has no bound, and snprintf would
      // cut them off at the buffer's size.
      out += common::Quote(m.text) + " original=" + common::Quote(m.original) + "\n";
    }
    formatPaths(out, "stroked", text.strokedPaths);
    formatPaths(out, "filled", text.filledPaths);
  }
  return out;
}

}  // namespace pdfmarks
