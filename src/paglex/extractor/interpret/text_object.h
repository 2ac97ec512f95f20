// One text object (BT ... ET, or the stretch of a stream before its first
// BT): the text and text line matrices, the graphics state it draws with,
// and the showing of strings as positioned glyphs; with the text state its
// stream's text objects share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "common/result.h"
#include "paglex/contentstream/graphics_state.h"
#include "paglex/extractor/interpret/color.h"
#include "paglex/extractor/interpret/marked_content.h"
#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/internal/transform/matrix.h"
#include "paglex/model/font.h"

namespace paglex::contentstream {
class ContentStreamOperations;
}
namespace paglex::core {
class PdfObjectArray;
}
namespace paglex::model {
class PdfPageResources;
}  // namespace paglex::model

namespace paglex::extractor {

struct pageInterpretation;

// The text state of one content stream: Tc, Tw, Tz, TL, Tf, Ts and the
// character counters.
struct textState {
  double charSpacing = 0;     // unscaled text space units
  double wordSpacing = 0;
  double horizScaling = 100;  // percent
  double leading = 0;
  double fontSize = 0;
  double rise = 0;
  const model::PdfFont* font = nullptr;  // none until a Tf succeeds
  // The last Tf named a font that is missing or cannot be built: no text
  // is shown until the next Tf.
  bool fontUnusable = false;
  std::int64_t numChars = 0;   // codes decoded so far
  std::int64_t numMisses = 0;  // codes without text so far
};

// The text state's saves for q/Q. As on the processor's graphics-state
// stack, saves past common::limits::kMaxGraphicsStateDepth are only
// counted, so every Q the processor shows has its save here.
class stateStack {
 public:
  void push(const textState& ts) {
    if (saved_.size() < common::limits::kMaxGraphicsStateDepth) {
      saved_.push_back(ts);
    } else {
      ++uncounted_;
    }
  }
  // Nothing when the save was only counted or there is none.
  void pop(textState& ts) {
    if (uncounted_ > 0) {
      --uncounted_;
    } else if (!saved_.empty()) {
      ts = saved_.back();
      saved_.pop_back();
    }
  }

 private:
  std::vector<textState> saved_;
  std::size_t uncounted_ = 0;
};

// A text rendering matrix's orientation rounded to tens of degrees, the
// glyph height it gives, and its slant where the rounding finds no right
// angle (`textMark::slant`).
struct glyphOrientation {
  int orient = 0;
  double height = 0;
  std::int16_t slant = 0;
};

// The bytes the stream's own text-showing operators show, at most `cap`:
// a mark buffer reserved to it never moves while the stream's text fills it.
std::size_t shownTextBytes(const contentstream::ContentStreamOperations& operations, std::size_t cap);

// One colour of the graphics state, its stroking or its non-stroking pair,
// as marks and paths carry it: converted on first use after a change.
class paintColor {
 public:
  void take(contentstream::ColorspacePtr space, contentstream::ColorPtr color) {
    space_ = std::move(space);
    color_ = std::move(color);
    converted_.reset();
  }
  Color get() {
    if (!converted_) converted_ = colorToRGBA(space_.get(), color_.get());
    return *converted_;
  }

 private:
  contentstream::ColorspacePtr space_;
  contentstream::ColorPtr color_;
  std::optional<Color> converted_;
};

class textObject {
 public:
  // The text objects of one stream. The marks go to `marks`, the stream's;
  // it, `marked` and `state` outlive this.
  textObject(pageInterpretation& page, textState& state, std::vector<textMark>& marks, markedContent& marked);

  // BT: identity matrices, and `gs`'s colours drawn with under `ctm` (its
  // CTM after the stream's parent matrix).
  void begin(const contentstream::GraphicsState& gs, const internal::transform::Matrix& ctm);
  void reset();  // ET: identity matrices
  void setTextMatrix(double a, double b, double c, double d, double e, double f);  // Tm
  // Td: tlm = T(tx, ty) x tlm, then tm = tlm.
  void moveText(double tx, double ty);
  void nextLine();  // T*: Td with (0, -leading)

  // Tf: the size, then the font of that name in the stream's resources. A
  // font that is missing ("font not in resources") or cannot be built (the
  // factory's error) fails and leaves the text state's font unusable until
  // the next Tf.
  common::Status setFont(std::string_view name, double size, const model::PdfPageResources* resources);

  // Tj, ' and ": fails only with errPageBudget (the page's mark budget ran out).
  common::Status showText(std::string_view bytes);
  // TJ: strings shown, numbers moving tm; anything else is passed over.
  common::Status showTextAdjusted(const core::PdfObjectArray& array);

  // The colours text and paths are drawn in.
  paintColor fill;
  paintColor stroke;

 private:
  pageInterpretation* page_;
  internal::transform::Matrix ctm_;  // the CTM at BT, after the parent matrix
  textState* state_;
  internal::transform::Matrix tm_;
  internal::transform::Matrix tlm_;
  std::vector<textMark>* marks_;
  markedContent* marked_;
  // What showText works in, kept from string to string: the codes, the
  // bytes each took and their texts; and the orientation last worked out
  // (an atan2 and a hypot) with the bits of the a, b, c, d it was for.
  std::vector<std::uint32_t> codes_;
  std::vector<std::uint8_t> codeLengths_;
  model::CharcodeTexts texts_;
  std::optional<std::array<std::uint64_t, 4>> orientedFor_;
  glyphOrientation orientation_;
};

}  // namespace paglex::extractor
