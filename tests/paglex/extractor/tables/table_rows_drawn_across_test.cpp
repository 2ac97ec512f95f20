// A text table's rows split where the page drew them across its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/row_blocks.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

using testing::kPage;

// Cells of lines one word each, 12 apart from y 700 down; `rank` gives
// each word its place in the page's drawing.
struct handTable {
  layoutArena arena;
  std::size_t nextRank = 0;

  textLine* line(double x, double y) {
    textWord* w = arena.newWord();
    static_cast<PdfRectangle&>(*w) = PdfRectangle{x, y, x + 40, y + 10};
    w->text = "w";
    w->fontsize = 10;
    w->depth = kPage.Ury - y;
    textLine* l = arena.newLine();
    static_cast<PdfRectangle&>(*l) = w->bbox();
    l->depth = w->depth;
    l->fontsize = 10;
    l->words.push_back(w);
    return l;
  }
  textPara* cell(const std::vector<textLine*>& lines) {
    textPara* p = arena.newPara();
    static_cast<PdfRectangle&>(*p) = lines.front()->bbox();
    for (const textLine* l : lines) p->Lly = std::min(p->Lly, l->Lly);
    p->lines = lines;
    p->isCell = true;
    return p;
  }
  void rank(textLine* l) { l->words.front()->drawRank = nextRank++; }
};

// A header row over one row of two columns of `n` lines each; drawn row by
// row (each left line, then the right line beside it) or column by column.
textPara* twoColumns(handTable& h, int n, bool rowByRow) {
  std::vector<textLine*> left, right;
  for (int i = 0; i < n; ++i) {
    left.push_back(h.line(100, 700 - 12.0 * i));
    right.push_back(h.line(200, 700 - 12.0 * i));
  }
  textLine* headLeft = h.line(100, 720);
  textLine* headRight = h.line(200, 720);
  h.rank(headLeft);
  h.rank(headRight);
  if (rowByRow) {
    for (int i = 0; i < n; ++i) {
      h.rank(left[static_cast<std::size_t>(i)]);
      h.rank(right[static_cast<std::size_t>(i)]);
    }
  } else {
    for (textLine* l : left) h.rank(l);
    for (textLine* l : right) h.rank(l);
  }
  textTable t;
  t.w = 2;
  t.h = 2;
  t.put(0, 0, h.cell({headLeft}));
  t.put(1, 0, h.cell({headRight}));
  t.put(0, 1, h.cell(left));
  t.put(1, 1, h.cell(right));
  textPara* p = h.arena.newPara();
  p->table = h.arena.newTable(std::move(t));
  return p;
}

TEST(DrawnTableRows, RowsDrawnAcrossTheCellsBecomeRows) {
  for (const bool rowByRow : {true, false}) {
    handTable h;
    paraList paras{twoColumns(h, 5, rowByRow)};
    readRowBlocks(h.arena, paras, rowBlockPage{{.drawnTableRows = true}});
    const textTable& t = *paras[0]->table;
    // Drawn column by column, the columns are blocks: the table stays.
    EXPECT_EQ(t.h, rowByRow ? 6 : 2) << rowByRow;
    for (int y = 1; y < t.h; ++y) {
      ASSERT_NE(t.get(0, y), nullptr);
      ASSERT_NE(t.get(1, y), nullptr);
      EXPECT_EQ(t.get(0, y)->lines.size(), rowByRow ? 1u : 5u);
      EXPECT_EQ(t.get(0, y)->lines.front()->depth, t.get(1, y)->lines.front()->depth);
    }
  }
}

TEST(DrawnTableRows, AWrappedLastCellGoesOnInItsRow) {
  // Rows of a term and a description; the description of the second row
  // wraps onto a line alone on its baseline, drawn right after its first.
  handTable h;
  textLine* a = h.line(100, 700);
  textLine* b = h.line(200, 700);
  textLine* c = h.line(100, 688);
  textLine* d = h.line(200, 688);
  textLine* e = h.line(200, 676);
  textLine* f = h.line(100, 664);
  textLine* g = h.line(200, 664);
  for (textLine* l : {a, b, c, d, e, f, g}) h.rank(l);
  textTable t;
  t.w = 2;
  t.h = 1;
  t.put(0, 0, h.cell({a, c, f}));
  t.put(1, 0, h.cell({b, d, e, g}));
  textPara* p = h.arena.newPara();
  p->table = h.arena.newTable(std::move(t));
  paraList paras{p};
  readRowBlocks(h.arena, paras, rowBlockPage{{.drawnTableRows = true}});
  ASSERT_EQ(p->table->h, 3);
  EXPECT_EQ(p->table->get(1, 1)->lines, (std::vector<textLine*>{d, e}));
  EXPECT_EQ(p->table->get(0, 2)->lines, (std::vector<textLine*>{f}));
}

// A ruled cell pair holding rows drawn row by row, the first row's note
// empty: the line alone on the first baseline is a row of its own where
// the row below was drawn right after it, and no row where the page drew
// it last, after the rows below it (what it belongs to is not known).
TEST(DrawnTableRows, ALineAloneStartsARowWhereTheRowBelowFollowsIt) {
  for (const bool rowByRow : {true, false}) {
    handTable h;
    textLine* a = h.line(200, 700);
    textLine* b = h.line(100, 688);
    textLine* c = h.line(200, 688);
    textLine* d = h.line(100, 676);
    textLine* e = h.line(200, 676);
    for (textLine* l : rowByRow ? std::vector<textLine*>{a, b, c, d, e} : std::vector<textLine*>{b, c, d, e, a}) {
      h.rank(l);
    }
    textTable t;
    t.w = 2;
    t.h = 1;
    t.put(0, 0, h.cell({b, d}));
    t.put(1, 0, h.cell({a, c, e}));
    textPara* p = h.arena.newPara();
    p->table = h.arena.newTable(std::move(t));
    paraList paras{p};
    readRowBlocks(h.arena, paras, rowBlockPage{{.drawnTableRows = true}});
    ASSERT_EQ(p->table->h, rowByRow ? 3 : 1) << rowByRow;
    if (!rowByRow) continue;
    EXPECT_EQ(p->table->get(0, 0), nullptr);
    EXPECT_EQ(p->table->get(1, 0)->lines, (std::vector<textLine*>{a}));
    EXPECT_EQ(p->table->get(0, 1)->lines, (std::vector<textLine*>{b}));
    EXPECT_EQ(p->table->get(1, 2)->lines, (std::vector<textLine*>{e}));
  }
}

TEST(DrawnTableRows, HostileTablesCostLittle) {
  // 20,000 lines a column: each row is found once, and a table drawn
  // column by column is given up at its first row.
  for (const bool rowByRow : {true, false}) {
    handTable h;
    paraList paras{twoColumns(h, 20000, rowByRow)};
    readRowBlocks(h.arena, paras, rowBlockPage{{.drawnTableRows = true}});
    EXPECT_EQ(paras[0]->table->h, rowByRow ? 20001 : 2);
  }
  // 20,000 lines each alone on its baseline, the columns taking turns,
  // drawn top down: each a row of its own, found once.
  handTable h;
  std::vector<textLine*> left, right;
  for (int i = 0; i < 20000; ++i) {
    textLine* l = h.line(i % 2 == 0 ? 100 : 200, 700 - 12.0 * i);
    h.rank(l);
    (i % 2 == 0 ? left : right).push_back(l);
  }
  textTable t;
  t.w = 2;
  t.h = 1;
  t.put(0, 0, h.cell(left));
  t.put(1, 0, h.cell(right));
  textPara* p = h.arena.newPara();
  p->table = h.arena.newTable(std::move(t));
  paraList paras{p};
  readRowBlocks(h.arena, paras, rowBlockPage{{.drawnTableRows = true}});
  EXPECT_EQ(p->table->h, 20000);
}

}  // namespace
}  // namespace paglex::extractor
