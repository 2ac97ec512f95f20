// A column of touching cells cut into rows: the cost on hostile pages of
// many paragraphs beside one tall one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/row_blocks.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

using testing::oneWordLines;

// A paragraph of `lines` one-word lines from baseline `top` down, 12
// apart, font size 10, from x to x + 30.
textPara* column(layoutArena& arena, double x, double top, std::size_t lines) {
  return oneWordLines(arena, x, top, std::vector<std::string>(lines, "cell"), 7.5);
}

TEST(StackedCells, ManyParagraphsBesideTallOnesStayCheap) {
  const std::size_t n = 3000;
  {
    // Thousands of four-line paragraphs side by side, all level, each
    // with a term and remarks at its first and third lines: every one
    // could be cut, and every paragraph lies beside every other.
    layoutArena arena;
    paraList paras;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = 100 + 40 * static_cast<double>(i % 3);
      paras.push_back(i % 3 == 1 ? column(arena, x, 800, 4) : column(arena, x, 800 - 24 * static_cast<double>(i / 3 % 2), 1));
    }
    const std::uint64_t steps = readRowBlocks(arena, paras, rowBlockPage{{.touchingCells = true}}).touchingCells;
    EXPECT_LE(steps, common::limits::kMaxStackedCellStepsPerPara * n);
    EXPECT_GE(paras.size(), 1u);
  }
  {
    // One paragraph of thousands of lines, a one-line paragraph left and
    // right of each other line.
    layoutArena arena;
    paraList paras{column(arena, 100, 100000, 2 * n)};
    for (std::size_t i = 0; i < n; ++i) {
      const double y = 100000 - 24 * static_cast<double>(i);
      paras.push_back(column(arena, 40, y, 1));
      paras.push_back(column(arena, 200, y, 1));
    }
    const std::size_t count = paras.size();
    const std::uint64_t steps = readRowBlocks(arena, paras, rowBlockPage{{.touchingCells = true}}).touchingCells;
    EXPECT_LE(steps, common::limits::kMaxStackedCellStepsPerPara * count);
  }
}

TEST(StackedCells, TermsAndRemarksLevelWithTheRowsCutTheColumn) {
  // Three rows of a description of 3, 2 and 3 lines, a term and remarks
  // of one line at each row's first line; its cells row by row.
  layoutArena arena;
  paraList paras{column(arena, 40, 800, 1), column(arena, 100, 800, 8), column(arena, 200, 800, 1),
                 column(arena, 40, 764, 1), column(arena, 200, 764, 1), column(arena, 40, 740, 1),
                 column(arena, 200, 740, 1)};
  readRowBlocks(arena, paras, rowBlockPage{{.touchingCells = true}});
  ASSERT_EQ(paras.size(), 1u);
  ASSERT_NE(paras[0]->table, nullptr);
  const textTable& t = *paras[0]->table;
  EXPECT_TRUE(t.cellsReadAsParagraphs);
  std::vector<std::size_t> lines;
  for (int y = 0; y < t.h; ++y) {
    for (int x = 0; x < t.w; ++x) {
      if (const textPara* cell = t.get(x, y)) lines.push_back(cell->lines.size());
    }
  }
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 3, 1, 1, 2, 1, 1, 3, 1}));
}

}  // namespace
}  // namespace paglex::extractor
