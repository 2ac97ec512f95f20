// RTF to plain text in one pass over the document, with an explicit stack of
// group states.
#pragma once

#include <string>
#include <string_view>

namespace fileText::rtf {

// The running text of an RTF document: paragraph and line breaks, tabs,
// table cells and rows, typographic characters, Unicode escapes, and 8-bit
// text (hex escapes and bytes above 0x7F) decoded through the code page of
// the current font's charset, else of \ansicpg, as UTF-8; without either,
// a hex escape is the character of its byte's value and other bytes are
// copied unchanged. Destinations (font tables, headers, pictures, field
// instructions, ...), groups starred at their start and formatting write
// nothing. Never fails: malformed RTF gives less text. The text is never
// longer than three times the document.
std::string StripRichTextFormat(std::string_view rtf);

}  // namespace fileText::rtf
