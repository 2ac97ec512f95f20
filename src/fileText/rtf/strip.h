// RTF to plain text in one pass over the document, with an explicit stack of
// group states.
#pragma once

#include <string>
#include <string_view>

namespace fileText::rtf {

// The running text of an RTF document: paragraph and line breaks, tabs,
// table cells and rows, typographic characters, hex escapes decoded through
// the code page of \ansicpg and Unicode escapes, as UTF-8; bytes above 0x7F
// outside escapes are copied unchanged. Destinations (font tables, headers,
// pictures, field instructions, ...), starred groups and formatting write
// nothing. Never fails: malformed RTF gives less text. The text is never
// longer than the document.
std::string StripRichTextFormat(std::string_view rtf);

}  // namespace fileText::rtf
