// Mark and ruling colours.
#include "paglex/extractor/interpret/color.h"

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
  Color c;
  c.kind_ = Kind::Gray16;
  c.gray_ = 0xFFFF;
  return c;
}

rgba8 Color::RGBA() const {
  switch (kind_) {
    case Kind::RGBA:
      return rgba_;
    case Kind::Gray16: {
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
      return "{" + std::to_string(gray_) + "}";
    case Kind::None:
      break;
  }
  return "none";
}

}  // namespace paglex::extractor
