#include "paglex/extractor/interpret/glyph_text.h"

#include <algorithm>
#include <vector>

#include "common/utf.h"
#include "paglex/internal/textencoding/glyphs.h"

namespace paglex::extractor {

namespace te = internal::textencoding;

namespace {

bool droppedC0(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n'; }

// The C1 controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
bool c1At(const std::string& text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// The text of a glyph past printable ASCII (a ligature, a control), out of
// the common path's way.
[[gnu::noinline]] void setOtherGlyphText(std::string_view text, std::string& out) {
  if (std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; })) {
    out.assign(text);  // no ligature: copied into out's own buffer
  } else {
    std::vector<te::Rune> runes;
    for (std::size_t pos = 0; pos < text.size();) runes.push_back(static_cast<te::Rune>(common::NextUtf8(text, pos)));
    out = te::ExpandLigatures(runes);
  }
  dropControlCharacters(out);
}

}  // namespace

void dropControlCharacters(std::string& text) {
  // Every glyph's text passes here and few hold a control: read up to the
  // first, and move only what follows it.
  std::size_t i = 0;
  while (i < text.size() && !droppedC0(static_cast<unsigned char>(text[i])) && !c1At(text, i)) ++i;
  std::size_t kept = i;
  for (; i < text.size(); ++i) {
    if (droppedC0(static_cast<unsigned char>(text[i]))) continue;
    if (c1At(text, i)) {
      ++i;
      continue;
    }
    text[kept++] = text[i];
  }
  text.resize(kept);
}

void setGlyphText(std::string_view text, std::string& out) {
  // Most glyphs' texts are printable ASCII, which holds no ligature and no
  // control: copied as they are after one look at their bytes.
  if (std::ranges::all_of(text, [](unsigned char c) { return c >= 0x20 && c < 0x80; })) {
    out.assign(text);
    return;
  }
  setOtherGlyphText(text, out);
}

}  // namespace paglex::extractor
