// The words a page or a document spells whole, the evidence for a word
// broken at a line's end: "PostScript" elsewhere joins "Post-" "Script"
// without its hyphen, "Jean-Paul" keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace paglex::extractor {

// Does a text spell `word` (without marks round it) whole?
class spellingLookup {
 public:
  virtual bool spells(std::string_view word) const = 0;
  // How many words spell `word`, as far as the lookup counts (a page's
  // spellings: once).
  virtual std::size_t timesSpelt(std::string_view word) const { return spells(word) ? 1 : 0; }
  // Is `part`, one side of a word broken at a line's end, spelt by words
  // other than the broken one? A page's spellings hold the broken word
  // itself and cannot tell: yes.
  virtual bool spellsElsewhere(std::string_view /*part*/) const { return true; }

 protected:
  ~spellingLookup() = default;
};

class wordSpellings : public spellingLookup {
 public:
  wordSpellings() = default;
  // Spellings that `read` adds when one is first asked: most pages never
  // ask, and reading all their words would cost more than the rest of their
  // views. The words `read` adds must not change until then.
  explicit wordSpellings(std::function<void(wordSpellings&)> read) : unread_(std::move(read)) {}

  // Adds a word's text without the marks round it ("(PostScript)," spells
  // "PostScript") and, where hyphens stand inside, each part
  // ("PostScript-Datei" spells "PostScript") and each two parts side by side
  // ("medium-skin-tone" spells "skin-tone"). The text must outlive the set
  // (a word's, in its arena).
  void add(std::string_view text);
  // Does the page spell `word` (without marks round it) whole?
  bool spells(std::string_view word) const override;

 private:
  void insert(std::string_view word);
  mutable std::function<void(wordSpellings&)> unread_;
  mutable std::unordered_set<std::string_view> words_;
};

// The words a document spells over all its pages that can weigh a hyphen
// before a capital or inside a chain: words with a capital past their first
// letter ("OpenType") and words holding a hyphen, with their parts and each
// two side by side (as `wordSpellings::add`); an all lower-case word
// ("lantern") never decides one and is not kept. Owns its texts, which
// outlive the pages; takes no more than common::limits::
// kMaxDocumentSpellings words and kMaxDocumentSpellingBytes bytes (later
// words are passed over: their hyphens keep the page's verdict). Counts
// how many words spell each, up to 255. The other words ("the", "with")
// only leave their mark in a filter of kPlainWordBits bits: whether the
// document spells a part of a chain alone, no more.
class documentSpellings : public spellingLookup {
 public:
  // The filter's size: 256 KB a document, about one word in a hundred read
  // as spelt though it is not at 100,000 distinct words. Fewer bits take
  // more syllables for words (a chain's hyphen kept: "1-hy-droxy"); more
  // cost memory for nothing.
  static constexpr std::size_t kPlainWordBits = std::size_t{1} << 21;

  void add(std::string_view text);
  bool spells(std::string_view word) const override;
  std::size_t timesSpelt(std::string_view word) const override;
  // Spelt alone, or as a part by two words at least (the broken word and
  // another); a word the filter holds by chance too.
  bool spellsElsewhere(std::string_view part) const override;
  std::size_t size() const { return words_.size(); }

 private:
  void addPlain(std::uint64_t hash);
  bool spellsPlain(std::string_view word) const;
  struct hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void insert(std::string_view word);
  std::unordered_map<std::string, std::uint8_t, hash, std::equal_to<>> words_;
  std::size_t bytes_ = 0;
  std::vector<std::uint64_t> plain_;  // kPlainWordBits bits once a word is added
};

bool isLetterOrDigit(char32_t cp);

// `text` without the code points round it that are neither letters nor
// digits ("(Post-" is "Post", "Script," is "Script").
std::string_view wordCore(std::string_view text);

}  // namespace paglex::extractor
