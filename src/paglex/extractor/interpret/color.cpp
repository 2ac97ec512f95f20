/*
 * Holds a colour as 8-bit RGBA, 16-bit grey or nothing, with the kind deciding which stored value
 * counts. Conversion from a PDF colour falls back to black, so a caller gets a usable colour even
 * on failure.
 */
#include "paglex/extractor/interpret/color.h"

#include <cmath>

#include "paglex/model/colorspace.h"

namespace paglex::extractor {

Color Color::FromRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Color c;
  c.kind_ = Kind::RGBA;
  c.rgba_ = rgba8{r, g, b, a};
  return c;
}

Color Color::Black() {
  Color c;
  c.kind_ = Kind::Gray16;
  return c;
}

Color Color::White() {
  Color c = Black();
  c.gray_ = 0xFFFF;
  return c;
}

rgba8 Color::RGBA() const {
  switch (kind_) {
    case Kind::RGBA:
      return rgba_;
    case Kind::Gray16: {
      // The high byte is kept: 0xFFFF gives 255, 0x8000 gives 128.
      auto y = static_cast<std::uint8_t>(gray_ >> 8);
      return rgba8{y, y, y, 255};
    }
    case Kind::None:
      break;
  }
  return rgba8{};
}

std::string Color::String() const {
  switch (kind_) {
    case Kind::RGBA:
      return "{" + std::to_string(rgba_.R) + " " + std::to_string(rgba_.G) + " " + std::to_string(rgba_.B) + " " +
             std::to_string(rgba_.A) + "}";
    case Kind::Gray16:
      // Grey prints at its full 16 bits, so white reads {65535} although RGBA() gives 255.
      return "{" + std::to_string(gray_) + "}";
    case Kind::None:
      break;
  }
  return "none";
}

namespace {

std::uint8_t component(double v) {
  // fmin(1.0, NaN) returns 1.0, so without this test NaN would come out as 255.
  if (std::isnan(v)) v = 0;
  // The cast truncates: 0.5 * 255 = 127.5 becomes 127.
  return static_cast<std::uint8_t>(std::fmax(0.0, std::fmin(1.0, v)) * 255);
}

}  // namespace

Color colorToRGBA(const model::PdfColorspace* cs, const model::PdfColor* color) {
  if (cs == nullptr || color == nullptr) return Color::Black();
  auto rgb = cs->ColorToRGB(*color);
  if (!rgb.ok() || rgb->Kind != model::PdfColorKind::DeviceRGB) return Color::Black();
  return Color::FromRGBA(component(rgb->R()), component(rgb->G()), component(rgb->B()), 255);
}

}  // namespace paglex::extractor
