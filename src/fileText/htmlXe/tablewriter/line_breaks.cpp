#include "fileText/htmlXe/tablewriter/line_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>

#include "common/utf.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

bool isWide(char32_t c) { return c >= 0x80 && CharWidth(c) == 2; }

bool hasWide(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
    } else if (isWide(common::NextUtf8(text, pos))) {
      return true;
    }
  }
  return false;
}

// The character that ends just before `end`.
char32_t charBefore(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t pos = start;
  char32_t c = common::NextUtf8(text, pos);
  return pos == end ? c : common::kReplacementChar;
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
  // The iterator counts places in 32 bits.
  if (text.size() > static_cast<std::size_t>(INT32_MAX) || !hasWide(text)) return breaks;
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
    if (isWide(charBefore(text, place)) || isWide(common::NextUtf8(text, pos))) breaks.push_back(place);
  }
  utext_close(&source);
  return breaks;
}

}  // namespace fileText::htmlXe::tablewriter
