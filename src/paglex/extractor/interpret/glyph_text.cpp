#include "paglex/extractor/interpret/glyph_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/utf.h"
#include "paglex/internal/textencoding/glyphs.h"

namespace paglex::extractor {

namespace te = internal::textencoding;

void dropControlCharacters(std::string& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n') continue;
    // The C1 controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      ++i;
      continue;
    }
    text[kept++] = text[i];
  }
  text.resize(kept);
}

void setGlyphText(std::string_view text, std::string& out) {
  if (std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; })) {
    out.assign(text);  // no ligature: copied into out's own buffer
  } else {
    std::vector<te::Rune> runes;
    for (std::size_t pos = 0; pos < text.size();) runes.push_back(static_cast<te::Rune>(common::NextUtf8(text, pos)));
    out = te::ExpandLigatures(runes);
  }
  dropControlCharacters(out);
}

}  // namespace paglex::extractor
