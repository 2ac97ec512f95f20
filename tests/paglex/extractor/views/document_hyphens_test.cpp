// Line-end hyphens weighed by the words of the whole document: each page is
// laid out and written as a document's pages are (computeTextView, one
// page's text after the other), and the hyphens the page's own words leave
// open are settled by every page's words once the text is written.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/compute_views.h"
#include "paglex/extractor/layout/hyphen_join.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/views/document_hyphens.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::markPage;

// Body text: 10 points, glyphs 5 wide, baselines 12 apart, from x = 100.
constexpr double kFs = 10, kLeft = 100, kTop = 800, kPitch = 12;

// One line of a page: its words, a line number in 7 points standing in
// the margin before it or after its end (`afterGap` font sizes off; less
// than none where an overfull line runs under it), an indent, and a cell
// of its row standing at x = 300 in the text's size.
struct pageLine {
  std::string text;
  std::string numberBefore = "";
  std::string numberAfter = "";
  double indent = 0;
  double afterGap = 1.2;
  std::string cell = "";
};

// The marks of a page of lines, one under the other, the words 0.6 font
// sizes apart.
PageText pageOf(const std::vector<pageLine>& lines) {
  markPage marks;
  double y = kTop;
  for (const pageLine& l : lines) {
    if (!l.numberBefore.empty()) {
      marks.write(l.numberBefore, kLeft - 12 - 3.5 * static_cast<double>(l.numberBefore.size()), y, 7, 3.5);
    }
    double x = kLeft + l.indent;
    std::size_t from = 0;
    while (from < l.text.size()) {
      std::size_t space = l.text.find(' ', from);
      if (space == std::string::npos) space = l.text.size();
      x = marks.write(std::string_view(l.text).substr(from, space - from), x, y, kFs, kFs / 2) + 0.6 * kFs;
      from = space + 1;
    }
    // As a parallel edition's right side sets it: 1.2 font sizes after.
    if (!l.numberAfter.empty()) marks.write(l.numberAfter, x - 0.6 * kFs + l.afterGap * kFs, y, 7, 3.5);
    if (!l.cell.empty()) marks.write(l.cell, 300, y, kFs, kFs / 2);
    y -= kPitch;
  }
  PageText page;
  page.pageBox = kPage;
  for (const textMark* m : marks.marks()) page.rawMarks.push_back(*m);
  return page;
}

// The document's text as the reader writes it: each page after a line of
// its own, its hyphens placed, then settled.
std::string documentText(const std::vector<std::vector<pageLine>>& pages, documentHyphens& hyphens) {
  std::string out;
  for (const std::vector<pageLine>& lines : pages) {
    PageText page = pageOf(lines);
    computeTextView(page, hyphens);
    out += "--page--\n";
    hyphens.placePage(out.size());
    out += page.textView;
  }
  hyphens.settle(out);
  return out;
}

// Each case a document: the word broken at a line's end on its first page
// reads as the document writes it.
TEST(DocumentHyphens, ALineEndHyphenReadsAsTheDocumentWritesTheWord) {
  struct documentCase {
    const char* name;
    std::vector<std::vector<pageLine>> pages;
    std::string want;     // in the document's text
    std::string wantNot;  // nowhere in it
  };
  const std::vector<pageLine> filler = {{"quiet people walk along the river"}};
  const std::vector<documentCase> cases = {
      {"a camel-case name another page spells whole",
       {{{"fonts set in Open-"}, {"Type with the new engine"}}, filler, {{"and OpenType features"}}},
       "fonts set in OpenType with",
       "Open-Type"},
      {"one a later page spells whole, several pages on",
       {{{"the Slide-"}, {"Foot macro prints"}}, filler, filler, filler, {{"the macro \\SlideFoot, its text"}}},
       "the SlideFoot macro",
       "Slide-Foot"},
      {"a name the page spells nowhere and no page spells whole: a compound",
       {{{"our friend Jean-"}, {"Paul came late"}}, filler},
       "friend Jean-Paul came",
       "JeanPaul"},
      {"a compound whose first part holds a hyphen",
       {{{"die KOMA-Script-"}, {"Klassen bieten"}}, {{"KOMA-Script is"}}},
       "die KOMA-Script-Klassen bieten",
       "ScriptKlassen"},
      {"a compound another page spells with its hyphen",
       {{{"the Standard-"}, {"LaTeX classes"}}, {{"convert to Standard-LaTeX first"}}},
       "the Standard-LaTeX classes",
       "StandardLaTeX"},
      {"a name the document spells both ways, with its hyphen more often",
       {{{"the KOMA-"}, {"Script classes"}}, {{"KOMA-Script and the command \\KOMAScript"}}, {{"KOMA-Script"}}},
       "the KOMA-Script classes",
       "the KOMAScript"},
      {"a name with capitals inside spelt nowhere: the letters decide",
       {{{"typeset with La-"}, {"TeX today"}}, filler},
       "with LaTeX today",
       "La-TeX"},
      {"the page's own spelling comes first",
       {{{"the Post-"}, {"Script printer and PostScript"}}, {{"see Post-Script"}}},
       "the PostScript printer",
       "the Post-Script"},
      {"a syllable break in a chain of hyphens",
       {{{"contains 1-hy-"}, {"droxy-2-methyl-propane"}}, filler},
       "contains 1-hydroxy-2-methyl-propane",
       "hy-droxy"},
      {"a chain broken between parts the document spells elsewhere",
       {{{"the smiling-face-with-"}, {"three-hearts emoji"}}, {{"face-with-tears-of-joy"}}},
       "the smiling-face-with-three-hearts emoji",
       "withthree"},
      {"a chain broken between words another page writes alone",
       {{{"a state-of-"}, {"the-art method"}}, filler},
       "a state-of-the-art method",
       "ofthe"},
      {"a chain of figures",
       {{{"ISBN 3-486-"}, {"26902-X in print"}}, filler},
       "ISBN 3-486-26902-X in",
       "48626902"},
      {"a chain whose parts round the break another page spells with a hyphen",
       {{{"the waving-hand-medium-light-"}, {"skin-tone emoji"}}, {{"light-skin-tone hand"}}},
       "the waving-hand-medium-light-skin-tone emoji",
       "lightskin"},
      {"a word broken before a line number",
       {{{"Lorem ipsum dolor sit amet, consec-"}, {"tetur adipiscing elit sed", "35"}}},
       "amet, consectetur\n35 adipiscing",
       "consec-"},
      {"a word broken before a number that stands after its line",
       {{{"Dkpaisl bsupeuat gudmkid ydvotf ibhhc ciayti ab"},
         {"agpt llwufauw dom wtpe sri. Uree hmtkhnoi il-", "", "10"},
         {"whlo yyavnw nogmeh and more words go on"},
         {"Udvfni kph nciegaol oyvtos wmrngg nkaoaug."}}},
       "hmtkhnoi ilwhlo 10\nyyavnw nogmeh",
       "il-"},
      {"a word broken before a number set right after its line's end",
       {{{"Dkpaisl bsupeuat gudmkid ydvotf ibhhc ciayti ab"},
         {"agpt llwufauw dom wtpe sri. Uree hmtkhnoi yulsf-", "", "2", 0, 0.08},
         {"whlo yyavnw nogmeh and more words go on"},
         {"Udvfni kph nciegaol oyvtos wmrngg nkaoaug."}}},
       "hmtkhnoi yulsfwhlo 2\nyyavnw nogmeh",
       "yulsf-"},
      {"a number after its line on an overfull line's end",
       {{{"Dkpaisl bsupeuat gudmkid ydvotf ibhhc ciayti ab"},
         {"agpt llwufauw dom wtpe sri. Uree hmtkhnoi dfvmlyraht-", "", "3", 0, -0.6},
         {"whlo yyavnw nogmeh and more words go on"},
         {"Udvfni kph nciegaol oyvtos wmrngg nkaoaug."}}},
       "hmtkhnoi dfvmlyrahtwhlo 3\nyyavnw nogmeh",
       "dfvmlyraht-"},
      {"a wrapped cell's word broken beside the next cell's figure",
       {{{"Expenses of the expedition, as the treasurer wrote them down."},
         {"Transportation and accom-", "", "", 0, 1.2, "451.13"},
         {"modation of the partici-"},
         {"pants"},
         {"Provisions for the summer", "", "", 0, 1.2, "88.20"}}},
       "Transportation and accommodation 451.13\nof the participants",
       "accom-"},
      {"a line a layout split at a wide space before a suspended hyphen's word",
       {{{"Expenses of the expedition, as the treasurer wrote them down"},
         {"in pre-", "", "", 0, 1.2, "and post-war"},
         {"summers of the country and in all other places"}}},
       "in pre- and post-war\nsummers",
       "presummers"},
      {"a sample figure after a hyphen in running text",
       {{{"the oldstyle text- (123) in favour of lining- (123)"}, {"figures in text mode."}}},
       "lining- (123)\nfigures",
       "liningfigures"},
      {"a paragraph's indented first line broken before a line number",
       {{{"Lorem ipsum dolor sit amet, consec-", "", "", 15}, {"tetur adipiscing elit sed", "35"}}},
       "amet, consectetur\n35 adipiscing",
       "consec-"},
      {"an indented line under another broken before a line number",
       {{{"posuere cubilia Curae; nunc et"},
         {"Lorem ipsum dolor sit amet, consec-", "", "", 15},
         {"tetur adipiscing elit sed", "35"}}},
       "amet, consectetur\n35 adipiscing",
       "consec-"},
      {"a line broken after a figure over a line number",
       {{{"posuere cubilia Curae; nunc et"},
         {"Lorem ipsum dolor sit amet, the UTF-", "", "", 15},
         {"8 encoding sed", "35"}}},
       "UTF-\n35 8 encoding",
       "UTF8"},
  };
  for (const documentCase& c : cases) {
    documentHyphens hyphens;
    const std::string text = documentText(c.pages, hyphens);
    EXPECT_NE(text.find(c.want), std::string::npos) << c.name << ":\n" << text;
    EXPECT_EQ(text.find(c.wantNot), std::string::npos) << c.name << ":\n" << text;
  }
}

// A document's spellings keep the words that can weigh a hyphen (a capital
// inside, a hyphen inside, with their parts) and no more than their caps.
TEST(DocumentHyphens, TheDocumentKeepsOnlyWordsThatWeighAHyphen) {
  documentSpellings words;
  for (const char* w : {"lantern", "(OpenType),", "Jean-Paul", "\u00C9cole", "stra\u00DFe\u2010Nord", "Zebra"}) {
    words.add(w);
  }
  for (const char* w : {"OpenType", "Jean-Paul", "Jean", "Paul", "stra\u00DFe\u2010Nord", "Nord"}) {
    EXPECT_TRUE(words.spells(w)) << w;
  }
  for (const char* w : {"lantern", "\u00C9cole", "Zebra", "JeanPaul", ""}) EXPECT_FALSE(words.spells(w)) << w;
}

// The words read at a glance (ASCII, no capital inside, no hyphen) leave
// their core in the filter as the words read in full do: each is spelt
// elsewhere however it is wrapped, and a word the document never writes
// seldom is.
TEST(DocumentHyphens, PlainWordsReadAtAGlanceAreSpeltByTheirCore) {
  documentSpellings words;
  std::mt19937 random(7);
  const auto randomWord = [&] {
    std::string w;
    const int n = 2 + static_cast<int>(random() % 10);
    for (int i = 0; i < n; ++i) w += static_cast<char>('a' + random() % 26);
    return w;
  };
  const std::vector<std::pair<std::string, std::string>> wraps = {
      {"", ""}, {"(", "),"}, {"\"", "."}, {"\u201C", "\u201D"}, {"--", ":"}, {"", "\u2019s"}};
  std::vector<std::string> added;
  for (int i = 0; i < 20000; ++i) {
    std::string w = randomWord();
    if (i % 3 == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');  // capitalised, still plain
    const auto& [open, close] = wraps[static_cast<std::size_t>(i) % wraps.size()];
    words.add(open + w + close);
    added.push_back(close == "\u2019s" ? w + close : w);
  }
  for (const std::string& w : added) EXPECT_TRUE(words.spellsElsewhere(w)) << w;
  EXPECT_EQ(words.size(), 0u);  // none weighs a hyphen by itself
  std::size_t falseHits = 0;
  const std::size_t asked = 20000;
  for (std::size_t i = 0; i < asked; ++i) falseHits += words.spellsElsewhere(randomWord() + "q") ? 1 : 0;
  EXPECT_LT(falseHits, asked / 50);
}

// Hostile input: a document of 300,000 distinct words with capitals
// inside keeps no more than the cap.
TEST(DocumentHyphens, TheDocumentsWordsStayCapped) {
  documentSpellings words;
  std::string w = "aB";
  for (int i = 0; i < 300000; ++i) words.add(w + std::to_string(i));
  EXPECT_LE(words.size(), common::limits::kMaxDocumentSpellings);
  EXPECT_GT(words.size(), 0u);
}

// Hostile input: a page of more lines ending "Open-" over "Type" than the
// document keeps open hyphens, each left open by the page, and a page
// spelling "OpenType": the first kMaxOpenHyphens settle, the others keep
// the page's verdict, in one pass over the text.
TEST(DocumentHyphens, OpenHyphensPastTheCapKeepThePagesVerdict) {
  const std::size_t lines = common::limits::kMaxOpenHyphens + 50;
  layoutArena arena;
  textPara* para = arena.newPara();
  for (std::size_t r = 0; r < lines; ++r) {
    const double y = kTop - kPitch * static_cast<double>(r);
    textLine* l = arena.newLine();
    l->appendWord(testing::makeWord(arena, "Type", 100, y, 120, y + 10, 10));
    l->appendWord(testing::makeWord(arena, "Open-", 123, y, 148, y + 10, 10));
    l->markWordBoundaries();
    para->lines.push_back(l);
  }
  textPara* other = arena.newPara();
  textLine* l = arena.newLine();
  l->appendWord(testing::makeWord(arena, "OpenType", 100, 700, 140, 710, 10));
  other->lines.push_back(l);
  documentHyphens hyphens;
  const paraList first{para}, second{other};
  std::string out;
  hyphens.addWords(first);
  hyphens.writePage(out, first, spellingsOf(first));
  hyphens.placePage(0);
  hyphens.addWords(second);
  const std::size_t at = out.size();
  hyphens.writePage(out, second, spellingsOf(second));
  hyphens.placePage(at);
  hyphens.settle(out);
  std::size_t whole = 0, kept = 0;
  for (std::size_t p = out.find("OpenType"); p != std::string::npos; p = out.find("OpenType", p + 1)) ++whole;
  for (std::size_t p = out.find("Open-Type"); p != std::string::npos; p = out.find("Open-Type", p + 1)) ++kept;
  EXPECT_EQ(whole, common::limits::kMaxOpenHyphens + 1);  // and the second page's
  EXPECT_EQ(kept, lines - 1 - common::limits::kMaxOpenHyphens);
}

}  // namespace
}  // namespace paglex::extractor
