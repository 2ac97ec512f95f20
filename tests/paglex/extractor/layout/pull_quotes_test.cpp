// Pull quotes: a block over the middle of three columns, reaching into both
// neighbours, whose lines beside it stop short of it.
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

}  // namespace
}  // namespace paglex::extractor
