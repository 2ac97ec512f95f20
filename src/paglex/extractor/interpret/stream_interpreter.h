// The interpretation of one content stream (the page's, or a form's): the
// operator handler the processor calls for every operation, with the
// stream's text state, text objects, path state and results.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "common/result.h"
#include "paglex/contentstream/graphics_state.h"
#include "paglex/contentstream/parser.h"
#include "paglex/extractor/interpret/marked_content.h"
#include "paglex/extractor/interpret/operator_kind.h"
#include "paglex/extractor/interpret/page_interpretation.h"
#include "paglex/extractor/interpret/page_text.h"
#include "paglex/extractor/interpret/shapes.h"
#include "paglex/extractor/interpret/text_object.h"
#include "paglex/extractor/interpret/text_state.h"
#include "paglex/internal/transform/matrix.h"

namespace paglex::model {
class PdfPageResources;
}

namespace paglex::extractor {

struct pageInterpretation;

// Forms nest at most this deep below the page (level 0).
inline constexpr int kMaxFormLevel = 20;

// Runs the operations of one stream drawn under `parent` at nesting
// `level` (at most kMaxFormLevel, else "form stack overflow"). Operations
// that fail are passed over and noted on the page; a page budget that runs
// out ends the run early without error (page.stopped is set).
// Marks of a text object still open at the end are kept.
common::Result<PageTextResult> interpretStream(pageInterpretation& page,
                                               const contentstream::ContentStreamOperations& operations,
                                               model::PdfPageResources* resources,
                                               const internal::transform::Matrix& parent, int level);

// As interpretStream, over the operations the parser reads, parsed and run
// piece by piece so that a long stream's operations are never all held at
// once. A syntax error ends the stream; the operations before it run.
common::Result<PageTextResult> interpretContent(pageInterpretation& page, contentstream::ContentStreamParser& parser,
                                                model::PdfPageResources* resources,
                                                const internal::transform::Matrix& parent, int level);

class streamInterpreter {
 public:
  streamInterpreter(pageInterpretation& page, model::PdfPageResources* resources,
                    const internal::transform::Matrix& parent, int level);

  // textOperatorHandler: the effect of one operation after the processor's
  // own handling of it. An operation that fails is passed over and noted
  // on the page; only the page's budget stops the stream.
  common::Status handle(const contentstream::ContentStreamOperation& op, const contentstream::GraphicsState& gs,
                        model::PdfPageResources* resources);

  // The result so far, with the open text object's marks added.
  PageTextResult finish();

  // Room for n more marks, so the buffer moves at most once per piece of
  // the page and still grows geometrically across pieces.
  void reserveMarks(std::size_t n) {
    std::vector<textMark>& marks = pageText_.rawMarks;
    const std::size_t want = marks.size() + n;
    if (want > marks.capacity())
      marks.reserve(std::max(want, std::min(marks.capacity() * 2, common::limits::kMaxPageMarks)));
  }

 private:
  // The effect of one operation, or the fault that makes it pass over.
  common::Status dispatch(const contentstream::ContentStreamOperation& op, const contentstream::GraphicsState& gs,
                          model::PdfPageResources* resources);
  // The text-state, positioning and showing operators.
  common::Status handleText(const contentstream::ContentStreamOperation& op, opKind kind);
  // Path construction and painting.
  common::Status handlePath(const contentstream::ContentStreamOperation& op, opKind kind);
  common::Status handleDo(const contentstream::ContentStreamOperation& op, const contentstream::GraphicsState& gs,
                          model::PdfPageResources* resources);

  void beginText(const contentstream::GraphicsState& gs, model::PdfPageResources* resources);
  // Keeps the open text object's marks: later forms' marks go after them.
  void flushMarks();
  // Adds a form's marks, paths and counts to this stream's, moved from a
  // spent result.
  template <typename Result>
  void appendForm(Result&& form);
  // Adds a held form result's again, its span texts charged anew.
  void appendHeldForm(PageTextResult& held);

  pageInterpretation* page_;
  internal::transform::Matrix parent_;
  int level_;
  PageText pageText_;
  textState state_;
  stateStack stack_;
  markedContent marked_;
  std::unique_ptr<textObject> textObj_;
  // The text object writes its marks straight into pageText_.rawMarks;
  // those from textStart_ on are still its own (not yet flushed), and a
  // form drawn meanwhile puts its marks before them.
  std::size_t textStart_ = 0;
  shapesState shapes_;
  bool inTextObject_ = false;
};

}  // namespace paglex::extractor
