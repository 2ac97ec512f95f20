// The interfaces every font text encoder implements: character codes to
// Unicode runes and back, and the encoder's PDF form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paglex/core/arena.h"
#include "paglex/core/object.h"

namespace paglex::internal::textencoding {

// A Unicode code point; signed, as glyph tables and fonts may hand on
// values that are no character.
using Rune = std::int32_t;
// A character code of a font (one or two bytes).
using CharCode = std::uint16_t;
// A glyph index of a font program.
using GID = std::uint16_t;
// A PostScript glyph name ("A", "quoteright", "uni20AC").
using GlyphName = std::string;
// Glyph names by character code, as Differences arrays and font programs
// give them.
using CharCodeGlyphMap = std::map<CharCode, GlyphName>;

inline constexpr Rune kReplacementRune = 0xFFFD;

struct RuneResult {
  Rune rune = 0;
  bool found = false;
  bool operator==(const RuneResult&) const = default;
};
struct CharCodeResult {
  CharCode code = 0;
  bool found = false;
  bool operator==(const CharCodeResult&) const = default;
};

class TextEncoder {
 public:
  virtual ~TextEncoder() = default;
  virtual RuneResult CharcodeToRune(CharCode code) const = 0;
  virtual CharCodeResult RuneToCharcode(Rune r) const = 0;
  // A short description for messages.
  virtual std::string String() const = 0;
  // The object that stands for the encoding in a font dictionary, made in
  // `arena`.
  virtual core::PdfObject* ToPdfObject(core::PdfArena& arena) const = 0;
};

// An encoding of the codes 0 to 255.
class SimpleEncoder : public TextEncoder {
 public:
  // The name of the base encoding ("WinAnsiEncoding", "custom", ...).
  virtual std::string_view BaseName() const = 0;
  // Every code the encoding defines, ascending.
  virtual std::vector<CharCode> Charcodes() const = 0;
};

}  // namespace paglex::internal::textencoding
