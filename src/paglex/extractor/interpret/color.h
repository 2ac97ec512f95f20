// The colour that text marks, paths and rulings carry: an 8-bit RGBA value,
// or black as a 16-bit grey of 0 when a PDF colour could not be converted.
// A ruling added to close a grid has no colour at all.
#pragma once

#include <cstdint>
#include <string>

namespace paglex::extractor {

struct rgba8 {
  std::uint8_t R = 0, G = 0, B = 0, A = 0;
  bool operator==(const rgba8&) const = default;
};

class Color {
 public:
  enum class Kind : std::uint8_t { None, RGBA, Gray16 };

  // No colour.
  Color() = default;
  static Color FromRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  // The 16-bit grey of 0.
  static Color Black();
  // The 16-bit grey at full value.
  static Color White();

  Kind kind() const { return kind_; }
  bool present() const { return kind_ != Kind::None; }
  // The colour as 8-bit RGBA (grey spread over R, G and B, alpha 255);
  // all zero for no colour.
  rgba8 RGBA() const;
  // The default printed form: "{R G B A}", "{Y}" for grey, "none" for no colour.
  std::string String() const;

  bool operator==(const Color&) const = default;

 private:
  Kind kind_ = Kind::None;
  rgba8 rgba_;
  std::uint16_t gray_ = 0;
};

}  // namespace paglex::extractor
