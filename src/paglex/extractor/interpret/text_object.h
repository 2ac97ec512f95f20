// One text object (BT ... ET, or the stretch of a stream before its first
// BT): the text and text line matrices, the graphics state it draws with,
// the marks it made, and the showing of strings as positioned glyphs.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "paglex/contentstream/graphics_state.h"
#include "paglex/extractor/interpret/color.h"
#include "paglex/extractor/interpret/marked_content.h"
#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/interpret/text_state.h"
#include "paglex/internal/transform/matrix.h"

namespace paglex::contentstream {
class ContentStreamOperations;
}
namespace paglex::core {
class PdfObjectArray;
}
namespace paglex::model {
class PdfFont;
class PdfPageResources;
}  // namespace paglex::model

namespace paglex::extractor {

struct pageInterpretation;

// A x B: A acts first, then B.
inline internal::transform::Matrix product(const internal::transform::Matrix& a,
                                           const internal::transform::Matrix& b) {
  return b.Mult(a);
}

// A text rendering matrix's orientation rounded to tens of degrees, and
// the glyph height it gives.
struct glyphOrientation {
  int orient = 0;
  double height = 0;
};
glyphOrientation orientationOf(const internal::transform::Matrix& trm);

// The bytes the stream's own text-showing operators show, at most `cap`:
// no more marks than that come from its text, so a mark buffer reserved
// to it never moves while it fills.
std::size_t shownTextBytes(const contentstream::ContentStreamOperations& operations, std::size_t cap);

class textObject {
 public:
  // A text object with identity matrices; `gs` is the state it draws with
  // (its CTM already includes the stream's parent matrix). Its marks are
  // appended to `marks`, the stream's, which outlives it, as are `marked`,
  // the stream's marked content, and the state.
  textObject(pageInterpretation& page, model::PdfPageResources* resources, const contentstream::GraphicsState& gs,
             textState& state, std::vector<textMark>& marks, markedContent& marked);

  // ET: identity matrices.
  void reset();

  // Tm with the six numbers a b c d e f.
  void setTextMatrix(double a, double b, double c, double d, double e, double f);
  // Td: tlm = T(tx, ty) x tlm, then tm = tlm (TD sets the leading to -ty first).
  void moveText(double tx, double ty);
  // T*: Td with (0, -leading).
  void nextLine();

  // Tf: font size, then the font of that name in the resources. When it is
  // missing ("font not in resources") or cannot be built (the factory's
  // error), that error comes back and the text state's font is unusable
  // until the next Tf.
  common::Status setFont(std::string_view name, double size);
  // The text state's font, else the document's default font.
  const model::PdfFont& getCurrentFont() const;

  // Tj, ', ": the glyphs of the string's bytes. Fails only with
  // errPageBudget (the page's mark budget ran out).
  common::Status showText(std::string_view bytes);
  // TJ: strings shown, numbers moving tm; any other element is passed over.
  common::Status showTextAdjusted(const core::PdfObjectArray& array);

  // The colours of `gs` as marks and paths carry them.
  Color getFillColor();
  Color getStrokeColor();
  // Takes the stroking or non-stroking pair of `gs` (colour operators).
  void setStrokingColor(const contentstream::GraphicsState& gs);
  void setNonStrokingColor(const contentstream::GraphicsState& gs);

  // The mark of one glyph in the page frame of its orientation (that of
  // trm), and whether its box touches the media box. Leaves the mark's text
  // and original as they were.
  bool newTextMark(const internal::transform::Matrix& trm, const glyphOrientation& orientation,
                   internal::transform::Point end, const model::PdfFont* font, const Color& fill, const Color& stroke,
                   textMark& mark) const;

 private:
  pageInterpretation* page_;
  model::PdfPageResources* resources_;
  contentstream::GraphicsState gs_;
  textState* state_;
  internal::transform::Matrix tm_;
  internal::transform::Matrix tlm_;
  std::vector<textMark>* marks_;
  markedContent* marked_;

  // The converted colours, made on first use after a colour change.
  std::optional<Color> fill_;
  std::optional<Color> stroke_;
};

}  // namespace paglex::extractor
