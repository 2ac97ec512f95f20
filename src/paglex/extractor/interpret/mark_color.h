// PDF colours as marks and paths carry them: 8-bit RGBA, or black when the
// colour cannot be converted.
#pragma once

#include "paglex/extractor/interpret/color.h"

namespace paglex::model {
class PdfColorspace;
struct PdfColor;
}  // namespace paglex::model

namespace paglex::extractor {

// The colour converted to RGB by its space, each component held in 0..1
// (NaN as 0) and truncated to 8 bits, alpha 255; black when either is
// absent, the conversion fails or gives no RGB colour.
Color colorToRGBA(const model::PdfColorspace* cs, const model::PdfColor* color);

}  // namespace paglex::extractor
