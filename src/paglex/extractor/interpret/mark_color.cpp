// Mark colours from PDF colours.
#include "paglex/extractor/interpret/mark_color.h"

#include <cmath>
#include <cstdint>

#include "paglex/model/colorspace.h"

namespace paglex::extractor {
namespace {

std::uint8_t component(double v) {
  // For a NaN, fmin returns its other argument, so without this line a NaN would clamp to 1.0 and
  // come out as 255 instead of 0.
  if (std::isnan(v)) v = 0;
  v = std::fmax(0.0, std::fmin(1.0, v));
  // The clamp above keeps the product within 0 to 255, so the cast cannot overflow; 0.5 gives
  // 127.5, stored as 127.
  return static_cast<std::uint8_t>(v * 255);
}

}  // namespace

Color colorToRGBA(const model::PdfColorspace* cs, const model::PdfColor* color) {
  if (cs == nullptr || color == nullptr) return Color::Black();
  auto rgb = cs->ColorToRGB(*color);
  if (!rgb.ok() || rgb->Kind != model::PdfColorKind::DeviceRGB) return Color::Black();
  return Color::FromRGBA(component(rgb->R()), component(rgb->G()), component(rgb->B()), 255);
}

}  // namespace paglex::extractor
