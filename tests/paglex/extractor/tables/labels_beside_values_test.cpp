// Blocks of labels beside their values joined into rows: what stops a
// join, and the cost on hostile pages of many paragraphs level with each
// other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/row_blocks.h"

namespace paglex::extractor {
namespace {

using testing::makeWord;
using testing::oneWordLines;
using testing::paragraphTexts;

// A paragraph of one-word lines from baseline `top` down, 12 apart, each
// word 5 wide a character in font size 10, starting at x.
textPara* column(layoutArena& arena, double x, double top, const std::vector<std::string>& lines) {
  return oneWordLines(arena, x, top, lines);
}

TEST(LabelRows, LabelsJoinTheNearestValuesWithNothingBetween) {
  const std::vector<std::string> labels = {"Apples:", "Tea:", "Bread:"}, prices = {"1.20", "2.50", "0.89"};
  {
    layoutArena arena;
    paraList paras{column(arena, 100, 800, labels), column(arena, 200, 800, prices)};
    readRowBlocks(arena, paras, rowBlockPage{{.labels = true}});
    EXPECT_EQ(paragraphTexts(paras), (std::vector<std::string>{"Apples: 1.20/Tea: 2.50/Bread: 0.89"}));
  }
  {
    // A paragraph standing in the white between them, level with them.
    layoutArena arena;
    paraList paras{column(arena, 100, 800, labels), column(arena, 200, 800, prices),
                   column(arena, 150, 790, {"x"})};
    readRowBlocks(arena, paras, rowBlockPage{{.labels = true}});
    EXPECT_EQ(paras.size(), 3u);
  }
  {
    // Values one line short of the labels.
    layoutArena arena;
    paraList paras{column(arena, 100, 800, labels), column(arena, 200, 800, {"1.20", "2.50"})};
    readRowBlocks(arena, paras, rowBlockPage{{.labels = true}});
    EXPECT_EQ(paras.size(), 2u);
  }
}

TEST(LabelRows, ManyParagraphsLevelWithEachOtherStayCheap) {
  // Thousands of three-line blocks side by side, all level: each pairs with
  // its neighbour, and every paragraph lies level with every other.
  // Labels of figures, so every pair would join.
  for (const bool pairs : {true, false}) {
    layoutArena arena;
    paraList paras;
    const std::size_t n = 4000;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = 100 + 40 * static_cast<double>(i);
      paras.push_back(i % 2 == 0 || !pairs ? column(arena, x, 800, {"a:", "bb:", "ccc:"})
                                           : column(arena, x, 800, {"1", "2", "3"}));
    }
    const std::uint64_t steps = readRowBlocks(arena, paras, rowBlockPage{{.labels = true}}).labels;
    EXPECT_LE(steps, common::limits::kMaxLabelRowStepsPerPara * n) << pairs;
    EXPECT_GE(paras.size(), 1u);
    EXPECT_LE(paras.size(), n);
  }
}

}  // namespace
}  // namespace paglex::extractor
