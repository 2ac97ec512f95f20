// One shown glyph with its box in the page frame of its orientation: the
// unit the layout groups into words.
#pragma once

#include <cstdint>
#include <string>

#include "paglex/extractor/interpret/color.h"
#include "paglex/internal/transform/matrix.h"
#include "paglex/model/rectangle.h"

namespace paglex::model {
class PdfFont;
}

namespace paglex::extractor {

// A page can hold a million: keep it small (orient beside the colours).
struct textMark : model::PdfRectangle {
  std::string text;               // with ligatures expanded
  std::string original;           // the encoder's character for the code; may be empty
  const model::PdfFont* font = nullptr;
  double fontsize = 0;            // glyph height in device space
  internal::transform::Point origin;  // device point where the glyph starts
  model::PdfRectangle deviceBBox;  // device space, clipped to the media box
  Color fillColor;
  Color strokeColor;
  std::int16_t orient = 0;        // 0, 90, 180 or 270 degrees
  // A glyph drawn at an angle that is no right angle (laid out with
  // orientation 0): its baseline's direction in device space, tenths of a
  // degree counter-clockwise from the x axis; 0 for a glyph drawn upright.
  std::int16_t slant = 0;
  // Shown inside a span with replacement text: the span's first mark holds
  // all of it, an empty text here still stands for part of it.
  bool inSpan = false;
  // That text was written in the stream that drew the span, paid for by its
  // own bytes there (so given again free whenever drawn again).
  bool spanTextInStream = false;
  // Shown inside a span not yet closed: the text is still the glyph's own.
  bool spanOpen = false;
  // The glyph's text was control characters only, dropped: the empty mark
  // is still a glyph of its word.
  bool controlsOnly = false;

  const model::PdfRectangle& bbox() const { return *this; }
  // "{Llx Lly Urx Ury} fontsize=F \"text\"" with two decimals (diagnostics).
  std::string String() const;
};

// A device-space box in the page frame of orientation 90, 180 or 270 (any
// other: the box itself), as that orientation's marks are; `mb`: media box.
// Inline: asked of every mark.
inline model::PdfRectangle toOrientationFrame(const model::PdfRectangle& b, int orient,
                                              const model::PdfRectangle& mb) {
  switch (orient) {
    case 90:
      return {mb.Ury - b.Ury, b.Llx, mb.Ury - b.Lly, b.Urx};
    case 180:
      return {mb.Urx - b.Urx, mb.Ury - b.Ury, mb.Urx - b.Llx, mb.Ury - b.Lly};
    case 270:
      return {b.Lly, mb.Urx - b.Urx, b.Ury, mb.Urx - b.Llx};
    default:
      return b;
  }
}

}  // namespace paglex::extractor
