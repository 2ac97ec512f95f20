/*
 * Turns one page into text in two stages: its content is interpreted into raw marks and paths,
 * then views are computed from them. New gathers the decoded content, resources and media box into
 * one pageInterpretation, which later calls read and update. The text entry points all go through
 * interpretPage, which runs the content at level 0 and charges what it spent to the shared
 * DocumentCache. FaultSummary reads the counters left by that run, so it belongs after an
 * extraction.
 */
#include "paglex/extractor/extractor.h"

#include <string>
#include <utility>

#include "common/debug.h"
#include "paglex/contentstream/parser.h"
#include "paglex/extractor/compute_views.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/extractor/interpret/page_interpretation.h"
#include "paglex/extractor/interpret/stream_interpreter.h"
#include "paglex/model/page.h"

namespace paglex::extractor {

inline constexpr const char* kRequiresMediaBox = "extractor requires mediaBox. ";

Extractor::~Extractor() = default;

common::Result<std::unique_ptr<Extractor>> Extractor::New(const model::PdfPage& page, DocumentCache& cache) {
  std::string contents;
  {
    // The braces end the timer here, so the media box lookup is not counted as decoding.
    common::DebugStageTimer timer(common::DebugStage::decode);
    contents = TRY(page.GetAllContentStreams());
  }
  auto mediaBox = page.GetMediaBox();
  if (!mediaBox.ok()) return common::Error(kRequiresMediaBox + mediaBox.error().Text());

  std::unique_ptr<Extractor> ex(new Extractor());
  ex->state_ = std::make_unique<pageInterpretation>();
  pageInterpretation& st = *ex->state_;
  // The cache and the resources are held as bare pointers: both must stay alive until extraction
  // is done.
  st.cache = &cache;
  st.contents = std::move(contents);
  st.resources = page.Resources.get();
  st.mediaBox = *mediaBox;
  // A box may be given by either pair of opposite corners: 612 0 0 792 becomes 0 0 612 792.
  if (st.mediaBox.Llx > st.mediaBox.Urx) std::swap(st.mediaBox.Llx, st.mediaBox.Urx);
  if (st.mediaBox.Lly > st.mediaBox.Ury) std::swap(st.mediaBox.Lly, st.mediaBox.Ury);
  return ex;
}

common::Result<PageTextResult> Extractor::extractPageText(const std::string& contents,
                                                          model::PdfPageResources* resources,
                                                          const internal::transform::Matrix& parent, int level) {
  // Budgets restart at level 0 alone, so a nested stream goes on spending the page's allowance.
  if (level == 0) state_->resetBudgets(contents.size());
  contentstream::ContentStreamParser parser(contents);
  common::DebugStageTimer timer(common::DebugStage::interpret);
  return interpretContent(*state_, parser, resources, parent, level);
}

common::Result<PageTextResult> Extractor::interpretPage() {
  // Held as a Result, not unwrapped with TRY, which would return on failure before the charges
  // below.
  common::Result<PageTextResult> result =
      extractPageText(state_->contents, state_->resources, internal::transform::Matrix(), 0);
  // What the page spent counts against the document, whether it failed or not.
  state_->cache->chargePage(state_->operations, state_->marks, state_->contents.size());
  state_->cache->chargeSpanText(state_->spanText + state_->ownSpanText);
  return result;
}

common::Result<PageTextResult> Extractor::ExtractPageText() {
  PageTextResult result = TRY(interpretPage());
  result.pageText.computeViews();
  return result;
}

common::Result<std::string> Extractor::ExtractText() { return extractText(nullptr); }

common::Result<std::string> Extractor::ExtractText(documentHyphens& document) { return extractText(&document); }

common::Result<std::string> Extractor::extractText(documentHyphens* document) {
  PageTextResult page = TRY(interpretPage());
  if (document != nullptr) {
    computeTextView(page.pageText, *document);
  } else {
    page.pageText.computeViews(false);
  }
  // The marks' room serves the document's next page.
  state_->cache->recycleMarkBuffer(std::move(page.pageText.rawMarks));
  return std::move(page.pageText.textView);
}

std::string Extractor::FaultSummary() const {
  if (state_->faults == 0) return "";
  return std::to_string(state_->faults) + (state_->faults == 1 ? " operation" : " operations") +
         " passed over, the first: " + state_->firstFault;
}

}  // namespace paglex::extractor
