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
#include "paglex/extractor/layout/drawing/list_numbers.h"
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

// A paragraph of the given lines, one word each, from baseline `top` down,
// 12 apart, each line starting at x plus its indent.
textPara* indented(layoutArena& arena, double x, double top, const std::vector<std::pair<std::string, double>>& lines) {
  textPara* p = arena.newPara();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double y = top - 12 * static_cast<double>(k), at = x + lines[k].second;
    textWord* w = makeWord(arena, lines[k].first, at, y, at + 5 * static_cast<double>(lines[k].first.size()), y + 10, 10);
    textLine* line = arena.newLine();
    static_cast<PdfRectangle&>(*line) = w->bbox();
    line->appendWord(w);
    line->depth = w->depth;
    p->lines.push_back(line);
    static_cast<PdfRectangle&>(*p) = k == 0 ? w->bbox() : unionRect(*p, w->bbox());
  }
  return p;
}

TEST(LabelRows, ListNumbersJoinTheLinesTheyStandLevelWith) {
  const std::vector<std::pair<std::string, double>> items = {
      {"first", 0}, {"more", 0}, {"second", 0}, {"third", 0}, {"last", 0}};
  {
    // Numbers level with lines 0, 2 and 3.
    layoutArena arena;
    paraList paras{indented(arena, 100, 800, items), column(arena, 80, 800, {"1."}), column(arena, 80, 776, {"2."}),
                   column(arena, 80, 764, {"3."})};
    joinListNumbers(paras);
    EXPECT_EQ(paragraphTexts(paras), (std::vector<std::string>{"1. first/more/2. second/3. third/last"}));
  }
  {
    // Two numbers are no list.
    layoutArena arena;
    paraList paras{indented(arena, 100, 800, items), column(arena, 80, 800, {"1."}), column(arena, 80, 776, {"2."})};
    joinListNumbers(paras);
    EXPECT_EQ(paras.size(), 3u);
  }
  {
    // A number level with an indented line stands before no item, and
    // two numbers are no list.
    layoutArena arena;
    paraList paras{indented(arena, 100, 800, {{"first", 0}, {"more", 20}, {"second", 0}, {"third", 0}}),
                   column(arena, 80, 800, {"1."}), column(arena, 80, 788, {"2."}), column(arena, 80, 776, {"3."})};
    joinListNumbers(paras);
    EXPECT_EQ(paras.size(), 4u);
    EXPECT_EQ(paragraphTexts(paras).front(), "first/more/second/third");
  }
  {
    // Numbers of one-line items grow into one paragraph, joined whole.
    layoutArena arena;
    paraList paras{indented(arena, 100, 800, items), column(arena, 80, 800, {"1.", "2.", "3."}),
                   column(arena, 80, 752, {"4."})};
    joinListNumbers(paras);
    EXPECT_EQ(paragraphTexts(paras), (std::vector<std::string>{"1. first/2. more/3. second/third/4. last"}));
  }
}

TEST(LabelRows, ManyListNumbersStayCheap) {
  // Thousands of numbers each level with a line of one long paragraph of
  // thousands of lines beside thousands of other paragraphs.
  layoutArena arena;
  paraList paras;
  const std::size_t n = 3000;
  std::vector<std::pair<std::string, double>> lines;
  for (std::size_t i = 0; i < n; ++i) lines.emplace_back("item", 0);
  paras.push_back(indented(arena, 100, 100000, lines));
  for (std::size_t i = 0; i < n; ++i) paras.push_back(column(arena, 80, 100000 - 12 * static_cast<double>(i), {"1."}));
  const std::uint64_t steps = joinListNumbers(paras);
  EXPECT_LE(steps, common::limits::kMaxLabelRowStepsPerPara * (n + 1));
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
