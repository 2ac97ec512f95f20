// The words a page spells whole.
#include "paglex/extractor/layout/word_spellings.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>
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
    if (at->second < UINT8_MAX) ++at->second;
    return;
  }
  if (words_.size() >= common::limits::kMaxDocumentSpellings ||
      bytes_ + word.size() > common::limits::kMaxDocumentSpellingBytes) {
    return;
  }
  words_.emplace(word, 1);
  bytes_ += word.size();
}

namespace {

bool isAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The two bits of the filter a word sets.
std::pair<std::size_t, std::size_t> plainBits(std::string_view word) {
  const std::uint64_t hash = std::hash<std::string_view>{}(word);
  constexpr std::size_t mask = documentSpellings::kPlainWordBits - 1;
  return {static_cast<std::size_t>(hash) & mask, static_cast<std::size_t>(hash >> 32 ^ hash >> 11) & mask};
}

// What a byte tells of a word at a glance: a capital, or more to read
// (past ASCII, a hyphen).
enum : std::uint8_t { kPlainByte = 0, kCapitalByte = 1, kOtherByte = 2 };
constexpr auto kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int b = 'A'; b <= 'Z'; ++b) kinds[b] = kCapitalByte;
  for (int b = 0x80; b < 256; ++b) kinds[b] = kOtherByte;
  kinds['-'] = kOtherByte;
  return kinds;
}();

}  // namespace

void documentSpellings::addPlain(std::string_view word) {
  if (word.empty()) return;
  if (plain_.empty()) plain_.assign(kPlainWordBits / 64, 0);
  const auto [a, b] = plainBits(word);
  plain_[a / 64] |= std::uint64_t{1} << (a % 64);
  plain_[b / 64] |= std::uint64_t{1} << (b % 64);
}

bool documentSpellings::spellsPlain(std::string_view word) const {
  if (word.empty() || plain_.empty()) return false;
  const auto [a, b] = plainBits(word);
  return (plain_[a / 64] >> (a % 64) & 1) != 0 && (plain_[b / 64] >> (b % 64) & 1) != 0;
}

void documentSpellings::add(std::string_view text) {
  // Most words at a glance: ASCII with no hyphen and no capital past the
  // first byte ("lantern", "River,") go to the filter, as their core (as
  // wordCore reads it).
  std::uint8_t kinds = 0;
  for (std::size_t at = 1; at < text.size(); ++at) kinds |= kByteKinds[static_cast<unsigned char>(text[at])];
  if (!text.empty() && kByteKinds[static_cast<unsigned char>(text[0])] == kOtherByte) kinds |= kOtherByte;
  if (kinds == kPlainByte) {
    while (!text.empty() && !isAsciiLetterOrDigit(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && !isAsciiLetterOrDigit(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    addPlain(text);
    return;
  }
  const std::string_view core = wordCore(text);
  if (weighsHyphens(core)) {
    forEachSpelling(core, [this](std::string_view w) { insert(w); });
  } else {
    addPlain(core);
  }
}

bool documentSpellings::spells(std::string_view word) const { return !word.empty() && words_.contains(word); }

std::size_t documentSpellings::timesSpelt(std::string_view word) const {
  const auto at = words_.find(word);
  return at == words_.end() ? 0 : at->second;
}

bool documentSpellings::spellsElsewhere(std::string_view part) const {
  if (spellsPlain(part)) return true;
  const auto at = words_.find(part);
  return at != words_.end() && at->second >= 2;
}

}  // namespace paglex::extractor
