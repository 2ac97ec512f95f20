// Pull quotes: a block over the middle of three columns, reaching into both
// neighbours, whose lines beside it stop short of it; a block over the
// gutter of two columns whose lines beside it stop short of it; a framed
// box set in a column whose text runs on above and under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "paglex/extractor/layout/layout_limits.h"
#include "paglex/extractor/layout/pull_quotes.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/ruling_builders.h"

namespace paglex::extractor {
namespace {

using testing::makePara;
using testing::makeWord;
using testing::V;

// Three columns (56-200, 215-360, 375-520); the gutters found above a band
// at 400-470 and below it.
columnGutters threeColumns(bool below = true) {
  columnGutters g;
  for (const auto& [left, right] : {std::pair{200.0, 215.0}, std::pair{360.0, 375.0}}) {
    g.push_back(columnGutter{left, right, 500, 700, 10, 0});
    if (below) g.push_back(columnGutter{left, right, 100, 380, 10, 0});
  }
  return g;
}

struct quoteCase {
  const char* name;
  PdfRectangle block;
  std::vector<PdfRectangle> beside;  // the other paragraphs
  bool gutterBelow;
  std::optional<std::pair<double, double>> column;
};

TEST(PullQuotes, AQuoteOverTheMiddleColumnReadsWithIt) {
  const PdfRectangle leftBeside{56, 400, 175, 470}, rightBeside{400, 400, 520, 470};
  const std::pair<double, double> middle{215, 360};
  const std::vector<quoteCase> cases = {
      {"both neighbours wrap round it", {185, 405, 390, 465}, {leftBeside, rightBeside}, true, middle},
      {"a three-line quote reaching further", {170, 395, 405, 475}, {{56, 400, 160, 470}, {415, 400, 520, 470}},
       true, middle},
      {"a heading across all three from the margin", {56, 405, 520, 465}, {}, true, std::nullopt},
      {"reaching into the left column only", {185, 405, 355, 465}, {leftBeside, rightBeside}, true, std::nullopt},
      {"the left column does not wrap round it", {185, 405, 390, 465}, {rightBeside}, true, std::nullopt},
      {"a line of the left column runs under it", {185, 405, 390, 465}, {{56, 400, 200, 470}, rightBeside}, true,
       std::nullopt},
      {"the gutters end above it", {185, 405, 390, 465}, {leftBeside, rightBeside}, false, std::nullopt},
  };
  for (const quoteCase& c : cases) {
    layoutArena arena;
    paraList paras{makePara(arena, c.block.Llx, c.block.Lly, c.block.Urx, c.block.Ury, 14)};
    for (const PdfRectangle& b : c.beside) paras.push_back(makePara(arena, b.Llx, b.Lly, b.Urx, b.Ury));
    std::size_t budget = kMaxPullQuoteCandidates;
    EXPECT_EQ(pullQuoteColumn(*paras.front(), paras, threeColumns(c.gutterBelow), budget), c.column) << c.name;
  }
}

TEST(PullQuotes, OnlyAFewBlocksAPageAreWeighed) {
  // A thousand blocks over the middle column, each with both neighbours
  // beside it: the page's budget stops the passes over its paragraphs.
  layoutArena arena;
  paraList paras{makePara(arena, 56, 400, 175, 470), makePara(arena, 400, 400, 520, 470)};
  for (int k = 0; k < 1000; ++k) paras.push_back(makePara(arena, 185, 405 + 0.01 * k, 390, 465, 14));
  const columnGutters gutters = threeColumns();
  std::size_t budget = kMaxPullQuoteCandidates, quotes = 0;
  for (std::size_t k = 2; k < paras.size(); ++k) quotes += pullQuoteColumn(*paras[k], paras, gutters, budget) ? 1 : 0;
  EXPECT_EQ(quotes, kMaxPullQuoteCandidates);
  EXPECT_EQ(budget, 0u);
}

// Two columns (56-290, 310-544), the gutter found above a band at 400-470
// (500-700) and, when asked, below it (100-380).
columnGutters twoColumns(bool below = true) {
  columnGutters g{columnGutter{290, 310, 500, 700, 10, 0}};
  if (below) g.push_back(columnGutter{290, 310, 100, 380, 10, 0});
  return g;
}

struct overGutterCase {
  const char* name;
  std::vector<PdfRectangle> lines;  // each a paragraph of one line
  bool gutterBelow;
  std::optional<std::pair<double, double>> heights;
};

TEST(PullQuotes, ABlockOverTheGutterOfTwoColumnsStandsInBoth) {
  const PdfRectangle block{250, 400, 350, 470};
  const PdfRectangle leftShort{56, 400, 240, 470}, rightShort{360, 400, 544, 470};
  const PdfRectangle leftFull{56, 480, 290, 490}, rightFull{310, 480, 544, 490};
  const std::pair<double, double> columns{100, 700};
  const std::vector<overGutterCase> cases = {
      {"both columns shortened beside it", {leftShort, rightShort, leftFull, rightFull}, true, columns},
      {"the full lines under it", {leftShort, rightShort, {56, 380, 290, 390}, {310, 380, 544, 390}}, true, columns},
      {"the right column's lines run under it", {leftShort, {310, 400, 544, 470}, leftFull, rightFull}, true,
       std::nullopt},
      {"the left column as narrow above: cells of a table", {leftShort, rightShort, {56, 480, 240, 490}, rightFull},
       true, std::nullopt},
      {"the full lines six font sizes off", {leftShort, rightShort, {56, 530, 290, 540}, {310, 530, 544, 540}}, true,
       std::nullopt},
      {"the gutter ends above it", {leftShort, rightShort, leftFull, rightFull}, false, std::nullopt},
  };
  for (const overGutterCase& c : cases) {
    layoutArena arena;
    paraList paras{makePara(arena, block.Llx, block.Lly, block.Urx, block.Ury, 14)};
    for (const PdfRectangle& b : c.lines) paras.push_back(makePara(arena, b.Llx, b.Lly, b.Urx, b.Ury));
    std::size_t budget = kMaxPullQuoteCandidates;
    EXPECT_EQ(overGutterColumns(*paras.front(), paras, twoColumns(c.gutterBelow), budget), c.heights) << c.name;
  }
  // A heading across both columns from the margin has no lines beside it.
  layoutArena arena;
  paraList paras{makePara(arena, 56, 400, 544, 470, 14), makePara(arena, 56, 480, 290, 490),
                 makePara(arena, 310, 480, 544, 490)};
  std::size_t budget = kMaxPullQuoteCandidates;
  EXPECT_EQ(overGutterColumns(*paras.front(), paras, twoColumns(), budget), std::nullopt);
}

TEST(PullQuotes, OnlyAFewBlocksOverAGutterAreWeighed) {
  layoutArena arena;
  paraList paras{makePara(arena, 56, 400, 240, 470), makePara(arena, 360, 400, 544, 470),
                 makePara(arena, 56, 480, 290, 490), makePara(arena, 310, 480, 544, 490)};
  for (int k = 0; k < 1000; ++k) paras.push_back(makePara(arena, 250, 400 + 0.01 * k, 350, 470, 14));
  const columnGutters gutters = twoColumns();
  std::size_t budget = kMaxPullQuoteCandidates, blocks = 0;
  for (std::size_t k = 4; k < paras.size(); ++k) blocks += overGutterColumns(*paras[k], paras, gutters, budget) ? 1 : 0;
  EXPECT_EQ(blocks, kMaxPullQuoteCandidates);
  EXPECT_EQ(budget, 0u);
}

// A paragraph of one line of the column in the box `r`: a first word 30
// wide and `last` ending it (nullptr: the first word alone, as wide as r).
textPara* columnLine(layoutArena& arena, const PdfRectangle& r, const char* last = "summer") {
  textPara* p = makePara(arena, r.Llx, r.Lly, r.Urx, r.Ury);
  if (last == nullptr) {
    p->lines.front()->words = {makeWord(arena, "garden", r.Llx, r.Lly, r.Urx, r.Ury, 10)};
    return p;
  }
  p->lines.front()->words = {makeWord(arena, "garden", r.Llx, r.Lly, r.Llx + 30, r.Ury, 10),
                             makeWord(arena, last, r.Urx - 30, r.Lly, r.Urx, r.Ury, 10)};
  return p;
}

struct frameCase {
  const char* name;
  PdfRectangle frame;               // its sides drawn as two vertical rules
  std::vector<PdfRectangle> lines;  // the column's lines, each a paragraph
  bool floats;
  const char* lastAbove = "summer";  // the last word of the line right above it
  bool notesAcross = false;          // the left column only lines 60 wide
};

TEST(PullQuotes, AFramedBoxSetInAColumnFloats) {
  // The right column of twoColumns (310-544), a box of 9-point lines in a
  // frame as wide as the column from 420 to 470; the column's full lines
  // right above and under it, whose first word (30 wide) has no room at
  // the end of the line above: the text runs on across the box. The left
  // column a line 234 wide, as wide as the box's.
  const PdfRectangle box{316, 426, 538, 464};
  const PdfRectangle above{310, 474, 544, 484}, under{310, 406, 544, 416};
  const std::vector<frameCase> cases = {
      {"the column runs on above and under it", {310, 420, 544, 470}, {above, under}, true},
      {"ragged lines short of its right side", {310, 420, 544, 470}, {{310, 474, 520, 484}, {310, 406, 530, 416}},
       true},
      {"the frame a rule's width past the column", {309, 420, 545, 470}, {above, under}, true},
      {"a paragraph's last line above it: a box in the flow", {310, 420, 544, 470},
       {{310, 474, 500, 484}, under}, false},
      {"the same line ending in a hyphen", {310, 420, 544, 470}, {{310, 474, 500, 484}, under}, true, "sum-"},
      {"a full line ending a sentence above it", {310, 420, 544, 470}, {above, under}, false, "summer."},
      {"a full line ending in a colon above it", {310, 420, 544, 470}, {above, under}, false, "summer:"},
      {"a line of one word above it (boxes among boxes)", {310, 420, 544, 470}, {above, under}, false, nullptr},
      {"nothing under it: a float at a column's foot", {310, 420, 544, 470}, {above}, false},
      {"nothing above it: a float at a column's top", {310, 420, 544, 470}, {under}, false},
      {"the column's lines six font sizes off", {310, 420, 544, 470}, {{310, 530, 544, 540}, under}, false},
      {"the lines indented from its left side", {310, 420, 544, 470}, {{330, 474, 544, 484}, {330, 406, 544, 416}},
       false},
      {"a narrower frame: an equation boxed in the flow", {380, 420, 480, 470}, {above, under}, false},
      {"a frame across the gutter", {56, 420, 544, 470}, {{56, 474, 544, 484}, {56, 406, 544, 416}}, false},
      {"notes narrower than the box across the gutter", {310, 420, 544, 470}, {above, under}, false, "summer",
       true},
  };
  for (const frameCase& c : cases) {
    layoutArena arena;
    paraList paras{makePara(arena, box.Llx, box.Lly, box.Urx, box.Ury, 9)};
    if (c.frame.Llx > box.Llx || c.frame.Urx < box.Urx) {
      paras.front() = makePara(arena, c.frame.Llx + 6, box.Lly, c.frame.Urx - 6, box.Ury, 9);
    }
    for (const PdfRectangle& l : c.lines) paras.push_back(columnLine(arena, l, l.Lly > box.Ury ? c.lastAbove : "summer"));
    paras.push_back(columnLine(arena, {56, 600, c.notesAcross ? 116.0 : 290.0, 610}));
    const rulingList sides{V(c.frame.Llx, c.frame.Lly, c.frame.Ury), V(c.frame.Urx, c.frame.Lly, c.frame.Ury)};
    const std::vector<std::optional<columnFloat>> floats = findColumnFloats(paras, twoColumns(), sides);
    EXPECT_EQ(!floats.empty() && floats.front().has_value(), c.floats) << c.name;
    for (std::size_t k = 1; k < floats.size(); ++k) EXPECT_FALSE(floats[k]) << c.name;
  }
  // Without a gutter on the page (one column) a box is none.
  layoutArena arena;
  paraList paras{makePara(arena, box.Llx, box.Lly, box.Urx, box.Ury, 9), columnLine(arena, above),
                 columnLine(arena, under), columnLine(arena, {56, 600, 290, 610})};
  EXPECT_TRUE(findColumnFloats(paras, {}, {V(310, 420, 470), V(544, 420, 470)}).empty());
  // Rules at no finite place among the frame's sides are no sides.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  rulingList sides{V(nan, 420, 470), V(310, 420, 470), V(nan, 420, 470), V(544, 420, 470), V(400, nan, 470)};
  const std::vector<std::optional<columnFloat>> floats = findColumnFloats(paras, twoColumns(), sides);
  ASSERT_FALSE(floats.empty());
  EXPECT_TRUE(floats.front());
}

TEST(PullQuotes, AFramedBoxReadsAfterTheColumnUnderIt) {
  // The left column; above the box, the box, two paragraphs of the column
  // under it and a footer across the page under those: the column's
  // paragraphs under the box read first, the footer after the box.
  layoutArena arena;
  textPara* left = columnLine(arena, {56, 200, 290, 600});
  textPara* top = columnLine(arena, {310, 474, 544, 600});
  textPara* box = makePara(arena, 316, 426, 538, 464, 9);
  textPara* under = columnLine(arena, {310, 300, 544, 416});
  textPara* lower = makePara(arena, 310, 200, 544, 290);
  textPara* footer = makePara(arena, 56, 100, 544, 110);
  paraList paras{top, box, under, lower, footer, left};
  const rulingList sides{V(310, 420, 470), V(544, 420, 470)};
  const std::vector<std::optional<columnFloat>> floats = findColumnFloats(paras, twoColumns(), sides);
  ASSERT_EQ(floats.size(), paras.size());
  ASSERT_TRUE(floats[1]);
  EXPECT_FALSE(underColumnFloat(*floats[1], *top));
  EXPECT_TRUE(underColumnFloat(*floats[1], *under));
  EXPECT_TRUE(underColumnFloat(*floats[1], *lower));
  EXPECT_FALSE(underColumnFloat(*floats[1], *footer));
  EXPECT_FALSE(underColumnFloat(*floats[1], *left));
  const columnGutters gutters = twoColumns();
  paras.sortReadingOrder(nullptr, &gutters, &sides);
  EXPECT_EQ(paras, (paraList{left, top, under, lower, box, footer}));
}

TEST(PullQuotes, OnlyAFewFramesAPageAreWeighed) {
  // A thousand framed boxes down the right column, each between two of its
  // full lines: the page's budget stops the passes over its lines.
  layoutArena arena;
  paraList paras;
  rulingList sides;
  for (int k = 0; k < 1000; ++k) {
    const double y = 100 + 30 * k;
    paras.push_back(makePara(arena, 316, y + 6, 538, y + 14, 9));
    paras.push_back(columnLine(arena, {310, y + 22, 544, y + 30}));
    sides.push_back(V(310, y, y + 20));
    sides.push_back(V(544, y, y + 20));
  }
  paras.push_back(columnLine(arena, {310, 90, 544, 98}));
  paras.push_back(columnLine(arena, {56, 0, 290, 40000}));  // the left column
  columnGutters gutters = twoColumns();
  gutters.front().bottom = 0;
  gutters.front().top = 40000;
  const std::vector<std::optional<columnFloat>> floats = findColumnFloats(paras, gutters, sides);
  EXPECT_EQ(std::count_if(floats.begin(), floats.end(), [](const auto& f) { return f.has_value(); }),
            static_cast<std::ptrdiff_t>(kMaxPullQuoteCandidates));
}

}  // namespace
}  // namespace paglex::extractor
