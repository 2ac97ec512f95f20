// The page extractor: interprets a page's content (and the forms it draws)
// into raw marks and paths, and reads the page's text from their views.
#pragma once

#include <memory>
#include <string>

#include "common/result.h"
#include "paglex/extractor/interpret/page_text.h"
#include "paglex/internal/transform/matrix.h"
#include "paglex/model/rectangle.h"

namespace paglex::model {
class PdfPage;
class PdfPageResources;
}  // namespace paglex::model

namespace paglex::extractor {

// Work shared by the pages of one document: fonts built once per font
// object, parsed form content. Owned by whoever converts the document and
// outliving every page Extractor made with it.
class DocumentCache;
struct pageInterpretation;

class Extractor {
 public:
  // The extractor of one page; fails with "extractor requires mediaBox. "
  // followed by the model's text when the page has no usable media box.
  static common::Result<std::unique_ptr<Extractor>> New(const model::PdfPage& page, DocumentCache& cache);
  ~Extractor();

  // Interprets the page and computes its views.
  common::Result<PageTextResult> ExtractPageText();
  // The text view alone: the mark and table views are not built.
  common::Result<std::string> ExtractText();

  // After an extraction: the operations passed over for a fault and the
  // first of them ("3 operations passed over, the first: Tf: font not in
  // resources"); empty when there were none.
  std::string FaultSummary() const;

  // Interprets one content stream (the page's, or a form's at nesting
  // level > 0) drawn under `parent`.
  common::Result<PageTextResult> extractPageText(const std::string& contents, model::PdfPageResources* resources,
                                                 const internal::transform::Matrix& parent, int level);

 private:
  Extractor() = default;
  // Interprets the page's own content (level 0, identity parent) from a
  // fresh start of the page's budgets and form results.
  common::Result<PageTextResult> interpretPage();
  // The page's inputs and what interpreting it keeps across content
  // streams; contents, resources, mediaBox and cache are set by New.
  std::unique_ptr<pageInterpretation> state_;
};

}  // namespace paglex::extractor
