// The text one shown glyph adds to its mark.
#pragma once

#include <string>
#include <string_view>

namespace paglex::extractor {

// `out` becomes `text` (UTF-8) with every ligature character replaced by
// its letters and every control character but tab and line feed (C0 and
// C1) dropped: a font that maps a code to a control draws a glyph.
void setGlyphText(std::string_view text, std::string& out);
void dropControlCharacters(std::string& text);

}  // namespace paglex::extractor
