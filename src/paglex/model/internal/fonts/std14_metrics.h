// Glyph widths of the 14 standard fonts, generated into std14_metrics.cpp by
// scripts/gen_font_tables.py from the Adobe Core 14 AFM files.
#pragma once

#include <cstdint>
#include <span>

namespace paglex::model::internal::fonts {

// Runes ascending and the advance width of each, in glyph units.
struct WidthTable {
  std::span<const std::int32_t> runes;
  std::span<const std::int16_t> widths;
};

namespace std14data {
extern const WidthTable kTimesRoman, kTimesBold, kTimesItalic, kTimesBoldItalic;
extern const WidthTable kHelvetica, kHelveticaBold, kHelveticaOblique, kHelveticaBoldOblique;
extern const WidthTable kCourier, kCourierBold, kCourierOblique, kCourierBoldOblique;
extern const WidthTable kSymbol, kZapfDingbats;
}  // namespace std14data

}  // namespace paglex::model::internal::fonts
