// The extractor's text entry points: interpret the page, then lay it out.
#include "paglex/extractor/extractor.h"

#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/extractor/interpret/page_interpretation.h"

namespace paglex::extractor {

common::Result<PageTextResult> Extractor::ExtractPageText() {
  PageTextResult result = TRY(interpretPage());
  result.pageText.computeViews();
  return result;
}

common::Result<std::string> Extractor::ExtractText() {
  PageTextResult page = TRY(interpretPage());
  page.pageText.computeViews(false);
  // The marks' room serves the document's next page.
  state_->cache->recycleMarkBuffer(std::move(page.pageText.rawMarks));
  return std::move(page.pageText.textView);
}

}  // namespace paglex::extractor
