// The words a page spells whole.
#include "paglex/extractor/layout/word_spellings.h"

#include <unicode/uchar.h>

#include <utility>

#include "common/utf.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {

bool isLetterOrDigit(char32_t cp) { return u_isalnum(static_cast<UChar32>(cp)) != 0; }

void wordSpellings::insert(std::string_view word) {
  if (!word.empty()) words_.insert(word);
}

std::string_view wordCore(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t at = begin;
    if (isLetterOrDigit(common::NextUtf8(text, at))) break;
    begin = at;
  }
  text.remove_prefix(begin);
  while (!text.empty() && !isLetterOrDigit(lastCodePoint(text))) text.remove_suffix(lastCodePointLength(text));
  return text;
}

void wordSpellings::add(std::string_view text) {
  const std::string_view core = wordCore(text);
  insert(core);
  // The parts between hyphens, and each two side by side with their hyphen.
  std::size_t partStart = 0, pairStart = 0;
  bool hyphenated = false;
  for (std::size_t at = 0; at < core.size();) {
    const std::size_t before = at;
    if (!isHyphen(common::NextUtf8(core, at))) continue;
    if (hyphenated) insert(core.substr(pairStart, before - pairStart));
    hyphenated = true;
    insert(wordCore(core.substr(partStart, before - partStart)));
    pairStart = partStart;
    partStart = at;
  }
  if (hyphenated) {
    insert(wordCore(core.substr(partStart)));
    insert(core.substr(pairStart));
  }
}

bool wordSpellings::spells(std::string_view word) const {
  if (unread_) {
    wordSpellings read;
    std::exchange(unread_, nullptr)(read);
    words_.merge(read.words_);
  }
  return !word.empty() && words_.contains(word);
}

}  // namespace paglex::extractor
