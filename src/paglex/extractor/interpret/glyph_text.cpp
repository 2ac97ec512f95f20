#include "paglex/extractor/interpret/glyph_text.h"

#include <cstdint>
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
  // Most glyphs' texts are ASCII without a control: one look at their bytes
  // settles both.
  bool ascii = true, control = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    ascii &= byte < 0x80;
    control |= droppedC0(byte);
  }
  if (ascii) {
    out.assign(text);  // no ligature: copied into out's own buffer
    // ASCII holds no C1 control.
    if (control) dropControlCharacters(out);
    return;
  }
  std::vector<te::Rune> runes;
  for (std::size_t pos = 0; pos < text.size();) runes.push_back(static_cast<te::Rune>(common::NextUtf8(text, pos)));
  out = te::ExpandLigatures(runes);
  dropControlCharacters(out);
}

}  // namespace paglex::extractor
