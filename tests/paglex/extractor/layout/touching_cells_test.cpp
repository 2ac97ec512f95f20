// Terms beside touching cells, decided from the page's rows before
// paragraphs grow: the walls over each row, the table made of the cells
// that grow apart, and the cost on hostile pages of many rows beside one
// tall column.
#include "paglex/extractor/layout/touching_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;
using testing::markPage;

// One-word lines "cell", 30 wide in font size 10, from baseline `top` down,
// 12 apart, at x.
void column(std::vector<std::pair<double, double>>& at, double x, double top, std::size_t lines) {
  for (std::size_t k = 0; k < lines; ++k) at.emplace_back(x, top - 12 * static_cast<double>(k));
}

std::vector<rowRegion> regionsOf(layoutArena& arena, const std::vector<std::pair<double, double>>& at,
                                 touchingCellsWork* work = nullptr) {
  std::vector<textWord*> words;
  for (const auto& [x, y] : at) {
    textWord* w = makeWord(arena, "cell", x, y, x + 30, y + 10, 10);
    w->drawOrder = words.size();
    words.push_back(w);
  }
  const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
  return voteTouchingCells(buildPageRows(bag, pageDrawing{}), work);
}

// Three rows of a description of 3, 2 and 3 lines, a term and remarks of
// one line at each row's first line.
std::vector<std::pair<double, double>> threeRows() {
  std::vector<std::pair<double, double>> at;
  column(at, 100, 800, 8);
  for (const double y : {800.0, 764.0, 740.0}) {
    at.emplace_back(40, y);
    at.emplace_back(200, y);
  }
  return at;
}

TEST(TouchingCells, TermsAndRemarksLevelWithTheRowsWallEachRow) {
  layoutArena arena;
  const std::vector<rowRegion> regions = regionsOf(arena, threeRows());
  ASSERT_EQ(regions.size(), 1u);
  const rowRegion& r = regions.front();
  EXPECT_EQ(r.votes, std::vector<regionVote>{regionVote::touchingCells});
  EXPECT_EQ(r.rowCount(), 3u);
  EXPECT_EQ(r.strips.size(), 3u);
  std::vector<std::size_t> over;
  for (const cellRowWall& w : r.rowWalls) over.push_back(w.overRow ? w.row : 1000 + w.row);
  EXPECT_EQ(over, (std::vector<std::size_t>{0, 3, 5, 1007}));
}

TEST(TouchingCells, TermsAndRemarksLevelWithTheRowsCutTheColumn) {
  // The same page through growth: the description's rows grow apart, and
  // the cells make one table, read row by row, each cell whole (here the
  // text tables find it first, a grid of nine paragraphs).
  markPage page;
  for (const auto& [x, y] : threeRows()) page.write("cell", x, y, 10, 7.5);
  layoutArena arena;
  const paraList paras = makeTextPage(arena, page.marks(), kPage, {}, {});
  ASSERT_EQ(paras.size(), 1u);
  ASSERT_NE(paras[0]->table, nullptr);
  const textTable& t = *paras[0]->table;
  std::vector<std::size_t> lines;
  for (int y = 0; y < t.h; ++y) {
    for (int x = 0; x < t.w; ++x) {
      if (const textPara* cell = t.get(x, y)) lines.push_back(cell->lines.size());
    }
  }
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 3, 1, 1, 2, 1, 1, 3, 1}));
}

// Rows of one line each, 13.5 apart, as a translation table sets them: a
// key, a language and a translation. Where the languages stand within a
// line step of each other (a larger face) and the keys and translations
// apart by more, the languages touch and the rows are a table's; set all in
// one face, apart, they are a list in three columns, and so are rows whose
// keys touch.
TEST(TouchingCells, RowsOfOneLineAreATablesWhereOnlyTheMiddleColumnTouches) {
  struct sizes {
    const char* name;
    double keys, languages, translations;
    bool table;
  };
  for (const sizes& c : {sizes{"languages touch", 8.8, 10.9, 8.8, true},
                         sizes{"a list in columns", 8.8, 8.8, 8.8, false},
                         sizes{"keys touch too", 10.9, 10.9, 8.8, false},
                         sizes{"translations touch too", 8.8, 10.9, 10.9, false}}) {
    layoutArena arena;
    std::vector<textWord*> words;
    for (int row = 0; row < 6; ++row) {
      const double y = 800 - 13.5 * row;
      for (const auto& [x, fs] : {std::pair(40.0, c.keys), std::pair(150.0, c.languages), std::pair(260.0, c.translations)}) {
        textWord* w = makeWord(arena, "word", x, y, x + 40, y + fs, fs);
        w->drawOrder = words.size();
        words.push_back(w);
      }
    }
    const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    const std::vector<rowRegion> regions = voteTouchingCells(buildPageRows(bag, pageDrawing{}));
    EXPECT_EQ(regions.size(), c.table ? 1u : 0u) << c.name;
    if (c.table && !regions.empty()) {
      EXPECT_EQ(regions.front().rowCount(), 6u) << c.name;
    }
  }
}

// A remark wrapping on under the last rows that touch leaves its row out
// of the table; a paragraph going on under them leaves no table.
TEST(TouchingCells, ARemarkWrappingOnUnderTheRowsLeavesItsRowOut) {
  for (const bool remarkGoesOn : {true, false}) {
    std::vector<std::pair<double, double>> at = threeRows();
    // A fourth row at the description's last line, and under it the
    // remark's next line, or a line across all three columns.
    at.emplace_back(40, 716);
    at.emplace_back(200, 716);
    for (double x = remarkGoesOn ? 200 : 40; x < 230; x += 35) at.emplace_back(x, 704);
    layoutArena arena;
    const std::vector<rowRegion> regions = regionsOf(arena, at);
    ASSERT_EQ(regions.size(), remarkGoesOn ? 1u : 0u);
    if (remarkGoesOn) {
      EXPECT_EQ(regions.front().rowCount(), 3u);
    }
  }
}

TEST(TouchingCells, ManyRowsBesideTallColumnsStayCheap) {
  const std::size_t n = 3000;
  {
    // Thousands of four-line columns side by side, all level, each with
    // a term and remarks at its first and third lines: every word could
    // start a row, and all stand in the same rows.
    layoutArena arena;
    std::vector<std::pair<double, double>> at;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = 100 + 40 * static_cast<double>(i % 3);
      column(at, x, 800 - (i % 3 == 1 ? 0 : 24 * static_cast<double>(i / 3 % 2)), i % 3 == 1 ? 4 : 1);
    }
    touchingCellsWork work;
    regionsOf(arena, at, &work);
    EXPECT_LE(work.steps, 4 * at.size());
  }
  {
    // One column of thousands of lines, a one-line term and remark level
    // with every other line: one table of thousands of rows, found once.
    layoutArena arena;
    std::vector<std::pair<double, double>> at;
    column(at, 100, 100000, 2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      const double y = 100000 - 24 * static_cast<double>(i);
      at.emplace_back(40, y);
      at.emplace_back(200, y);
    }
    touchingCellsWork work;
    const std::vector<rowRegion> regions = regionsOf(arena, at, &work);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions.front().rowCount(), n);
    EXPECT_LE(work.steps, 4 * at.size());
  }
}

}  // namespace
}  // namespace paglex::extractor
