// The words a page spells whole.
#include "paglex/extractor/layout/word_spellings.h"

#include <unicode/uchar.h>

#include <utility>

#include "common/limits.h"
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

namespace {

// Calls `insert` with `core` and, where hyphens stand inside, each part and
// each two parts side by side with their hyphen.
template <typename insertFn>
void forEachSpelling(std::string_view core, insertFn&& insert) {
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

// Can `core` weigh a hyphen before a capital or in a chain: a hyphen inside
// or a capital past its first letter?
bool weighsHyphens(std::string_view core) {
  bool first = true;
  for (std::size_t at = 0; at < core.size();) {
    const unsigned char byte = static_cast<unsigned char>(core[at]);
    if (byte < 0x80) {
      ++at;
      if (byte == '-' || (!first && byte >= 'A' && byte <= 'Z')) return true;
    } else {
      const char32_t cp = common::NextUtf8(core, at);
      if (isHyphen(cp) || (!first && isUppercaseLetter(cp))) return true;
    }
    first = false;
  }
  return false;
}

// Can `text` not weigh a hyphen at a glance: ASCII with no hyphen and no
// capital past its first byte ("lantern", "River,"), most of a page's words?
bool plainAscii(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80 || byte == '-' || (at > 0 && byte >= 'A' && byte <= 'Z')) return false;
  }
  return true;
}

}  // namespace

void wordSpellings::add(std::string_view text) {
  forEachSpelling(wordCore(text), [this](std::string_view w) { insert(w); });
}

bool wordSpellings::spells(std::string_view word) const {
  if (unread_) {
    wordSpellings read;
    std::exchange(unread_, nullptr)(read);
    words_.merge(read.words_);
  }
  return !word.empty() && words_.contains(word);
}


void documentSpellings::insert(std::string_view word) {
  if (word.empty()) return;
  if (auto at = words_.find(word); at != words_.end()) {
    if (at->second < 2) ++at->second;
    return;
  }
  if (words_.size() >= common::limits::kMaxDocumentSpellings ||
      bytes_ + word.size() > common::limits::kMaxDocumentSpellingBytes) {
    return;
  }
  words_.emplace(word, 1);
  bytes_ += word.size();
}

void documentSpellings::add(std::string_view text) {
  if (plainAscii(text)) return;
  const std::string_view core = wordCore(text);
  if (weighsHyphens(core)) forEachSpelling(core, [this](std::string_view w) { insert(w); });
}

bool documentSpellings::spells(std::string_view word) const { return !word.empty() && words_.contains(word); }

bool documentSpellings::spellsElsewhere(std::string_view part) const {
  const auto at = words_.find(part);
  return at != words_.end() && at->second >= 2;
}

}  // namespace paglex::extractor
