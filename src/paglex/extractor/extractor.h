// The page extractor: interprets a page's content (and the forms it draws)
// into raw marks and paths, and reads the page's text from their views.
#pragma once

#include <memory>
#include <string>

#include "common/result.h"
#include "paglex/extractor/interpret/page_text.h"
#include "paglex/internal/transform/matrix.h"

namespace paglex::model {
class PdfPage;
class PdfPageResources;
}  // namespace paglex::model

namespace paglex::extractor {

// Owned by whoever converts the document, outliving its pages' Extractors.
class DocumentCache;
class documentHyphens;
struct pageInterpretation;

class Extractor {
 public:
  // The extractor of one page; fails with "extractor requires mediaBox. "
  // followed by the model's text when the page has no usable media box.
  static common::Result<std::unique_ptr<Extractor>> New(const model::PdfPage& page, DocumentCache& cache);
  ~Extractor();

  // The page interpreted, with its views; or its text view alone.
  common::Result<PageTextResult> ExtractPageText();
  common::Result<std::string> ExtractText();
  // The text view as one page of a document: its words weigh the document's
  // line-end hyphens, and those its own words leave open are noted in
  // `document` (documentHyphens::settle decides them).
  common::Result<std::string> ExtractText(documentHyphens& document);

  // After an extraction: "3 operations passed over, the first: Tf: font not
  // in resources", or empty.
  std::string FaultSummary() const;

  // Interprets one content stream (the page's, or a form's at nesting
  // level > 0) drawn under `parent`.
  common::Result<PageTextResult> extractPageText(const std::string& contents, model::PdfPageResources* resources,
                                                 const internal::transform::Matrix& parent, int level);

 private:
  Extractor() = default;
  // The page's own content (level 0) from a fresh start of its budgets and
  // form results.
  common::Result<PageTextResult> interpretPage();
  common::Result<std::string> extractText(documentHyphens* document);
  // The page's inputs (set by New) and what interpreting it keeps across
  // content streams.
  std::unique_ptr<pageInterpretation> state_;
};

}  // namespace paglex::extractor
