// Lines of a paragraph bag: joining, spaces, order and hyphenation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/words_from_marks.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// Words of font size 10, 40 wide, on the baseline at depth `depth`.
struct placed {
  std::string text;
  // `depth` runs down from the page top. At the default size a tenth of `fs` is one unit, so a
  // word at x 43 after one at 0 leaves a gap of 3, or 0.3 fs.
  double x, depth, fs = 10, width = 40;
};

struct lineCase {
  const char* name;
  std::vector<placed> words;
  std::vector<std::string> lines;  // texts, top to bottom
};

// Builds a bag from the placed words, lays it out with `arrangeText` and returns the line texts.
// The words and the paragraph live in the arena, so a caller that reads `out` afterwards must pass
// `keep`: the local arena ends with this call and would leave the pointer dangling.
std::vector<std::string> arrange(const std::vector<placed>& words, textPara** out = nullptr,
                                 layoutArena* keep = nullptr) {
  layoutArena local;
  layoutArena& arena = keep != nullptr ? *keep : local;
  std::vector<textWord*> ws;
  for (const placed& p : words) {
    // Turns depth into a bottom edge, as page y grows upward: depth 102 on this page gives 898.
    double lly = kPage.Ury - p.depth;
    ws.push_back(makeWord(arena, p.text, p.x, lly, p.x + p.width, lly + p.fs, p.fs));
  }
  wordBag bag = buildWordBag(ws, kPage.Ury, nullptr, nullptr);
  textPara* para = arrangeText(arena, bag);
  // Each word must have left the bag for a line, or been dropped as a duplicate.
  EXPECT_TRUE(bag.empty());
  std::vector<std::string> texts;
  // A null paragraph yields an empty list, which is what the case without words expects.
  if (para != nullptr) {
    for (const textLine* l : para->lines) texts.push_back(l->text());
  }
  if (out != nullptr) *out = para;
  return texts;
}

// Cases come in pairs on either side of a limit. A second word at 54 leaves 14 units, 1.4 fs, and
// joins, while one at 55 leaves 1.5 fs and starts its own line. Likewise a start at 35.5 overlaps
// by 0.45 fs and joins, and one at 35 overlaps by 0.5 fs and does not.
TEST(Lines, ArrangeTable) {
  const std::vector<lineCase> cases = {
      {"gap 0.3 fs: one line with a space", {{"one", 0, 100}, {"two", 43, 100}}, {"one two"}},
      {"gap 0.01 fs: joined", {{"one", 0, 100}, {"two", 40.1, 100}}, {"onetwo"}},
      {"gap 0.02 fs: a space", {{"one", 0, 100}, {"two", 40.25, 100}}, {"one two"}},
      {"gap 1.5 fs: two lines at one depth, left to right", {{"two", 55, 100}, {"one", 0, 100}}, {"one", "two"}},
      {"gap 1.4 fs still joins", {{"one", 0, 100}, {"two", 54, 100}}, {"one two"}},
      {"lines top to bottom", {{"low", 0, 200}, {"high", 0, 100}, {"mid", 0, 150}}, {"high", "mid", "low"}},
      {"depth 0.5 fs apart joins", {{"one", 0, 100}, {"two", 43, 105}}, {"one two"}},
      {"depth 0.51 fs apart does not", {{"one", 0, 100}, {"two", 43, 105.1}}, {"one", "two"}},
      {"a superscript in the next bin up joins in order",
       {{"x", 0, 103, 10, 8}, {"2", 8.1, 99, 6, 4}, {"y", 16, 103, 10, 8}},
       {"x2 y"}},
      {"overlap beyond 0.46 fs ends the line though the next bin has a fit",
       {{"one", 0, 100}, {"ONE", 35, 100}, {"two", 42, 103}},
       {"one", "ONE", "two"}},
      {"overlap of 0.45 fs does not", {{"one", 0, 100}, {"ONE", 35.5, 100}}, {"oneONE"}},
      {"duplicates collapse to one word", {{"dup", 0, 100}, {"dup", 1, 100.5}, {"dup", 0.5, 99.5}}, {"dup"}},
      {"no words", {}, {}},
  };
  for (const lineCase& c : cases) EXPECT_EQ(arrange(c.words), c.lines) << c.name;
}

// A row region's line reads its words left to right however they overlap:
// one starting more than a line's overlap left over the end of the word
// before it is drawn over it, a word of its own where letters or digits
// meet; a symbol's pieces drawn over each other stay one.
TEST(Lines, AWordDrawnOverTheWordBeforeItIsAWordOfItsOwn) {
  struct span {
    std::string text;
    // Left and right edges, so overlaps can be read off: "34" starts at 4 while "12" ends at 10,
    // an overlap of 0.6 fs.
    double llx, urx;
  };
  struct rowCase {
    const char* name;
    std::vector<span> words;  // left to right, font size 10 on one baseline
    std::string text;
  };
  const std::vector<rowCase> cases = {
      {"a label set over a sentence", {{"us", 0, 9.5}, {"somelabel", 6, 48}, {"plant", 12, 34}}, "ussomelabel plant"},
      {"figures drawn over figures", {{"12", 0, 10}, {"34", 4, 14}}, "12 34"},
      {"an arrow's shaft and head", {{"\u2212", 0, 8}, {"\u2212", 3, 11}, {"\u2192", 5, 15}}, "\u2212\u2212\u2192"},
      {"leader dots drawn over a word", {{"connected", 0, 40}, {".", 20, 23}}, "connected."},
      {"a kerned pair", {{"one", 0, 40}, {"two", 36, 60}}, "onetwo"},
  };
  for (const rowCase& c : cases) {
    layoutArena arena;
    std::vector<textWord*> words;
    for (const span& w : c.words) words.push_back(makeWord(arena, w.text, w.llx, 890, w.urx, 900, 10));
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    // Set after the bag is built and before it is arranged. Without it, an overlap beyond 0.46 fs
    // ends the line, and the one-line check below would not hold for "12 34".
    bag.acrossRows = true;
    const textPara* para = arrangeText(arena, bag);
    ASSERT_NE(para, nullptr) << c.name;
    ASSERT_EQ(para->lines.size(), 1u) << c.name;
    EXPECT_EQ(para->lines[0]->text(), c.text) << c.name;
  }
}

TEST(Lines, FieldsOfALine) {
  layoutArena arena;
  textPara* para = nullptr;
  // The second word is lower and larger, so the line's fields can't simply be copied from its
  // first word.
  arrange({{"one", 0, 100}, {"two", 43, 102, 12}}, &para, &arena);
  ASSERT_NE(para, nullptr);
  ASSERT_EQ(para->lines.size(), 1u);
  const textLine& l = *para->lines[0];
  // The line takes the greater depth and the greater font size of its words. Its box is their
  // union: bottoms at 900 and 898, tops both at 910, right edge 43 + 40 = 83.
  EXPECT_EQ(l.depth, 102);
  EXPECT_EQ(l.fontsize, 12);
  EXPECT_EQ(l.bbox(), (PdfRectangle{0, 898, 83, 910}));
  EXPECT_EQ(para->bbox(), l.bbox());
  EXPECT_FALSE(l.words[0]->spaceBefore);
  EXPECT_TRUE(l.words[1]->spaceBefore);
}

// The answer depends on the whole line and not just its last word: "ab-" alone is too short to
// count, yet the same word after "x" does.
TEST(Lines, Hyphenation) {
  struct row {
    const char* name;
    std::vector<placed> words;
    bool hyphen;
  };
  const std::vector<row> rows = {
      {"five letters and a hyphen", {{"hyphe-", 0, 100}}, true},
      {"a hyphen after a space", {{"word", 0, 100}, {"-", 45, 100}}, false},
      {"two letters and a hyphen alone", {{"ab-", 0, 100}}, false},
      {"two letters and a hyphen after another word", {{"x", 0, 100}, {"ab-", 45, 100}}, true},
      {"a soft hyphen", {{"wor\u00ad", 0, 100}}, true},
      {"no hyphen", {{"words", 0, 100}}, false},
  };
  for (const row& r : rows) {
    layoutArena arena;
    textPara* para = nullptr;
    arrange(r.words, &para, &arena);
    ASSERT_NE(para, nullptr) << r.name;
    ASSERT_EQ(para->lines.size(), 1u) << r.name;
    EXPECT_EQ(para->lines[0]->endsInHyphen(), r.hyphen) << r.name << ": " << para->lines[0]->String();
  }
  // The same rule on a bare string, with the Unicode hyphen U+2010 in place of the ASCII one. A
  // space before the hyphen rules it out here too.
  EXPECT_TRUE(textEndsHyphenated("abc\u2010"));
  EXPECT_FALSE(textEndsHyphenated("ab \u2010"));
  EXPECT_FALSE(textEndsHyphenated("abc"));
}

TEST(Lines, LongLine) {
  // Words leave the front of their bin one by one.
  std::vector<placed> words;
  std::string want;
  for (int i = 0; i < 3000; ++i) {
    // Words start 50 apart and are 40 wide, so each gap is 1.0 fs: wide enough for a space, too
    // narrow to split the line. Depths cycle through 100, 100.5 and 101, within the 0.5 fs a line
    // allows.
    words.push_back({i % 2 ? "b" : "a", 50.0 * i, 100 + (i % 3) * 0.5});
    want += i == 0 ? "a" : i % 2 ? " b" : " a";
  }
  // Handed over right to left, so the expected order can come only from the words' positions.
  std::reverse(words.begin(), words.end());
  EXPECT_EQ(arrange(words), std::vector<std::string>{want});
}

TEST(Lines, FromMarksThroughWords) {
  // A string drawn glyph by glyph with word gaps becomes one spaced line.
  testing::markPage page;
  double x = page.write("Hello", 0, 900, 10, 5);
  page.write(",", x, 900, 10, 2);
  // The comma advances 2 and the other 3 are the gap, 0.3 fs, which must read as a space. The
  // comma itself starts where "Hello" ended and must stay attached.
  page.write("world", x + 2 + 3, 900, 10, 5);
  layoutArena arena;
  std::vector<textWord*> words = groupMarksIntoWords(arena, page.marks(), kPage);
  wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
  textPara* para = arrangeText(arena, bag);
  ASSERT_NE(para, nullptr);
  ASSERT_EQ(para->lines.size(), 1u);
  EXPECT_EQ(para->lines[0]->text(), "Hello, world");
}

}  // namespace
}  // namespace paglex::extractor
