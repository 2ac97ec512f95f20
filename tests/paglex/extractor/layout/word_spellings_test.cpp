// The words a page spells whole: what a word's text spells, without the
// marks round it and part by part between hyphens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/layout/word_spellings.h"

namespace paglex::extractor {
namespace {

TEST(WordSpellings, AWordSpellsItsCoreAndItsPartsBetweenHyphens) {
  struct spellingCase {
    const char* text;                // one word as the page writes it
    std::vector<std::string> spells;
    std::vector<std::string> spellsNot;
  };
  const std::vector<spellingCase> cases = {
      {"(PostScript),", {"PostScript"}, {"(PostScript),", "PostScript,", "Post", "Script"}},
      {"PostScript-Datei", {"PostScript-Datei", "PostScript", "Datei"}, {"PostScriptDatei"}},
      {"Jean-Paul", {"Jean-Paul", "Jean", "Paul"}, {"JeanPaul"}},
      {"\u201EMiKTeX\u201C", {"MiKTeX"}, {"MiK", "TeX"}},
      {"Stra\u00DFe\u2010Nord", {"Stra\u00DFe\u2010Nord", "Stra\u00DFe", "Nord"}, {"Stra\u00DFeNord"}},
      {"--", {}, {"", "-", "--"}},
      {"\u2014", {}, {"", "\u2014"}},
  };
  for (const spellingCase& c : cases) {
    const std::string text = c.text;
    wordSpellings page;
    page.add(text);
    for (const std::string& w : c.spells) EXPECT_TRUE(page.spells(w)) << c.text << " spells " << w;
    for (const std::string& w : c.spellsNot) EXPECT_FALSE(page.spells(w)) << c.text << " spells no " << w;
  }
}

// Spellings read when first asked: nothing is read until a word is asked
// for, then the page's words once, whatever is asked after; the words
// added before stay spelt.
TEST(WordSpellings, SpellingsReadWhenFirstAskedAreReadOnce) {
  const std::vector<std::string> texts = {"(PostScript),", "Jean-Paul", "MiKTeX"};
  int reads = 0;
  wordSpellings page([&](wordSpellings& read) {
    ++reads;
    for (const std::string& t : texts) read.add(t);
  });
  const std::string added = "LaTeX";
  page.add(added);
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(page.spells("PostScript"));
  EXPECT_TRUE(page.spells("Paul"));
  EXPECT_TRUE(page.spells("LaTeX"));
  EXPECT_FALSE(page.spells("JeanPaul"));
  EXPECT_FALSE(page.spells(""));
  EXPECT_EQ(reads, 1);
  const wordSpellings none([&](wordSpellings&) { ++reads; });
  EXPECT_FALSE(none.spells("PostScript"));
  EXPECT_FALSE(none.spells("MiKTeX"));
  EXPECT_EQ(reads, 2);
}

TEST(WordSpellings, TheCoreLeavesOutWhatIsNoLetterOrDigitRoundIt) {
  struct coreCase {
    const char* text;
    const char* core;
  };
  const std::vector<coreCase> cases = {
      {"Post-", "Post"}, {"(La-", "La"}, {"TeX,", "TeX"}, {"\u00AB\u00E9t\u00E9\u00BB", "\u00E9t\u00E9"},
      {"2.09-", "2.09"}, {"...", ""}, {"", ""},
  };
  for (const coreCase& c : cases) EXPECT_EQ(wordCore(c.text), c.core) << c.text;
}

}  // namespace
}  // namespace paglex::extractor
