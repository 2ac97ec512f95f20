// Pull quotes: a block over the middle of three columns, reaching into both
// neighbours, whose lines beside it stop short of it; a block over the
// gutter of two columns whose lines beside it stop short of it.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "paglex/extractor/layout/layout_limits.h"
#include "paglex/extractor/layout/pull_quotes.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::makePara;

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

}  // namespace
}  // namespace paglex::extractor
