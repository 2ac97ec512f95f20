// The raw marks and paths of a PDF's pages as the extractor's
// interpretation makes them (before any layout), and their text form, for
// tests/tools/pdf_marks and the fixture tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"

namespace pdfmarks {

struct pageMarks {
  std::int64_t number = 0;
  std::string error;  // the page's failure; empty when it was interpreted
  paglex::extractor::PageTextResult result;
};

struct documentMarks {
  std::string error;  // the document could not be opened
  std::int64_t pageCount = 0;
  std::unique_ptr<paglex::extractor::DocumentCache> cache;  // the marks' fonts live here
  std::vector<pageMarks> pages;
};

// Opens the PDF (an encrypted one with the empty password) and interprets
// every page, or only `onlyPage` when it is above 0.
documentMarks ReadDocumentMarks(const std::string& pdf, std::int64_t onlyPage = 0);

// One line per page, per mark and per path section:
//   page N mediabox [llx lly urx ury] marks M stroked S filled F
//   mark orient=O origin=(x,y) box=[...] device=[...] size=S text="..." original="..."
//   stroked color={...} [x,y x,y ...] closed [...] ...
// and "page N: error: TEXT" for a page that failed.
std::string FormatDocumentMarks(const documentMarks& doc);

}  // namespace pdfmarks
