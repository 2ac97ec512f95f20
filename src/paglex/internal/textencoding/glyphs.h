// Glyph names to runes and back, and ligature runes to their letters.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "paglex/internal/textencoding/text_encoder.h"

namespace paglex::internal::textencoding {

// The rune a glyph name stands for: a suffix (".sc", ".liga") is dropped,
// alternate names lead to their canonical name, then the glyph table, the
// ligature names, "uniXXXX" (four upper-case hex digits) and a letter with
// one to five decimal digits ("g3" is U+0003) are tried in turn.
RuneResult GlyphToRune(std::string_view glyph);

struct GlyphResult {
  GlyphName glyph;
  bool found = false;
};
// The canonical name of a rune, else "uni" and its upper-case hex digits
// (at least four); nothing for a rune of 0 or less.
GlyphResult RuneToGlyph(Rune r);

// The letters a ligature rune stands for, else the rune's UTF-8 form (an
// invalid rune gives U+FFFD).
std::string RuneToString(Rune r);
// The UTF-8 text of the runes with every ligature expanded.
std::string ExpandLigatures(std::span<const Rune> runes);

}  // namespace paglex::internal::textencoding
