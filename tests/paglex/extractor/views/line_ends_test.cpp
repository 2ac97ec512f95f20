// Words across line ends, through the page layout and the text view: a
// line-end hyphen joins the next line's word whole (past a line number,
// kept before a capital, in small capitals too), and marks standing in the
// margin beside a paragraph's lines never become part of its words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/text_page.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::markPage;

// Body text: 10 points, glyphs 5 wide, baselines 12 apart, from x = 100.
constexpr double kFs = 10, kLeft = 100, kTop = 800, kPitch = 12;

double widthOf(const std::string& word, double fs = kFs) { return fs / 2 * static_cast<double>(word.size()); }

std::vector<std::string> split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The words of a line from x on baseline y, spread to end at `right`
// (0: 0.3 font sizes apart).
void writeLine(markPage& page, const std::string& text, double x, double y, double right = 0) {
  const std::vector<std::string> words = split(text);
  double gap = 0.3 * kFs;
  if (right > 0 && words.size() > 1) {
    double letters = 0;
    for (const std::string& w : words) letters += widthOf(w);
    gap = (right - x - letters) / static_cast<double>(words.size() - 1);
  }
  for (const std::string& w : words) x = page.write(w, x, y, kFs, kFs / 2) + gap;
}

// The page's text view and mark view, checked to add up.
std::string pageText(const markPage& page) {
  layoutArena arena;
  const paraList paras = makeTextPage(arena, page.marks(), kPage, {}, {});
  std::string text;
  writeText(text, paras);
  std::string marks;
  for (const TextMark& m : toTextMarks(paras)) marks += m.Text;
  EXPECT_EQ(marks, text) << "the mark view differs from the text view";
  return text;
}

// Footnote marks standing in the margin, level with three lines in the
// middle of a justified paragraph (the second to the fourth), as the
// paragraph is set: each of those lines goes on with the sentence of the
// line above (which ends in a hyphen, or runs to the right edge without
// ending a sentence). The marks are no list's numbers: each reads as a
// word of its own, the paragraph's words stay whole and in order, and,
// where they stand further off than a word space, the marks stay out of
// the paragraph's lines.
TEST(LineEnds, MarginMarksBesideMidParagraphLinesStayOutOfItsWords) {
  const std::vector<std::string> hyphenated = {
      "the river flows under old stone bridges of gran-", "ite while quiet people walk along the black-",
      "smith paths between gardens and houses near ques-", "tion market squares where children play games",
      "every afternoon in summer while the river flows", "under old stone bridges."};
  const std::vector<std::string> whole = {
      "the river flows under old stone bridges of granite", "while quiet people walk along the blacksmith",
      "paths between gardens and houses near question", "market squares where children play games",
      "every afternoon in summer while the river flows", "under old stone bridges."};
  const std::vector<std::string> paragraphWords = split(
      "the river flows under old stone bridges of granite while quiet people walk along the blacksmith paths "
      "between gardens and houses near question market squares where children play games every afternoon in "
      "summer while the river flows under old stone bridges.");
  struct markStyle {
    const char* name;
    std::vector<std::string> marks;
  };
  const std::vector<markStyle> styles = {{"1)", {"1)", "2)", "3)"}}, {"12.", {"12.", "13.", "14."}}};
  for (const markStyle& style : styles) {
    for (const double off : {6.0, 26.0}) {
      for (const bool marksFirst : {true, false}) {
        for (const bool hyphen : {true, false}) {
          const std::string name = std::string("marks ") + style.name + ", " + std::to_string(static_cast<int>(off)) +
                                   " off, drawn " + (marksFirst ? "before" : "after") + ", " +
                                   (hyphen ? "hyphenated" : "unhyphenated") + " lines above";
          const std::vector<std::string>& lines = hyphen ? hyphenated : whole;
          markPage page;
          auto writeMarks = [&] {
            for (std::size_t k = 0; k < style.marks.size(); ++k) {
              const std::string& m = style.marks[k];
              page.write(m, kLeft - off - widthOf(m), kTop - kPitch * static_cast<double>(k + 1), kFs, kFs / 2);
            }
          };
          if (marksFirst) writeMarks();
          for (std::size_t k = 0; k < lines.size(); ++k) {
            writeLine(page, lines[k], kLeft, kTop - kPitch * static_cast<double>(k), k + 1 < lines.size() ? 400 : 0);
          }
          if (!marksFirst) writeMarks();
          const std::string text = pageText(page);
          std::vector<std::string> words = split(text), body;
          for (const std::string& m : style.marks) {
            EXPECT_EQ(std::count(words.begin(), words.end(), m), 1) << name << ": " << m << " in\n" << text;
          }
          std::copy_if(words.begin(), words.end(), std::back_inserter(body), [&](const std::string& w) {
            return std::find(style.marks.begin(), style.marks.end(), w) == style.marks.end();
          });
          EXPECT_EQ(body, paragraphWords) << name << ":\n" << text;
          if (off > 0.6 * kFs) {
            // No mark stands between two words of the paragraph.
            const auto first = std::find(words.begin(), words.end(), paragraphWords.front());
            const auto end = first + static_cast<std::ptrdiff_t>(
                                         std::min<std::size_t>(paragraphWords.size(), words.end() - first));
            EXPECT_EQ(std::vector<std::string>(first, end), paragraphWords) << name << ":\n" << text;
          }
        }
      }
    }
  }
}

// Two lines of a paragraph, the first ending in a hyphen: the word the
// next line goes on with reads whole.
TEST(LineEnds, AHyphenJoinsTheNextLinesWordWhole) {
  struct glyph {
    std::string text;
    double fs;
  };
  struct joinCase {
    const char* name;
    std::vector<glyph> end;    // the hyphenated word, glyph by glyph
    std::vector<glyph> start;  // the next line's first word
    std::string lineNumber;    // standing in the margin before the next line, in 7 points
    std::string want;
    std::string elsewhere = "";  // a line further down the page
  };
  auto letters = [](const std::string& text, double fs = kFs) {
    std::vector<glyph> out;
    for (char c : text) out.push_back({std::string(1, c), fs});
    return out;
  };
  // "RE-" "QUIRES" set in small capitals: the first capital in the body
  // size, the others in 8 points, the hyphen in the body size.
  std::vector<glyph> smallCapsEnd = {{"R", 10}, {"E", 8}, {"-", 10}};
  const std::vector<joinCase> cases = {
      {"a word broken in two", letters("lan-"), letters("tern"), "",
       "the river flows under old lantern while quiet people walk\n\n"},
      {"a name whose hyphen stands before a capital", letters("Jean-"), letters("Paul"), "",
       "the river flows under old Jean-Paul while quiet people walk\n\n"},
      {"a compound after capitals", letters("IPA-"), letters("Textumgebung"), "",
       "the river flows under old IPA-Textumgebung while quiet people walk\n\n"},
      {"a word in small capitals", smallCapsEnd, letters("QUIRES", 8), "",
       "the river flows under old REQUIRES while quiet people walk\n\n"},
      {"across a line number", letters("frin-"), letters("gilla"), "5",
       "the river flows under old fringilla\n5 while quiet people walk\n\n"},
      // A command's name holds no hyphen, a capital after it or not.
      {"a command's name", letters("\\TrackLanguage-"), letters("Tag"), "",
       "the river flows under old \\TrackLanguageTag while quiet people walk\n\n"},
      // A katakana middle dot parts words: the line ends there.
      {"a middle dot", {{"a", 10}, {"b", 10}, {"c", 10}, {"\u30FB", 10}}, letters("def"), "",
       "the river flows under old abc\u30FB\ndef while quiet people walk\n\n"},
      // A name with capitals inside broken where it has one: no compound.
      {"a name with a capital after its break", letters("La-"), letters("TeX"), "",
       "the river flows under old LaTeX while quiet people walk\n\n"},
      {"a name with capitals on both sides", letters("MiK-"), letters("TeX"), "",
       "the river flows under old MiKTeX while quiet people walk\n\n"},
      // The page spells the word elsewhere: with its hyphen or without.
      {"a name the page spells whole", letters("Post-"), letters("Script"), "",
       "the river flows under old PostScript while quiet people walk\n\nprinters read PostScript\n\n",
       "printers read PostScript"},
      {"a compound the page spells whole", letters("Standard-"), letters("LaTeX"), "",
       "the river flows under old Standard-LaTeX while quiet people walk\n\nwe use Standard-LaTeX,\n\n",
       "we use Standard-LaTeX,"},
      {"a name the page spells with its hyphen", letters("Jean-"), letters("Paul"), "",
       "the river flows under old Jean-Paul while quiet people walk\n\nand Jean-Paul (JeanPaulSartre)\n\n",
       "and Jean-Paul (JeanPaulSartre)"},
      // A chain of words written with hyphens broken at one of them.
      {"a chain broken between two chains", letters("medium-light-"), letters("skin-tone"), "",
       "the river flows under old medium-light-skin-tone while quiet people walk\n\n"},
      {"a chain whose last two parts the page spells", letters("medium-dark-skin-"), letters("tone"), "",
       "the river flows under old medium-dark-skin-tone while quiet people walk\n\nraised-hand-skin-tone\n\n",
       "raised-hand-skin-tone"},
      // A part of a compound hyphenated by the typesetter, and a chain
      // broken where the page spells the part whole.
      {"a compound's part broken in two", letters("LaTeX-Schnitt-"), letters("stellen"), "",
       "the river flows under old LaTeX-Schnittstellen while quiet people walk\n\n"},
      {"a chain the page spells whole at its break", letters("non-ex-"), letters("tra-cost"), "",
       "the river flows under old non-extra-cost while quiet people walk\n\nextra\n\n",
       "extra"},
  };
  for (const joinCase& c : cases) {
    markPage page;
    double x = page.write("the", kLeft, kTop, kFs, kFs / 2) + 3;
    for (const char* w : {"river", "flows", "under", "old"}) x = page.write(w, x, kTop, kFs, kFs / 2) + 3;
    for (const glyph& g : c.end) x = page.write(g.text, x, kTop, g.fs, g.fs / 2);
    const double y = kTop - kPitch;
    if (!c.lineNumber.empty()) page.write(c.lineNumber, kLeft - 12 - widthOf(c.lineNumber, 7), y, 7, 3.5);
    x = kLeft;
    for (const glyph& g : c.start) x = page.write(g.text, x, y, g.fs, g.fs / 2);
    writeLine(page, "while quiet people walk", x + 3, y);
    if (!c.elsewhere.empty()) writeLine(page, c.elsewhere, kLeft, kTop - 6 * kPitch);
    EXPECT_EQ(pageText(page), c.want) << c.name;
  }
}

// Writes nothing.
class noPieces : public joinedPieces {
 public:
  void line(const textLine&, std::size_t, bool) override {}
  void linePart(const textLine&, std::size_t, std::size_t, std::size_t, bool) override {}
  void word(const textWord&) override {}
  void join(std::string_view) override {}
};

// A paragraph of 100 rows, each 300 line numbers standing apart
// (a line each) before a line of text whose hyphen joins the next row's
// text: each join walks past the next row's numbers once, a few steps a
// line and a word, where walking each row's numbers again for every line
// of it takes 300 times as many.
TEST(LineEnds, ManyLeadInsAreWalkedOnce) {
  constexpr std::uint64_t kStepsPerLineAndWord = 8;
  layoutArena arena;
  textPara* para = arena.newPara();
  const std::size_t rows = 100, numbers = 300;
  auto line = [&](std::vector<textWord*> words) {
    textLine* l = arena.newLine();
    for (textWord* w : words) l->appendWord(w);
    l->markWordBoundaries();
    para->lines.push_back(l);
  };
  for (std::size_t r = 0; r < rows; ++r) {
    const double y = 900 - kPitch * static_cast<double>(r);
    for (std::size_t k = 0; k < numbers; ++k) {
      const double x = 0.05 * static_cast<double>(k);
      line({testing::makeWord(arena, "7", x, y, x + 5, y + 7, 7)});
    }
    line({testing::makeWord(arena, "abc", 100, y, 115, y + 10, 10),
          testing::makeWord(arena, "wxyz-", 118, y, 143, y + 10, 10)});
  }
  std::string text;
  writeText(text, paraList{para});
  std::size_t joined = 0;
  for (std::size_t at = text.find("wxyzabc"); at != std::string::npos; at = text.find("wxyzabc", at + 1)) ++joined;
  EXPECT_EQ(joined, rows - 1);
  noPieces none;
  const paraList paras{para};
  const std::uint64_t steps = joinParagraphs(none, paras, spellingsOf(paras));
  const std::uint64_t linesAndWords = rows * (numbers + 1) + rows * (numbers + 2);
  EXPECT_LE(steps, kStepsPerLineAndWord * linesAndWords);
}

// A word broken before a line number standing after it, on a line the
// next line of its paragraph does not go on (set in another size, or not
// under it): the line reads whole, its number too.
TEST(LineEnds, ALineWhoseHyphenJoinsNothingKeepsTheNumberAfterIt) {
  struct nextCase {
    const char* name;
    double y, size;
  };
  for (const nextCase& c : {nextCase{"another size", 888, 6}, nextCase{"above it", 912, 10}}) {
    layoutArena arena;
    textPara* para = arena.newPara();
    const auto line = [&](std::vector<textWord*> words) {
      textLine* l = arena.newLine();
      for (textWord* w : words) l->appendWord(w);
      l->markWordBoundaries();
      para->lines.push_back(l);
    };
    line({testing::makeWord(arena, "abcd", 100, 900, 120, 910, 10),
          testing::makeWord(arena, "wxyz-", 123, 900, 148, 910, 10),
          testing::makeWord(arena, "35", 160, 900, 167, 907, 7)});
    line({testing::makeWord(arena, "tail", 100, c.y, 120, c.y + c.size, c.size)});
    std::string text;
    writeText(text, paraList{para});
    EXPECT_NE(text.find("wxyz- 35"), std::string::npos) << c.name << ":\n" << text;
  }
}

// Rows of 300 lines each, nothing joining across them (the rows alternate
// in size): lines of figures ending in a hyphen, each set apart, and words
// broken at a hyphen each followed by line numbers on lines of their own.
// Each word after a hyphen is walked past for one broken word at most, a
// few steps a line and a word, where weighing the rest of the row again
// for every hyphen of it takes a hundred times as many.
TEST(LineEnds, WhatARowHoldsAfterItsHyphensIsWalkedOnce) {
  constexpr std::uint64_t kStepsPerLineAndWord = 8;
  layoutArena arena;
  textPara* para = arena.newPara();
  const std::size_t rows = 40, perRow = 300;
  std::uint64_t linesAndWords = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    const double y = 900 - kPitch * static_cast<double>(r), fs = r % 2 == 0 ? 10 : 6;
    for (std::size_t k = 0; k < perRow; ++k) {
      const double x = 100 + 40 * static_cast<double>(k);
      const bool figures = r % 4 < 2, broken = k % 50 == 0;
      const char* text = figures ? "2024-" : broken ? "abcd-" : "7";
      const double size = figures || broken ? fs : 0.7 * fs;
      textLine* l = arena.newLine();
      l->appendWord(testing::makeWord(arena, text, x, y, x + 15, y + size, size));
      l->markWordBoundaries();
      para->lines.push_back(l);
      linesAndWords += 2;
    }
  }
  noPieces none;
  const paraList paras{para};
  const std::uint64_t steps = joinParagraphs(none, paras, spellingsOf(paras));
  EXPECT_LE(steps, kStepsPerLineAndWord * linesAndWords);
}

}  // namespace
}  // namespace paglex::extractor
