/*
 * Formats a mark's box and font size, then appends its text raw, quotes left unescaped.
 */
#include "paglex/extractor/interpret/text_mark.h"

#include "paglex/extractor/interpret/format_text.h"

namespace paglex::extractor {

std::string textMark::String() const {
  return formatText("{%.2f %.2f %.2f %.2f} fontsize=%.2f \"", Llx, Lly, Urx, Ury, fontsize) + text + "\"";
}

}  // namespace paglex::extractor
