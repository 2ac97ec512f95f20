// The text of a PDF fixture's first page through the page extractor, and a
// fixture's expected text, for the layout tests over hand-placed pages.
#pragma once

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

}  // namespace paglex::extractor::testing
