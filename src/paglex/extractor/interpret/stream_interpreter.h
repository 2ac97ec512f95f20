// The interpretation of one content stream (the page's, or a form's): the
// handler the processor calls for every operation, and the stream's state.
#pragma once

#include <algorithm>
#include <vector>

#include "common/limits.h"
#include "common/result.h"
#include "paglex/contentstream/graphics_state.h"
#include "paglex/contentstream/parser.h"
#include "paglex/extractor/interpret/marked_content.h"
#include "paglex/extractor/interpret/page_interpretation.h"
#include "paglex/extractor/interpret/shapes.h"
#include "paglex/extractor/interpret/text_object.h"
#include "paglex/internal/transform/matrix.h"

namespace paglex::model {
class PdfPageResources;
}

namespace paglex::extractor {

// Forms nest at most this deep below the page (level 0).
inline constexpr int kMaxFormLevel = 20;

// Runs one stream's operations drawn under `parent` at nesting `level` (at
// most kMaxFormLevel, else "form stack overflow"), its fills starting at
// `fillAlpha`. Operations that fail are
// passed over and noted on the page; a page budget that runs out ends the
// run without error (page.stopped is set). An open text object's marks are
// kept.
common::Result<PageTextResult> interpretStream(pageInterpretation& page,
                                               const contentstream::ContentStreamOperations& operations,
                                               model::PdfPageResources* resources,
                                               const internal::transform::Matrix& parent, int level,
                                               double fillAlpha = 1);

// As interpretStream, over the parser's operations, parsed and run piece by
// piece so that a long stream's are never all held at once. A syntax error
// ends the stream; the operations before it run.
common::Result<PageTextResult> interpretContent(pageInterpretation& page, contentstream::ContentStreamParser& parser,
                                                model::PdfPageResources* resources,
                                                const internal::transform::Matrix& parent, int level);

class streamInterpreter {
 public:
  streamInterpreter(pageInterpretation& page, const internal::transform::Matrix& parent, int level);

  // One operation after the processor's own handling of it; it fails for a
  // bad operation or with errPageBudget.
  common::Status handle(const contentstream::ContentStreamOperation& op, const contentstream::GraphicsState& gs,
                        model::PdfPageResources* resources);

  PageTextResult finish();  // with the open text object's marks

  // Room for n more marks: the buffer moves at most once per piece of the
  // page and still grows geometrically across pieces.
  void reserveMarks(std::size_t n) {
    std::vector<textMark>& marks = pageText_.rawMarks;
    const std::size_t want = marks.size() + n;
    if (want > marks.capacity())
      marks.reserve(std::max(want, std::min(marks.capacity() * 2, common::limits::kMaxPageMarks)));
  }

 private:
  common::Status handleDo(const contentstream::ContentStreamOperation& op, const contentstream::GraphicsState& gs,
                          model::PdfPageResources* resources);

  void beginText(const contentstream::GraphicsState& gs);
  // Keeps the open text object's marks: later forms' marks go after them.
  void flushMarks();
  // A form's marks, paths and counts added to this stream's: copied from a
  // held result, moved from a spent one.
  template <typename Result>
  void appendForm(Result&& form);
  // A held result's added again, its span texts charged anew.
  void appendHeldForm(PageTextResult& held);

  pageInterpretation* page_;
  internal::transform::Matrix parent_;
  int level_;
  PageText pageText_;
  textState state_;
  stateStack stack_;
  markedContent marked_;
  textObject text_;
  // The text object writes straight into pageText_.rawMarks; those from
  // textStart_ on are its own still, and a form drawn meanwhile puts its
  // marks before them.
  std::size_t textStart_ = 0;
  shapesState shapes_;
  bool inTextObject_ = false;
};

}  // namespace paglex::extractor
