// White space, hyphens, spacing diacritics and NFKC.
#include "paglex/extractor/layout/text_props.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "common/utf.h"

namespace paglex::extractor {
namespace {

// Spacing diacritic -> combining character, by code point.
constexpr std::array<std::pair<char32_t, std::string_view>, 40> kDiacritics = {{
    {0x0022, "\u030E"}, {0x0027, "\u0301"}, {0x005E, "\u0302"}, {0x005F, "\u0332"}, {0x0060, "\u0300"},
    {0x007E, "\u0303"}, {0x00A8, "\u0308"}, {0x00AF, "\u0304"}, {0x00B0, "\u030A"}, {0x00B4, "\u0301"},
    {0x00B8, "\u0327"}, {0x02B2, "\u0321"}, {0x02B7, "\u032B"}, {0x02B9, "\u0301"}, {0x02BA, "\u030B"},
    {0x02BB, "\u0312"}, {0x02BC, "\u0313"}, {0x02BD, "\u0314"}, {0x02C6, "\u0302"}, {0x02C7, "\u030C"},
    {0x02C8, "\u030D"}, {0x02C9, "\u0304"}, {0x02CA, "\u0301"}, {0x02CB, "\u0300"}, {0x02CC, "\u0329"},
    {0x02CD, "\u0331"}, {0x02D4, "\u031D"}, {0x02D5, "\u031E"}, {0x02D6, "\u031F"}, {0x02D7, "\u0320"},
    {0x02D8, "\u0306"}, {0x02D9, "\u0307"}, {0x02DA, "\u030A"}, {0x02DC, "\u0303"}, {0x02DD, "\u030B"},
    {0x0485, "\u0314"}, {0x0486, "\u0313"}, {0x0559, "\u0314"}, {0x055A, "\u0313"}, {0x204E, "\u0359"},
}};

// combiningFor finds its entry by binary search, so an entry out of order has to stop the build. A
// doubled code point would pass here, and its first entry would win.
static_assert(std::is_sorted(kDiacritics.begin(), kDiacritics.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

// The ASCII white space: tab to carriage return, and space.
bool isAsciiWhiteSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

}  // namespace

bool isWhiteSpace(char32_t cp) {
  if (cp < 0x80) return isAsciiWhiteSpace(static_cast<unsigned char>(cp));
  return u_isUWhiteSpace(static_cast<UChar32>(cp)) != 0;
}

// The soft hyphen U+00AD counts as one, the en dash U+2013 and the minus sign U+2212 do not.
bool isHyphen(char32_t cp) { return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_HYPHEN) != 0; }

bool isUppercaseLetter(char32_t cp) { return u_isUUppercase(static_cast<UChar32>(cp)) != 0; }

bool isLowercaseLetter(char32_t cp) { return u_isULowercase(static_cast<UChar32>(cp)) != 0; }

bool isAllSpace(std::string_view text) {
  // Called for every glyph: ASCII bytes are their own code points.
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      if (!isAsciiWhiteSpace(c)) return false;
      // NextUtf8 moves `pos` past the code point itself; only the ASCII branch steps on by hand.
      ++pos;
    } else if (!isWhiteSpace(common::NextUtf8(text, pos))) {
      return false;
    }
  }
  return true;
}

std::string_view combiningFor(char32_t cp) {
  auto it = std::lower_bound(kDiacritics.begin(), kDiacritics.end(), cp,
                             [](const auto& e, char32_t c) { return e.first < c; });
  // The search stops at the first entry not below `cp`, which may be another's: 0x0023 lands on
  // 0x0027 and must give empty.
  return it != kDiacritics.end() && it->first == cp ? it->second : std::string_view();
}

std::string_view diacriticOf(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() == 1) {
    // Called for every glyph: no letter, digit or control is a diacritic.
    const auto c = static_cast<unsigned char>(text[0]);
    // 0x22 is the table's lowest code point, so anything under it is ruled out unsearched. Other
    // ASCII signs still go to the table: "^" gives U+0302, "#" nothing.
    if (c < 0x80) return c < 0x22 || isAsciiAlphanumeric(c) ? std::string_view() : combiningFor(c);
  }
  std::size_t pos = 0;
  char32_t cp = common::NextUtf8(text, pos);
  // A text going on after its first code point is no lone diacritic: "´" ends at byte 2 of 2 and
  // gives U+0301, "´e" stops at 2 of 3 and gives empty.
  return pos == text.size() ? combiningFor(cp) : std::string_view();
}

std::string toNFKC(std::string_view text) {
  // ICU takes the length as an int32_t, which a longer text would overflow; it goes back as it
  // came, as it does when ICU fails below.
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status) || nfkc == nullptr) return std::string(text);
  const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
  icu::UnicodeString out = nfkc->normalize(icu::UnicodeString::fromUTF8(piece), status);
  if (U_FAILURE(status)) return std::string(text);
  std::string result;
  out.toUTF8String(result);
  return result;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) common::NextUtf8(text, pos);
  return n;
}

char32_t lastCodePoint(std::string_view text) {
  // For "" the length is 0, so `start` equals the size and nothing is read.
  std::size_t start = text.size() - lastCodePointLength(text);
  return start < text.size() ? common::NextUtf8(text, start) : 0;
}

// Read on its own, the text before the last code point splits as it does
// in the whole: each code point is read from the bytes before the next.
char32_t codePointBeforeLast(std::string_view text) {
  // With a single code point the rest is empty, and lastCodePoint answers 0 for it.
  return lastCodePoint(text.substr(0, text.size() - lastCodePointLength(text)));
}

// Walks from the front, so bytes split just as codePointCount splits them, at a cost linear in the
// text. For "aé" `start` goes 0, 1 and the answer is 3 - 1 = 2 bytes.
std::size_t lastCodePointLength(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    start = pos;
    common::NextUtf8(text, pos);
  }
  return text.size() - start;
}

bool endsSentence(std::string_view text) {
  // Peels closing marks off the end until another code point decides: `end.")` loses ")" and the
  // quote, then "." makes it true, while "(a)" stops at "a". A text of closing marks alone runs
  // empty and is false.
  while (!text.empty()) {
    const char32_t last = lastCodePoint(text);
    if (std::u32string_view(U".!?:;").find(last) != std::u32string_view::npos) return true;
    if (std::u32string_view(U")]\"'\u2019\u201D").find(last) == std::u32string_view::npos) return false;
    // A whole code point has to go, as the curly quotes take three bytes each.
    text.remove_suffix(lastCodePointLength(text));
  }
  return false;
}

bool goesOnMidSentence(std::string_view firstWord) {
  if (firstWord.empty()) return false;
  std::size_t pos = 0;
  // Only the first code point counts, so a word opening with a bracket or quote, as "(river", does
  // not go on.
  return isLowercaseLetter(common::NextUtf8(firstWord, pos));
}

}  // namespace paglex::extractor
