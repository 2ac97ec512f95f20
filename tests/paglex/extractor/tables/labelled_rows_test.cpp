// Rows of a grid led by labels (a timetable: a time a row, events of
// several lines in the room columns beside it): each row reads its label,
// then its cells whole, left to right; look-alikes stay as they were, and
// hostile pages stay cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/labelled_cell_rows.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::oneWordLines;
using testing::readFile;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_timetables/" + name; }

// Pages made as a browser draws a grid, at several pitches, sizes, room
// counts, with boxes round the events or none, drawn cell by cell or
// column by column, the time level with its row's first line or just over
// it; then the same shapes with every event one line.
TEST(Timetables, EventCellsReadWholeInTheirRows) {
  for (const char* name : {"timetable_3_boxed", "timetable_2_boxed", "timetable_4_boxed", "timetable_3_open",
                           "timetable_3_level", "timetable_3_large", "timetable_3_columns",
                           "timetable_3_one_line", "timetable_2_one_line", "timetable_4_one_line",
                           "timetable_3_one_line_open", "timetable_3_one_line_level", "timetable_3_one_line_columns",
                           "timetable_4_one_line_open_level"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// A grid built of paragraphs: labels of one line at x 50 on rows `pitch`
// apart from 700 down, and per row the cells at 100, 200, 300 and on
// (their line counts, 0 for none), each starting `drop` under its label.
struct gridShape {
  std::vector<std::vector<std::size_t>> rows;
  double drop = 0;
  bool glyphs = false;  // each cell's lines one glyph
  double pitch = 40;
};

// Ranks the paragraphs' words as drawn: paragraph after paragraph, each
// whole, as a browser draws a grid's cells, or where `across`, line by
// line across the page, as a typesetter draws a table's rows.
void rankAsDrawn(const paraList& paras, bool across) {
  std::vector<textWord*> words;
  for (const textPara* p : paras) {
    for (const textLine* l : p->lines) words.insert(words.end(), l->words.begin(), l->words.end());
  }
  if (across) {
    std::stable_sort(words.begin(), words.end(), [](const textWord* a, const textWord* b) {
      return a->depth != b->depth ? a->depth < b->depth : a->Llx < b->Llx;
    });
  }
  for (std::size_t k = 0; k < words.size(); ++k) words[k]->drawRank = k;
}

// A cell of `lines` lines from baseline `top` down at x, its first line of
// two words ("talk" then a word of one glyph each a line where `glyphs`: a
// chart's glyph over its code).
textPara* cellPara(layoutArena& arena, double x, double top, std::size_t lines, bool glyphs) {
  textPara* p = oneWordLines(arena, x, top, std::vector<std::string>(lines, glyphs ? "g" : "cell"));
  if (glyphs) return p;
  textLine& first = *p->lines.front();
  textWord* w = testing::makeWord(arena, "talk", x + 25, top, x + 45, top + 10, 10);
  first.appendWord(w);
  first.markWordBoundaries();
  static_cast<PdfRectangle&>(*p) = unionRect(*p, w->bbox());
  return p;
}

paraList gridParas(layoutArena& arena, const gridShape& g) {
  paraList paras;
  for (std::size_t r = 0; r < g.rows.size(); ++r) {
    const double top = 700 - g.pitch * static_cast<double>(r);
    paras.push_back(oneWordLines(arena, 50, top, {"t" + std::to_string(r)}));
    for (std::size_t k = 0; k < g.rows[r].size(); ++k) {
      if (g.rows[r][k] == 0) continue;
      const double drop = k == 0 ? 0 : g.drop;
      paras.push_back(cellPara(arena, 100 + 100 * static_cast<double>(k), top - drop, g.rows[r][k], g.glyphs));
    }
  }
  return paras;
}

TEST(Timetables, LabelledRowsOfCellsReadCellByCell) {
  struct gridCase {
    const char* name;
    gridShape shape;
    std::vector<textPara*> (*extra)(layoutArena&);  // more paragraphs on the page
    bool grid;
    bool across = false;  // drawn line by line across the rows
  };
  auto none = [](layoutArena&) { return std::vector<textPara*>{}; };
  const std::vector<gridCase> cases = {
      {"three rows of wrapped cells", {{{2, 2, 0}, {2, 0, 3}, {0, 2, 2}}}, none, true},
      {"two rows of wrapped cells", {{{2, 2, 0}, {1, 0, 1}, {0, 2, 2}}}, none, false},
      {"a cell a row (a list of dated entries)", {{{2}, {3}, {2}, {2}}}, none, false},
      {"cells of one line", {{{1, 1, 1}, {1, 1, 0}, {1, 0, 1}}}, none, false},
      // Events of one line, some rooms empty: the text tables would read the
      // rows down to the first gap only.
      {"four rows of one-line cells with empty ones", {{{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}}}, none, true},
      {"one-line cells, a row with its label alone", {{{1, 1, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 1}, {1, 0, 1}}},
       none, true},
      // A text table of one-line cells without a gap keeps its form, and so
      // do labels beside one value each (a form, some values left blank).
      {"four full rows of one-line cells", {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, none, false},
      {"labels beside a value each, one blank", {{{1}, {1}, {0}, {1}, {1}}}, none, false},
      // One wrapped cell among one-line ones is no grid of either kind.
      {"one-line cells and a wrapped one", {{{1, 1, 0}, {1, 2, 1}, {1, 1, 1}, {0, 1, 1}}}, none, false},
      // A gap in the first or the last row only: the text tables read the
      // rows whole down to it.
      {"one-line cells, the last row short", {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 0}}}, none, false},
      {"one-line cells, the first row short", {{{0, 0, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, none, false},
      // A glyph a cell beside its code (a font's chart, some slots empty).
      {"one-line glyphs, some slots empty", {{{1, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}, 0, true}, none, false},
      // Rows at a line's pitch, one short (a contents page, a heading
      // without its page): the text tables read them.
      {"one-line cells at a line's pitch", {{{1, 1}, {1, 0}, {1, 1}, {1, 1}}, 0, false, 12}, none, false},
      // Times beside running text, which reaches from one row into the next.
      {"one-line cells beside a paragraph across two rows",
       {{{1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
       [](layoutArena& a) {
         return std::vector<textPara*>{oneWordLines(a, 400, 700, std::vector<std::string>(6, "prose"))};
       },
       false},
      {"glyphs over their codes (a chart)", {{{2, 2, 0}, {2, 0, 3}, {0, 2, 2}}, 0, true}, none, false},
      // One event padded lower than its row neighbour stays in its row.
      {"a cell under its label's baseline beside one level", {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 12}, none, true},
      {"no cell level with its label", {{{0, 2, 2}, {0, 2, 2}, {0, 2, 2}}, 12}, none, false},
      // Running text beside the labels reaches from one row into the next.
      {"a paragraph across two rows",
       {{{2, 2, 0}, {2, 0, 3}, {0, 2, 2}}},
       [](layoutArena& a) {
         return std::vector<textPara*>{oneWordLines(a, 400, 700, std::vector<std::string>(6, "prose"))};
       },
       false},
      // Labelled entries in two columns (a bibliography): the right
      // column's entries cross the left labels' rows further down, though
      // the first rows hold whole cells.
      {"a paragraph across two rows under whole rows",
       {{{2, 2, 0}, {2, 0, 3}, {0, 2, 2}, {2, 0, 0}, {2, 0, 0}}},
       [](layoutArena& a) {
         return std::vector<textPara*>{oneWordLines(a, 400, 580, std::vector<std::string>(6, "prose"))};
       },
       false},
      // A heading's paragraph under a label, in the labels' column.
      {"a paragraph among the labels",
       {{{2, 2, 0}, {2, 0, 3}, {0, 2, 2}}},
       [](layoutArena& a) { return std::vector<textPara*>{oneWordLines(a, 40, 680, {"note", "more"})}; },
       false},
      // The labels lead their rows: a column left of them (a table's glyphs
      // left of their names) makes them a table's inner column.
      {"a column left of the labels",
       {{{2, 2, 0}, {2, 0, 3}, {0, 2, 2}}},
       [](layoutArena& a) { return std::vector<textPara*>{oneWordLines(a, 10, 700, {"g", "g", "g", "g"})}; },
       false},
      // A typesetter's table, drawn line by line across its cells, reads
      // row by row as it is.
      {"cells drawn line by line across", {{{2, 2, 0}, {2, 0, 3}, {0, 2, 2}}}, none, false, true},
  };
  for (const gridCase& c : cases) {
    layoutArena arena;
    paraList paras = gridParas(arena, c.shape);
    for (textPara* p : c.extra(arena)) paras.push_back(p);
    rankAsDrawn(paras, c.across);
    const std::size_t before = paras.size();
    std::uint64_t steps = 0;
    const paraList grids = readLabelledCellRows(arena, paras, steps);
    ASSERT_EQ(grids.size(), c.grid ? 1u : 0u) << c.name;
    if (!c.grid) {
      EXPECT_EQ(paras.size(), before) << c.name;
      continue;
    }
    const textTable& t = *grids.front()->table;
    EXPECT_TRUE(t.cellsReadAsParagraphs) << c.name;
    EXPECT_EQ(t.h, static_cast<int>(c.shape.rows.size())) << c.name;
    // Each row: its label, then its cells left to right, each whole.
    for (std::size_t r = 0; r < c.shape.rows.size(); ++r) {
      ASSERT_NE(t.get(0, static_cast<int>(r)), nullptr) << c.name;
      EXPECT_EQ(t.get(0, static_cast<int>(r))->lines.front()->text(), "t" + std::to_string(r)) << c.name;
      std::vector<std::size_t> cells;
      for (int x = 1; x < t.w; ++x) {
        if (const textPara* cell = t.get(x, static_cast<int>(r))) cells.push_back(cell->lines.size());
      }
      std::vector<std::size_t> expected;
      for (std::size_t n : c.shape.rows[r]) {
        if (n > 0) expected.push_back(n);
      }
      EXPECT_EQ(cells, expected) << c.name << " row " << r;
    }
    EXPECT_TRUE(paras.empty()) << c.name;
  }
}

// A cell whose lines grew apart (a bold title over a speaker in another
// face) reads whole: the paragraphs of a row standing one over another
// within one column's width are one cell.
TEST(Timetables, ACellsLinesGrownApartReadAsOneCell) {
  layoutArena arena;
  paraList paras;
  for (int r = 0; r < 3; ++r) {
    const double top = 700 - 40 * r;
    paras.push_back(oneWordLines(arena, 50, top, {"t" + std::to_string(r)}));
    for (int k = 0; k < 2; ++k) {
      paras.push_back(cellPara(arena, 100 + 100 * k, top, 1, false));
      paras.push_back(oneWordLines(arena, 100 + 100 * k, top - 12, {"speaker"}));
    }
  }
  rankAsDrawn(paras, false);
  std::uint64_t steps = 0;
  const paraList grids = readLabelledCellRows(arena, paras, steps);
  ASSERT_EQ(grids.size(), 1u);
  const textTable& t = *grids.front()->table;
  EXPECT_EQ(t.w, 3);
  for (int r = 0; r < 3; ++r) {
    for (int k = 1; k < 3; ++k) {
      ASSERT_NE(t.get(k, r), nullptr);
      ASSERT_EQ(t.get(k, r)->lines.size(), 2u);
      EXPECT_EQ(t.get(k, r)->lines.front()->text(), "cell talk");
      EXPECT_EQ(t.get(k, r)->lines.back()->text(), "speaker");
    }
  }
}

// A grid of one-line cells hundreds of rows long and tens of rooms wide, a
// room empty in each row: every room's cells stand flush under each other
// as labels do, yet once the grid takes them the search weighs the page
// once.
TEST(Timetables, AWideGridOfOneLineCellsIsWeighedOnce) {
  const std::size_t rows = 300, rooms = 40;
  gridShape g;
  for (std::size_t r = 0; r < rows; ++r) {
    g.rows.emplace_back(rooms, 1);
    g.rows.back()[r % rooms] = 0;
  }
  layoutArena arena;
  paraList paras = gridParas(arena, g);
  rankAsDrawn(paras, false);
  const std::size_t n = paras.size();
  std::uint64_t steps = 0;
  const paraList grids = readLabelledCellRows(arena, paras, steps);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids.front()->table->h, static_cast<int>(rows));
  EXPECT_TRUE(paras.empty());
  EXPECT_LE(steps, n);
}

// Thousands of columns of one-line labels, each flush with its own left
// edge, every paragraph weighed for each: the search stops at its budget.
TEST(Timetables, ManyColumnsOfLabelsStayCheap) {
  const std::size_t columns = 1000, perColumn = 3;
  layoutArena arena;
  paraList paras;
  for (std::size_t c = 0; c < columns; ++c) {
    for (std::size_t r = 0; r < perColumn; ++r) {
      paras.push_back(oneWordLines(arena, 10 + 0.5 * static_cast<double>(c), 700 - 40 * static_cast<double>(r), {"t"}));
    }
  }
  const std::size_t n = paras.size();
  std::uint64_t steps = 0;
  const paraList grids = readLabelledCellRows(arena, paras, steps);
  EXPECT_TRUE(grids.empty());
  EXPECT_EQ(paras.size(), n);
  EXPECT_LE(steps, common::limits::kMaxLabelledRowStepsPerPara * n);
}

}  // namespace
}  // namespace paglex::extractor
