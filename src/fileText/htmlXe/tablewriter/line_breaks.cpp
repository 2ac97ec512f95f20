#include "fileText/htmlXe/tablewriter/line_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

// Korean is written with spaces between its words: a Hangul letter keeps to
// its word whatever stands beside it.
bool keepsToItsWord(UChar32 c) {
  if (c < 0x80) return false;
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(c, &status) == USCRIPT_HANGUL && U_SUCCESS(status);
}

// A character beside which text written without spaces may break: a wide
// one that does not keep to its word. Not one where the bytes are not UTF-8
// (a negative value).
bool breaksBeside(UChar32 c) {
  return c >= 0x80 && CharWidth(static_cast<char32_t>(c)) == 2 && !keepsToItsWord(c);
}

// The character at byte `pos` of `text` (at most INT32_MAX bytes), moving
// `pos` past it, and the one that ends just before byte `end`; negative
// where the bytes are not UTF-8.
UChar32 nextChar(std::string_view text, std::size_t& pos) {
  auto i = static_cast<int32_t>(pos);
  UChar32 c = 0;
  U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
  pos = static_cast<std::size_t>(i);
  return c;
}

UChar32 charBefore(std::string_view text, std::size_t end) {
  auto i = static_cast<int32_t>(end);
  UChar32 c = 0;
  U8_PREV(text.data(), 0, i, c);
  return c;
}

bool hasBreaksBeside(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
    } else if (breaksBeside(nextChar(text, pos))) {
      return true;
    }
  }
  return false;
}

bool isGap(char c) { return c == ' ' || c == '\n'; }

// A line break iterator of its own for each use: cloned from one made once
// (making one loads its rules; a clone is cheap, and cloning only reads the
// one made). None is kept per thread: a host may unload the library before
// its threads end.
std::unique_ptr<icu::BreakIterator> lineIterator() {
  static const std::unique_ptr<const icu::BreakIterator> prototype = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return std::unique_ptr<const icu::BreakIterator>(std::move(made));
  }();
  return prototype != nullptr ? std::unique_ptr<icu::BreakIterator>(prototype->clone()) : nullptr;
}

}  // namespace

std::vector<std::size_t> WideBreaks(std::string_view text) {
  std::vector<std::size_t> breaks;
  // The iterator and the UTF-8 macros count places in 32 bits.
  if (text.size() > static_cast<std::size_t>(INT32_MAX) || !hasBreaksBeside(text)) return breaks;
  const std::unique_ptr<icu::BreakIterator> iterator = lineIterator();
  if (iterator == nullptr) return breaks;
  UErrorCode status = U_ZERO_ERROR;
  UText source = UTEXT_INITIALIZER;
  // Over UTF-8 the iterator's places are byte offsets.
  utext_openUTF8(&source, text.data(), static_cast<int64_t>(text.size()), &status);
  iterator->setText(&source, status);
  if (U_FAILURE(status)) {
    utext_close(&source);
    return breaks;
  }
  for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
    const auto place = static_cast<std::size_t>(at);
    if (place == 0 || place >= text.size() || isGap(text[place - 1]) || isGap(text[place])) continue;
    std::size_t pos = place;
    const UChar32 before = charBefore(text, place);
    const UChar32 after = nextChar(text, pos);
    if ((breaksBeside(before) || breaksBeside(after)) && !keepsToItsWord(before) && !keepsToItsWord(after)) {
      breaks.push_back(place);
    }
  }
  utext_close(&source);
  return breaks;
}

}  // namespace fileText::htmlXe::tablewriter
