// What each RTF control word does to the text: the words that open a hidden
// destination, the words that write a character, and the few that change
// how the following bytes are read.
#pragma once

#include <cstdint>
#include <string_view>

namespace fileText::rtf {

enum class WordKind : std::uint8_t {
  Other,         // formatting and everything unknown: no text
  Destination,   // the group holds no running text (font table, header, picture, ...)
  Special,       // writes `output`
  AnsiCodePage,  // \ansicpgN: the code page of hex escapes
  UnicodeSkip,   // \ucN: characters to skip after each \u
  Unicode,       // \uN: one character by its code
  Binary,        // \binN: N bytes of binary data follow
  FontTable,     // \fonttbl: the destination that defines the fonts
  Font,          // \fN: the current font (in the font table: the font defined)
  FontCharset,   // \fcharsetN: the charset of the font being defined
  FontCodePage,  // \cpgN: the code page of the font being defined
  DefaultFont,   // \deffN: the font of text before any \f
};

struct WordAction {
  WordKind kind = WordKind::Other;
  std::string_view output;  // UTF-8, for Special
};

// The action of a control word as written (case-sensitive).
WordAction LookupWord(std::string_view word);

}  // namespace fileText::rtf
