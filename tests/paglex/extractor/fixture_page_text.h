// The text of a PDF fixture's first page through the page extractor, and a
// fixture's expected text, for the layout tests over hand-placed pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/model/reader.h"

namespace paglex::extractor::testing {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A line saying what failed in place of the text, so that a comparison
// with the expected text shows it.
inline std::string firstPageText(const std::string& path) {
  auto file = core::FileSource::Open(path);
  if (!file.ok()) return "cannot open " + path;
  auto reader = model::PdfReader::NewPdfReader(file->get());
  if (!reader.ok()) return "cannot read " + path;
  auto page = (*reader)->GetPage(1);
  if (!page.ok()) return "no page in " + path;
  DocumentCache cache;
  auto extractor = Extractor::New(**page, cache);
  if (!extractor.ok()) return "no extractor for " + path;
  auto text = (*extractor)->ExtractText();
  return text.ok() ? *text : "no text in " + path;
}

// The words of a text in order, page marks ("----------Page1----------")
// left out.
inline std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) {
    if (w.rfind("----------Page", 0) != 0) out.push_back(w);
  }
  return out;
}

// What is wrong with the first page's text of the PDF at `pdf`, or "" when
// nothing is: every line of the text at `expected` (a table row, a
// paragraph's line, or a whole paragraph) stands as one run of words in the
// page's words, each after the line above.
inline std::string lineRunFault(const std::string& pdf, const std::string& expected) {
  const std::string text = firstPageText(pdf);
  const std::vector<std::string> got = wordsOf(text);
  std::size_t from = 0;
  std::istringstream lines(readFile(expected));
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> run = wordsOf(line);
    if (run.empty()) continue;
    const auto at = std::search(got.begin() + static_cast<std::ptrdiff_t>(from), got.end(), run.begin(), run.end());
    if (at == got.end()) return "\"" + line + "\" is not read as one run after the line above in:\n" + text;
    from = static_cast<std::size_t>(at - got.begin()) + run.size();
  }
  return "";
}

}  // namespace paglex::extractor::testing
