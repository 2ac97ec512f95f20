// Glyph texts: ligatures spelt out, control characters dropped.
#include "paglex/extractor/interpret/glyph_text.h"

#include <cstdint>
#include <vector>

#include "common/utf.h"
#include "paglex/internal/textencoding/glyphs.h"

namespace paglex::extractor {

namespace te = internal::textencoding;

namespace {

bool isDroppedC0(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n'; }

// The C1 controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
bool isC1At(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
         static_cast<unsigned char>(s[i + 1]) >= 0x80 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

bool hasControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (isDroppedC0(static_cast<unsigned char>(s[i])) || isC1At(s, i)) return true;
  }
  return false;
}

}  // namespace

void dropControlCharacters(std::string& text) {
  if (!hasControl(text)) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isDroppedC0(static_cast<unsigned char>(text[i]))) continue;
    if (isC1At(text, i)) {
      ++i;
      continue;
    }
    text[kept++] = text[i];
  }
  text.resize(kept);
}

void setGlyphText(std::string_view text, std::string& out) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) {
    // ASCII text has no ligature: copied into out's own buffer.
    out.assign(text);
  } else {
    std::vector<te::Rune> runes;
    for (std::size_t pos = 0; pos < text.size();) runes.push_back(static_cast<te::Rune>(common::NextUtf8(text, pos)));
    out = te::ExpandLigatures(runes);
  }
  dropControlCharacters(out);
}

}  // namespace paglex::extractor
