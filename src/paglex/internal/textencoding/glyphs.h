// Glyph names to runes and back, and ligature runes to their letters.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "paglex/internal/textencoding/text_encoder.h"

namespace paglex::internal::textencoding {

// Whether the Zapf Dingbats list's names, "a" and digits ("a12"), stand
// for dingbats: only in a font that uses that list. Elsewhere such a name
// is a made-up one (TeX Type3 fonts) and unknown.
enum class DingbatNames { kRead, kUnknown };

// The rune a glyph name stands for: a suffix (".sc", ".liga") is dropped,
// alternate names lead to their canonical name, then the glyph table, the
// ligature names, "uniXXXX" (four upper-case hex digits) and "uXXXX" to
// "uXXXXXX" (upper-case hex, a Unicode scalar value) are tried in turn.
// Any other name is unknown ("g36", "c45", "G1F"): a font gives such a code
// the character of its base encoding.
RuneResult GlyphToRune(std::string_view glyph, DingbatNames dingbats = DingbatNames::kRead);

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
