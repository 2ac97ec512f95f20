// The text one shown glyph adds to its mark.
#pragma once

#include <string>
#include <string_view>

namespace paglex::extractor {

// `out` becomes `text` (UTF-8) with every ligature character replaced by
// its letters and every control character but tab and line feed (C0 and
// C1) dropped: a font that maps a code to a control character draws a
// glyph, not a control.
void setGlyphText(std::string_view text, std::string& out);

// `text` without its control characters but tab and line feed.
void dropControlCharacters(std::string& text);

}  // namespace paglex::extractor
