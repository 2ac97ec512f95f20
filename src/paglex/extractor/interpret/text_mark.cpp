#include "paglex/extractor/interpret/text_mark.h"

#include "paglex/extractor/interpret/format_text.h"

namespace paglex::extractor {

std::string textMark::String() const {
  return formatText("{%.2f %.2f %.2f %.2f} fontsize=%.2f \"", Llx, Lly, Urx, Ury, fontsize) + text + "\"";
}

model::PdfRectangle toOrientationFrame(const model::PdfRectangle& b, int orient, const model::PdfRectangle& mb) {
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
