// Blocks of labels beside their values read across their rows, decided
// from the page's rows before paragraphs grow: what stops them, and the
// cost on hostile pages of many columns level with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/row_blocks.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// A page of one-word lines, as the rows-and-gutters phase reads it before
// paragraphs grow: the labels vote on its rows.
struct labelsPage {
  layoutArena arena;
  std::vector<textWord*> words;  // as drawn
  pageDrawing drawing;
  pageRows rows;

  // Lines from baseline `top` down, 12 apart, each word 5 wide a character
  // in font size 10, 3 apart, starting at x.
  void column(double x, double top, const std::vector<std::string>& lines) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const double y = top - 12 * static_cast<double>(k);
      std::istringstream in(lines[k]);
      double at = x;
      for (std::string text; in >> text; at += 5 * static_cast<double>(text.size()) + 3) {
        textWord* w = makeWord(arena, text, at, y, at + 5 * static_cast<double>(text.size()), y + 10, 10);
        w->drawOrder = words.size();
        words.push_back(w);
      }
    }
  }
  std::vector<rowRegion> regions(std::size_t* work = nullptr) {
    drawing = measurePageDrawing(words, words.size());
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    bag.drawing = &drawing;
    rows = buildPageRows(bag, drawing);
    return voteLabelsBesideValues(rows, nullptr, work);
  }
};

// The words of each region, row by row, "/" between regions.
std::string regionWords(const std::vector<rowRegion>& regions) {
  std::string out;
  for (const rowRegion& r : regions) {
    if (!out.empty()) out += "/";
    std::vector<textWord*> words = r.words;
    std::ranges::stable_sort(words, {}, [](const textWord* w) { return std::pair(-w->Lly, w->Llx); });
    for (const textWord* w : words) out += (out.empty() || out.back() == '/' ? "" : " ") + w->text;
  }
  return out;
}

TEST(LabelRows, LabelsJoinTheNearestValuesWithNothingBetween) {
  const std::vector<std::string> labels = {"Apples:", "Tea:", "Bread:"}, prices = {"1.20", "2.50", "0.89"};
  struct column {
    double x, top;
    std::vector<std::string> lines;
  };
  struct labelCase {
    const char* name;
    std::vector<column> columns;
    const char* read;  // the regions' words, "" for none
  };
  const std::vector<labelCase> cases = {
      {"labels beside prices", {{100, 800, labels}, {200, 800, prices}}, "Apples: 1.20 Tea: 2.50 Bread: 0.89"},
      {"a column of figures after the values",
       {{100, 800, labels}, {200, 800, prices}, {300, 800, {"3", "1", "12"}}},
       "Apples: 1.20 3 Tea: 2.50 1 Bread: 0.89 12"},
      {"a word standing in the white between them, level with them",
       {{100, 800, labels}, {200, 800, prices}, {150, 790, {"x"}}}, ""},
      {"values one line short of the labels", {{100, 800, labels}, {200, 800, {"1.20", "2.50"}}}, ""},
      {"a heading the labels' column grows on into", {{100, 812, {"Basket"}}, {100, 800, labels}, {200, 800, prices}},
       ""},
      {"a column of words after the values",
       {{100, 800, labels}, {200, 800, prices}, {300, 800, {"river", "stone", "bridge"}}}, ""},
      // Page numbers a word space after leader dots: the dots lead to a value.
      {"entries ending in leader dots, their page numbers close after",
       {{100, 800, {"Intro . . .", "Tea . . . .", "Bread . . ."}}, {168, 800, {"12", "15", "19"}}},
       "Intro . . . 12 Tea . . . . 15 Bread . . . 19"},
      // Two blocks side by side: on other rows (a page's two columns of
      // contents entries) each a region of its own; on the same rows with
      // no gutter between, one table's columns, none.
      {"two blocks side by side on other rows",
       {{100, 800, labels}, {200, 800, prices}, {300, 788, labels}, {400, 788, prices}},
       "Apples: 1.20 Tea: 2.50 Bread: 0.89/Apples: 1.20 Tea: 2.50 Bread: 0.89"},
      {"two blocks side by side on the same rows",
       {{100, 800, labels}, {200, 800, prices}, {300, 800, labels}, {400, 800, prices}}, ""},
      // A table's first column of words left of the block: none.
      {"a column of words left of the block", {{40, 800, {"river", "stone", "bridge"}}, {100, 800, labels}, {200, 800, prices}},
       ""},
      // Labels at their own pitch beside lines at another, each standing
      // between two rows of labels: the rows between leave the block's
      // columns whole, and the lines apart from it.
      {"labels between lines of other text on the right",
       {{100, 800, labels}, {200, 800, prices}, {300, 806, {"code", "more", "code", "more", "code"}}},
       "Apples: 1.20 Tea: 2.50 Bread: 0.89"},
      // A value whose last words stand past a wider space than the
      // others: the row reads whole to its end.
      {"a value going on past a wider space",
       {{100, 800, labels}, {200, 800, {"1.20", "2.50 2.60", "0.89"}}, {250, 788, {"2.70"}}},
       "Apples: 1.20 Tea: 2.50 2.60 2.70 Bread: 0.89"},
  };
  for (const labelCase& c : cases) {
    labelsPage page;
    for (const column& col : c.columns) page.column(col.x, col.top, col.lines);
    const std::vector<rowRegion> regions = page.regions();
    EXPECT_EQ(regionWords(regions), c.read) << c.name;
    for (const rowRegion& r : regions) {
      EXPECT_EQ(r.mode, regionMode::acrossRows) << c.name;
      EXPECT_EQ(r.votes, std::vector<regionVote>{regionVote::labelsBesideValues}) << c.name;
      EXPECT_EQ(r.rowCount(), 3u) << c.name;
    }
  }
}

TEST(LabelRows, ManyColumnsLevelWithEachOtherStayCheap) {
  // Thousands of three-line columns side by side, all level: every row
  // holds thousands of pieces, and the rows over and under are walked
  // against thousands of columns. Labels beside figures, so every pair
  // would join.
  for (const bool pairs : {true, false}) {
    labelsPage page;
    const std::size_t n = 4000;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = 100 + 40 * static_cast<double>(i);
      if (i % 2 == 0 || !pairs) {
        page.column(x, 800, {"a:", "bb:", "ccc:"});
      } else {
        page.column(x, 800, {"1", "2", "3"});
      }
    }
    page.column(100, 812, {"heading"});
    std::size_t work = 0;
    // At most a block a pair of columns clear of the heading.
    EXPECT_LE(page.regions(&work).size(), n / 2) << pairs;
    EXPECT_LE(work, 8 * page.words.size()) << pairs;
  }
}

}  // namespace
}  // namespace paglex::extractor
