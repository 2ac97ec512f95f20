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
    const auto byte = static_cast<unsigned char>(text[begin]);
    if (byte < 0x80) {
      if (isAsciiAlphanumeric(byte)) break;
      ++begin;
      continue;
    }
    std::size_t at = begin;
    if (isLetterOrDigit(common::NextUtf8(text, at))) break;
    begin = at;
  }
  text.remove_prefix(begin);
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    // ASCII's letters and digits are those of Unicode there.
    if (byte < 0x80 ? isAsciiAlphanumeric(byte) : isLetterOrDigit(lastCodePoint(text))) break;
    text.remove_suffix(byte < 0x80 ? 1 : lastCodePointLength(text));
  }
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
    // In ASCII only '-' is a hyphen.
    const auto byte = static_cast<unsigned char>(core[at]);
    const bool hyphen = byte < 0x80 ? (++at, byte == '-') : isHyphen(common::NextUtf8(core, at));
    if (!hyphen) continue;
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

// What a byte tells of a word at a glance: a capital, more to read (past
// ASCII, a hyphen), none of a word's core at its ends (ASCII other than
// letters and digits, as wordCore reads it), or a letter.
enum : std::uint8_t { kPlainByte = 0, kCapitalByte = 1, kOtherByte = 2, kEdgeByte = 4, kLetterByte = 8 };
constexpr auto kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int b = 0; b < 0x80; ++b) {
    if (!isAsciiAlphanumeric(static_cast<unsigned char>(b))) kinds[b] = kEdgeByte;
  }
  for (int b = 'a'; b <= 'z'; ++b) kinds[b] = kLetterByte;
  for (int b = 'A'; b <= 'Z'; ++b) kinds[b] = kCapitalByte | kLetterByte;
  for (int b = 0x80; b < 256; ++b) kinds[b] = kOtherByte;
  kinds['-'] = kOtherByte | kEdgeByte;
  return kinds;
}();

std::uint8_t kindOf(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

// The filter's hash of a word, one byte at a time (FNV-1a) so that the
// glance at a word's bytes works it out on the way; mixed at the end, for
// the filter takes two runs of its bits.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
std::uint64_t hashStep(std::uint64_t hash, char c) {
  return (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
}
std::uint64_t hashEnd(std::uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  return hash ^ hash >> 33;
}
std::uint64_t plainHash(std::string_view word) {
  std::uint64_t hash = kHashStart;
  for (const char c : word) hash = hashStep(hash, c);
  return hashEnd(hash);
}

// The two bits of the filter a word's hash sets.
std::pair<std::size_t, std::size_t> plainBits(std::uint64_t hash) {
  constexpr std::size_t mask = documentSpellings::kPlainWordBits - 1;
  return {static_cast<std::size_t>(hash) & mask, static_cast<std::size_t>(hash >> 32 ^ hash >> 11) & mask};
}

}  // namespace

inline void documentSpellings::addPlain(std::uint64_t hash) {
  if (plain_.empty()) plain_.assign(kPlainWordBits / 64, 0);
  const auto [a, b] = plainBits(hash);
  plain_[a / 64] |= std::uint64_t{1} << (a % 64);
  plain_[b / 64] |= std::uint64_t{1} << (b % 64);
}

bool documentSpellings::spellsPlain(std::string_view word) const {
  if (word.empty() || plain_.empty()) return false;
  const auto [a, b] = plainBits(plainHash(word));
  return (plain_[a / 64] >> (a % 64) & 1) != 0 && (plain_[b / 64] >> (b % 64) & 1) != 0;
}

void documentSpellings::add(std::string_view text) {
  while (!text.empty() && (kindOf(text.front()) & kEdgeByte) != 0) text.remove_prefix(1);
  while (!text.empty() && (kindOf(text.back()) & kEdgeByte) != 0) text.remove_suffix(1);
  if (text.empty()) return;
  // Most words at a glance: ASCII with no hyphen and no capital past the
  // first byte ("lantern", "River") go to the filter.
  std::uint8_t kinds = kindOf(text[0]) & (kOtherByte | kLetterByte);
  std::uint64_t hash = hashStep(kHashStart, text[0]);
  for (std::size_t at = 1; at < text.size(); ++at) {
    kinds |= kindOf(text[at]);
    hash = hashStep(hash, text[at]);
  }
  if ((kinds & (kCapitalByte | kOtherByte)) == 0) {
    // The filter is asked only of parts holding a letter: figures ("3.5")
    // never.
    if ((kinds & kLetterByte) != 0) addPlain(hashEnd(hash));
    return;
  }
  // ASCII with a capital inside ("OpenType") is its own core and weighs.
  const std::string_view core = (kinds & kOtherByte) != 0 ? wordCore(text) : text;
  if ((kinds & kOtherByte) == 0 || weighsHyphens(core)) {
    forEachSpelling(core, [this](std::string_view w) { insert(w); });
  } else if (!core.empty()) {
    addPlain(plainHash(core));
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
