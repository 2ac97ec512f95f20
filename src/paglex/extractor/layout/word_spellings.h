// The words a page spells whole, the evidence for a word broken at a line's
// end: "PostScript" elsewhere joins "Post-" "Script" without its hyphen,
// "Jean-Paul" keeps it.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_set>

namespace paglex::extractor {

class wordSpellings {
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
  bool spells(std::string_view word) const;

 private:
  void insert(std::string_view word);
  mutable std::function<void(wordSpellings&)> unread_;
  mutable std::unordered_set<std::string_view> words_;
};

bool isLetterOrDigit(char32_t cp);

// `text` without the code points round it that are neither letters nor
// digits ("(Post-" is "Post", "Script," is "Script").
std::string_view wordCore(std::string_view text);

}  // namespace paglex::extractor
