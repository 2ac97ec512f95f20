// The character classes the layout needs (white space, hyphens, spacing
// diacritics and their combining forms) and NFKC.
#pragma once

#include <string>
#include <string_view>

namespace paglex::extractor {

// The 25 code points of the Unicode White_Space property.
bool isWhiteSpace(char32_t cp);
// The 11 code points of the Unicode Hyphen property.
bool isHyphen(char32_t cp);
// A letter of the Unicode Uppercase property ("A", "Ü", "Σ").
bool isUppercaseLetter(char32_t cp);
// A letter of the Unicode Lowercase property ("a", "ß", "σ").
bool isLowercaseLetter(char32_t cp);
// An ASCII letter or digit (most glyphs): no white space nor diacritic.
constexpr bool isAsciiAlphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}
// True when every code point of the text is white space; true for "".
bool isAllSpace(std::string_view text);

// The combining character (UTF-8) that replaces a spacing diacritic, or
// empty when `cp` is none of the 40 spacing diacritics.
std::string_view combiningFor(char32_t cp);
// The combining character of a text that is one spacing diacritic, else empty.
std::string_view diacriticOf(std::string_view text);

// The NFKC normal form of UTF-8 text (invalid bytes become U+FFFD).
std::string toNFKC(std::string_view text);

// The number of code points and the last one (0 for "").
std::size_t codePointCount(std::string_view text);
char32_t lastCodePoint(std::string_view text);
// The code point before the last one (0 for none).
char32_t codePointBeforeLast(std::string_view text);
// The byte length of the last code point as lastCodePoint reads it (0 for "").
std::size_t lastCodePointLength(std::string_view text);
// Does the text end a sentence or a clause (".", "!", "?", ":", ";", before
// closing quotes or brackets)? A list or an item may follow it.
bool endsSentence(std::string_view text);
// Does a line whose first word this is go on with a sentence from the line
// above (its first letter lowercase: "river", "éclat", not "River" nor "2")?
bool goesOnMidSentence(std::string_view firstWord);

}  // namespace paglex::extractor
