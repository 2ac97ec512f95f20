// The colour of text marks, paths and rulings: 8-bit RGBA, or black as a
// 16-bit grey of 0 when a PDF colour could not be converted. A ruling added
// to close a grid has none.
#pragma once

#include <cstdint>
#include <string>

namespace paglex::model {
class PdfColorspace;
struct PdfColor;
}  // namespace paglex::model

namespace paglex::extractor {

struct rgba8 {
  std::uint8_t R = 0, G = 0, B = 0, A = 0;
  bool operator==(const rgba8&) const = default;
};

class Color {
 public:
  enum class Kind : std::uint8_t { None, RGBA, Gray16 };

  Color() = default;  // no colour
  static Color FromRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  static Color Black();  // the 16-bit grey of 0
  static Color White();  // the 16-bit grey at full value

  bool present() const { return kind_ != Kind::None; }
  // Grey spread over R, G and B with alpha 255; all zero for no colour.
  rgba8 RGBA() const;
  // "{R G B A}", "{Y}" for grey, "none" for no colour.
  std::string String() const;

  bool operator==(const Color&) const = default;

 private:
  Kind kind_ = Kind::None;
  rgba8 rgba_;
  std::uint16_t gray_ = 0;
};

// The colour converted to RGB by its space, each component held in 0..1
// (NaN as 0) and truncated to 8 bits, alpha 255; black when either is
// absent, the conversion fails or gives no RGB colour.
Color colorToRGBA(const model::PdfColorspace* cs, const model::PdfColor* color);

}  // namespace paglex::extractor
