// pdf_marks_rate [FILE]: interprets every page of FILE (raw marks only, no
// layout) and prints pages, marks and marks per second; then does the same
// for 1,000 generated pages that cycle 11 standard fonts and reports how
// many fonts the document cache built.
#include <chrono>
#include <cstdio>
#include <string>

#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"

using namespace paglex;

namespace {

// Interprets whole documents page by page and reports how many marks per second come out. main
// runs interpretAll on a file and then on a PDF assembled in memory, and passes each resulting
// tally to report. A page that fails in any step is counted and skipped, so one bad page does not
// end the run. One font cache serves all pages of a document, and its build count shows how well
// fonts are reused between pages.
struct tally {
  std::int64_t pages = 0, failed = 0;
  std::uint64_t marks = 0;
  double seconds = 0;
  std::size_t fontsBuilt = 0;
};

// If the document cannot be opened, the error is printed and an all-zero tally comes back.
// Otherwise pages includes the failed ones.
tally interpretAll(core::ByteSource* source) {
  tally t;
  auto opened = model::PdfReader::NewPdfReader(source);
  if (!opened.ok()) {
    std::fprintf(stderr, "open: %s\n", opened.error().Text().c_str());
    return t;
  }
  auto& reader = **opened;
  // Tries the empty password, with which many encrypted files open. The result is ignored, since
  // pages that stay unreadable are counted as failed below.
  if (auto encrypted = reader.IsEncrypted(); encrypted.ok() && *encrypted) (void)reader.Decrypt("");
  // Lives outside the page loop so that fonts built for one page can serve the next; a cache per
  // page would make fontsBuilt meaningless.
  extractor::DocumentCache cache;
  // Opening and decrypting are not timed, but page lookup and reading of the content streams are.
  const auto start = std::chrono::steady_clock::now();
  t.pages = reader.GetNumPages().value_or(0);
  for (std::int64_t n = 1; n <= t.pages; ++n) {
    auto page = reader.GetPage(n);
    if (!page.ok()) {
      ++t.failed;
      continue;
    }
    auto ex = extractor::Extractor::New(**page, cache);
    auto text = (*page)->GetAllContentStreams();
    if (!ex.ok() || !text.ok()) {
      ++t.failed;
      continue;
    }
    auto r = (*ex)->extractPageText(*text, (*page)->Resources.get(), internal::transform::Matrix(), 0);
    if (!r.ok()) {
      ++t.failed;
      continue;
    }
    t.marks += r->pageText.rawMarks.size();
  }
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.fontsBuilt = cache.fontsBuilt();
  return t;
}

void report(const char* what, const tally& t) {
  // The rate falls back to 0 when no time was recorded, as after a failed open, to avoid dividing
  // by zero.
  std::printf("%s: %lld pages (%lld failed), %llu marks, %.3f s, %.0f marks/s, %zu fonts built\n", what,
              static_cast<long long>(t.pages), static_cast<long long>(t.failed),
              static_cast<unsigned long long>(t.marks), t.seconds, t.seconds > 0 ? t.marks / t.seconds : 0.0,
              t.fontsBuilt);
}

// 1,000 pages sharing one Resources object with 11 fonts; page i shows a
// line in each font, starting with font i mod 11.
std::string elevenFontDocument() {
  static const char* kFonts[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Times-Roman", "Times-Bold",
                                 "Times-Italic", "Courier", "Courier-Bold", "Courier-Oblique", "Symbol",
                                 "Helvetica-BoldOblique"};
  const int pages = 1000;
  std::string pdf = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  // Appends one object and notes the byte offset where it starts, for the xref table. Objects can
  // be written in any order. No object starts at offset 0, because the header comes first, so 0
  // can mark an unused number.
  auto obj = [&](int n, const std::string& body) {
    if (static_cast<std::size_t>(n) >= offsets.size()) offsets.resize(n + 1, 0);
    offsets[n] = pdf.size();
    pdf += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
  };
  std::string kids, fonts;
  for (int i = 0; i < 11; ++i) {
    obj(10 + i, "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(kFonts[i]) + " >>");
    fonts += "/F" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
  }
  obj(3, "<< /Font << " + fonts + ">> >>");
  for (int p = 0; p < pages; ++p) {
    std::string content = "BT 12 TL 72 720 Td ";
    for (int k = 0; k < 11; ++k) {
      // Page 0 starts with F0 and page 12 with F1, so each page uses the 11 fonts in rotated
      // order. The ' operator moves down by the 12 units set with TL and shows the string.
      content += "/F" + std::to_string((p + k) % 11) + " 10 Tf (The quick brown fox jumps over the lazy dog) ' ";
    }
    content += "ET";
    // Pages take even numbers from 100 and their contents the odd number after: page index 999 is
    // object 2098 with contents 2099. This stays clear of fonts 10 to 20.
    const int page = 100 + 2 * p;
    obj(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 3 0 R /Contents " +
                  std::to_string(page + 1) + " 0 R >>");
    obj(page + 1, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    kids += std::to_string(page) + " 0 R ";
  }
  // Written after the loop because the Kids list is complete only then.
  obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size()) + "\n";
  for (std::size_t n = 0; n < offsets.size(); ++n) {
    char line[32];
    // An xref entry must be exactly 20 bytes, which is why a space precedes the newline. Unused
    // numbers, including 0, get the free-entry text, which has no conversion and ignores the
    // argument.
    std::snprintf(line, sizeof line, offsets[n] ? "%010zu 00000 n \n" : "0000000000 65535 f \n", offsets[n]);
    pdf += line;
  }
  // Size is one more than the highest object number, here 2100, which is the length of offsets
  // because index 0 counts.
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size()) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "/usr/share/R/doc/manual/fullrefman.pdf";
  if (auto file = core::FileSource::Open(path); file.ok()) {
    report(path, interpretAll(file->get()));
  } else {
    // A missing file is not an error: the generated document is still measured and the exit code
    // stays 0.
    std::printf("%s: %s (skipped)\n", path, file.error().Text().c_str());
  }
  const std::string generated = elevenFontDocument();
  // The source is built on a view, so the string has to be a named local that outlives the call.
  core::MemorySource source{std::string_view(generated)};
  report("11 fonts over 1000 pages", interpretAll(&source));
  return 0;
}
