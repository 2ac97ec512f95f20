// The extractor's text entry points: interpret the page, then lay it out.
#include "paglex/extractor/extractor.h"

#include "paglex/extractor/extractor_state.h"
#include "paglex/extractor/interpret/document_cache.h"

namespace paglex::extractor {

common::Result<PageTextResult> Extractor::ExtractPageText() {
  PageTextResult result = TRY(interpretPage());
  result.pageText.computeViews();
  return result;
}

common::Result<TextWithStats> Extractor::ExtractTextWithStats() {
  // Only the text view is read: the mark and table views are not built.
  PageTextResult page = TRY(interpretPage());
  page.pageText.computeViews(false);
  // The marks' room serves the document's next page.
  state_->cache->recycleMarkBuffer(std::move(page.pageText.rawMarks));
  return TextWithStats{std::move(page.pageText.textView), page.numChars, page.numMisses};
}

common::Result<std::string> Extractor::ExtractText() {
  TextWithStats text = TRY(ExtractTextWithStats());
  return std::move(text.text);
}

}  // namespace paglex::extractor
