// Grid tables: tiles filled with paragraphs, thin rows dropped, cells cut
// along the gaps their row shares; no line lost or repeated.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <random>

#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// Each fixture page of pdf_grid_cells reads the words of its source, in order.
void expectFixturesRead(std::initializer_list<const char*> names) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_grid_cells/";
  for (const char* name : names) {
    EXPECT_EQ(testing::wordsOf(testing::firstPageText(dir + name + ".pdf")),
              testing::wordsOf(testing::readFile(dir + name + ".txt")))
        << name;
  }
}

using testing::kPage;
using testing::makePara;

// A tiling of closed tiles between the column edges xs (ascending) and the
// row edges ys (descending); `wide` lists tiles (column, row) that reach
// over the next column too.
gridTiling makeTiling(const std::vector<double>& xs, const std::vector<double>& ys,
                      std::vector<std::pair<int, int>> wide = {}) {
  gridTiling t;
  static_cast<PdfRectangle&>(t) = PdfRectangle{xs.front(), ys.back(), xs.back(), ys.front()};
  for (std::size_t r = 0; r + 1 < ys.size(); ++r) {
    tileRow& row = t.tiles[ys[r + 1]];
    for (std::size_t c = 0; c + 1 < xs.size(); ++c) {
      const bool spans = std::find(wide.begin(), wide.end(), std::make_pair(int(c), int(r))) != wide.end();
      gridTile tile;
      static_cast<PdfRectangle&>(tile) = PdfRectangle{xs[c], ys[r + 1], xs[spans ? c + 2 : c + 1], ys[r]};
      tile.top = tile.left = tile.bottom = tile.right = true;
      row[xs[c]] = tile;
      if (spans) ++c;
    }
  }
  t.xs = tileColumnXs(t.tiles);
  t.ys = tileRowYs(t.tiles);
  return t;
}

// A paragraph of lines given as boxes (font size 10).
textPara* paraOfLines(layoutArena& arena, const std::vector<PdfRectangle>& lines) {
  textPara* p = arena.newPara();
  static_cast<PdfRectangle&>(*p) = lines.front();
  for (const PdfRectangle& b : lines) {
    textLine* l = arena.newLine();
    static_cast<PdfRectangle&>(*l) = b;
    l->fontsize = 10;
    l->depth = kPage.Ury - b.Lly;
    p->lines.push_back(l);
    static_cast<PdfRectangle&>(*p) = unionRect(*p, b);
  }
  return p;
}

// Every line of the result, in table cells or paragraphs, with how often.
std::map<const textLine*, int> linesOut(const paraList& paras) {
  std::map<const textLine*, int> seen;
  for (const textPara* p : paras) {
    for (const textLine* l : p->lines) ++seen[l];
    if (p->table == nullptr) continue;
    for (const auto& [key, cell] : p->table->cells) {
      for (const textLine* l : cell->lines) ++seen[l];
    }
  }
  return seen;
}

std::map<const textLine*, int> linesIn(const paraList& paras) {
  std::map<const textLine*, int> lines;
  for (const textPara* p : paras) {
    for (const textLine* l : p->lines) lines[l] = 1;
  }
  return lines;
}

const textTable* onlyTable(const paraList& paras) {
  const textTable* found = nullptr;
  for (const textPara* p : paras) {
    if (p->table == nullptr) continue;
    if (found != nullptr) return nullptr;
    found = p->table;
  }
  return found;
}

// Loners far from the grid, so that the page has enough paragraphs.
void addLoners(layoutArena& arena, paraList& paras, int n) {
  for (int i = 0; i < n; ++i) paras.push_back(makePara(arena, 800, 100 + 30 * i, 840, 110 + 30 * i));
}

TEST(GridTables, FilledTiles) {
  layoutArena arena;
  const gridTiling tiling = makeTiling({0, 100, 200}, {500, 450, 400});
  {
    // One paragraph per tile: a 2 x 2 table, no minimum size.
    paraList paras;
    for (double x : {10, 110}) {
      for (double y : {460, 410}) paras.push_back(makePara(arena, x, y, x + 50, y + 10));
    }
    addLoners(arena, paras, 2);
    const paraList out = extractTables(arena, paras, {tiling});
    const textTable* t = onlyTable(out);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->w, 2);
    EXPECT_EQ(t->h, 2);
    EXPECT_EQ(t->cells.size(), 4u);
    EXPECT_EQ(t->get(1, 0)->lines, paras[2]->lines);  // x 110, y 460
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(linesOut(out), linesIn(paras));
  }
  for (const auto& [filled, tables] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}}) {
    // 3 empty tiles of 4 are more than 0.7 * 4; 2 are not.
    paraList paras;
    paras.push_back(makePara(arena, 10, 460, 60, 470));
    if (filled == 2) paras.push_back(makePara(arena, 110, 410, 160, 420));
    addLoners(arena, paras, 6 - filled);
    const paraList out = extractTables(arena, paras, {tiling});
    EXPECT_EQ(onlyTable(out) != nullptr, tables) << filled;
    EXPECT_EQ(linesOut(out), linesIn(paras));
  }
  {
    // A paragraph across a missing ruling lies in the merged tile.
    const gridTiling merged = makeTiling({0, 100, 200}, {500, 450, 400}, {{0, 0}});
    paraList paras{makePara(arena, 50, 460, 150, 470), makePara(arena, 10, 410, 60, 420),
                   makePara(arena, 110, 410, 160, 420)};
    addLoners(arena, paras, 3);
    const paraList out = extractTables(arena, paras, {merged});
    const textTable* t = onlyTable(out);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get(0, 0)->lines, paras[0]->lines);
    EXPECT_EQ(t->get(1, 0), nullptr);
  }
}

TEST(GridTables, ThinRowDroppedTextKept) {
  // Rows 50, 2.5 and 50 tall: the thin one goes, its paragraph stays on the
  // page as an ordinary paragraph.
  layoutArena arena;
  const gridTiling tiling = makeTiling({0, 100, 200}, {500, 450, 447.5, 400});
  paraList paras{makePara(arena, 10, 460, 60, 470), makePara(arena, 110, 460, 160, 470),
                 makePara(arena, 10, 446.5, 60, 449.5, 3), makePara(arena, 10, 410, 60, 420),
                 makePara(arena, 110, 410, 160, 420)};
  addLoners(arena, paras, 1);
  const paraList out = extractTables(arena, paras, {tiling});
  const textTable* t = onlyTable(out);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->h, 2);
  EXPECT_EQ(t->get(0, 1)->lines, paras[3]->lines);
  EXPECT_NE(std::find(out.begin(), out.end(), paras[2]), out.end());
  EXPECT_EQ(linesOut(out), linesIn(paras));
}

TEST(GridTables, RowsCutAtSharedGaps) {
  // Two rows of two tiles: the top one 100 tall (y 500..400), the lower
  // one 100 tall (400..300). Lines 10 high.
  const gridTiling tiling = makeTiling({0, 100, 200}, {500, 400, 300});
  struct cutCase {
    const char* name;
    // Lines of the paragraphs of the second row's tiles (boxes).
    std::vector<std::vector<PdfRectangle>> left, right;
    int height;  // of the final table
    // Lines of each cell of column 0 and 1, top to bottom, as bottoms.
    std::vector<std::vector<double>> column0, column1;
  };
  const std::vector<cutCase> cases = {
      {"one band each: no corridor", {{{10, 370, 50, 380}}}, {{{110, 372, 150, 382}}}, 2, {{470}, {370}}, {{470}, {372}}},
      {"two paragraphs each at the same heights: two rows",
       {{{10, 370, 50, 380}}, {{10, 330, 50, 340}}},
       {{{110, 370, 150, 380}}, {{110, 330, 150, 340}}},
       3,
       {{470}, {370}, {330}},
       {{470}, {370}, {330}}},
      {"text only in the upper band of one cell: no corridor",
       {{{10, 370, 50, 380}}, {{10, 330, 50, 340}}},
       {{{110, 370, 150, 380}}},
       2,
       {{470}, {370, 330}},
       {{470}, {370}}},
      // The corridor lies halfway between 356 and 340 (348); the right
      // cell's lower line reaches above it but its middle stays below.
      {"a line across the corridor goes by its middle",
       {{{10, 370, 50, 380}}, {{10, 330, 50, 340}}},
       {{{110, 370, 150, 380}}, {{110, 325, 150, 356}}},
       3,
       {{470}, {370}, {330}},
       {{470}, {370}, {325}}},
  };
  for (const cutCase& c : cases) {
    layoutArena arena;
    paraList paras{makePara(arena, 10, 470, 50, 480), makePara(arena, 110, 470, 150, 480)};
    for (const auto& lines : c.left) paras.push_back(paraOfLines(arena, lines));
    for (const auto& lines : c.right) paras.push_back(paraOfLines(arena, lines));
    addLoners(arena, paras, 6);
    const paraList out = extractTables(arena, paras, {tiling});
    const textTable* t = onlyTable(out);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->w, 2) << c.name;
    EXPECT_EQ(t->h, c.height) << c.name;
    for (int x = 0; x < 2; ++x) {
      std::vector<std::vector<double>> cells;
      for (int y = 0; y < t->h; ++y) {
        std::vector<double> bottoms;
        if (const textPara* p = t->get(x, y)) {
          for (const textLine* l : p->lines) bottoms.push_back(l->Lly);
        }
        cells.push_back(bottoms);
      }
      EXPECT_EQ(cells, x == 0 ? c.column0 : c.column1) << c.name << " column " << x;
    }
    EXPECT_EQ(linesOut(out), linesIn(paras)) << c.name;
  }
}

TEST(GridTables, ABoxOfRunningTextReadsWholeInItsRow) {
  // pdflatex's ruled tables: a row of three boxes of running text, each set
  // in its own size, a white band running level across all three between
  // two of their lines, cut every box there, and the first lines of the
  // three read as one row before the rest of each. Each box reads whole,
  // left to right; a look-alike row of cells holding short entries on
  // lines of their own still reads entry by entry across.
  expectFixturesRead({"prose_boxes_in_a_row", "stacked_entries"});
}

TEST(GridTables, AGridOfOneColumnIsNoTable) {
  // A framed text area whose sides two framed boxes set flush with its
  // left side cross made a grid of one column: read as a table, its top
  // box's section title came after the options under it and the boxes'
  // lines ran on with tabs. Its text reads as the page's; a description
  // list in a ruled table of one column reads as before, each option with
  // its name.
  expectFixturesRead({"framed_text_area", "options_in_framed_boxes"});
}

TEST(GridTables, AGridFramingColumnsOfTextIsNoTable) {
  // Two pictures of two-column pages side by side in a ruled grid: read as
  // a table, each page's rows ran across both its columns and the other
  // page's. Each page reads column by column, the left page first.
  expectFixturesRead({"framed_pages"});
}

TEST(GridTables, AGridRunningOffThePageIsNoTable) {
  // A table set across facing pages, its rules drawn from far left of the
  // page, and a picture's lines past the page's top and bottom: with a
  // page frame or a title bar they made grids, read as tables, a caption
  // beside the table's header row and a slide's title cut in two. Each
  // reads as the page shows it. A ruled sheet whose outer rules lie a
  // point past the page's edges stays a table, each cell whole.
  expectFixturesRead({"table_off_the_page", "picture_past_the_page", "sheet_to_the_edges"});
}

TEST(GridTables, FirstRowIsNeverCut) {
  // Two paragraphs stacked in each top tile: one cell each, the upper
  // paragraph's lines first.
  layoutArena arena;
  const gridTiling tiling = makeTiling({0, 100, 200}, {500, 400, 300});
  paraList paras{makePara(arena, 10, 470, 50, 480), makePara(arena, 10, 430, 50, 440),
                 makePara(arena, 110, 470, 150, 480), makePara(arena, 110, 430, 150, 440)};
  addLoners(arena, paras, 2);
  const paraList out = extractTables(arena, paras, {tiling});
  const textTable* t = onlyTable(out);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->h, 2);
  ASSERT_NE(t->get(0, 0), nullptr);
  EXPECT_EQ(t->get(0, 0)->lines, (std::vector<textLine*>{paras[0]->lines[0], paras[1]->lines[0]}));
  EXPECT_EQ(t->get(0, 1), nullptr);
  EXPECT_EQ(t->get(0, 0)->bbox(), (PdfRectangle{0, 400, 100, 500}));
}

TEST(GridTables, NestedGridsPrintEachLineOnce) {
  // An outer 2 x 2 grid whose top-left tile holds an inner 2 x 2 grid.
  const gridTiling outer = makeTiling({0, 200, 400}, {800, 600, 400});
  const gridTiling inner = makeTiling({10, 100, 190}, {790, 700, 610});
  for (bool innerFirst : {false, true}) {
    layoutArena arena;
    paraList paras;
    for (double x : {20, 110}) {
      for (double y : {720, 630}) paras.push_back(makePara(arena, x, y, x + 50, y + 10));
    }
    paras.push_back(makePara(arena, 220, 700, 300, 710));
    paras.push_back(makePara(arena, 20, 500, 100, 510));
    paras.push_back(makePara(arena, 220, 500, 300, 510));
    std::vector<gridTiling> tilings{outer, inner};
    if (innerFirst) std::swap(tilings[0], tilings[1]);
    const paraList out = extractTables(arena, paras, tilings);
    EXPECT_EQ(linesOut(out), linesIn(paras)) << innerFirst;
  }
}

TEST(GridTables, ValuesBetween) {
  EXPECT_EQ(valuesBetween({450, 420, 300}, 500, 400), (std::vector<double>{500, 450, 420, 400}));
  EXPECT_EQ(valuesBetween({}, 0, 100), (std::vector<double>{0, 100}));
  // Values at or below the low end are passed over; the first at or above
  // the high end stops the walk.
  EXPECT_EQ(valuesBetween({10, 50, 100, 60}, 20, 80), (std::vector<double>{20, 50, 80}));
}

TEST(GridTables, ItemsOnOneBaselineReadLeftToRight) {
  // Two items on one baseline in one cell, the right one a point taller
  // (a capital, a larger glyph): the line reads left to right. An item a
  // line lower still comes after both.
  layoutArena arena;
  compositeCell cell;
  static_cast<PdfRectangle&>(cell) = PdfRectangle{0, 0, 100, 100};
  textPara* left = makePara(arena, 10, 50, 40, 60);
  textPara* right = makePara(arena, 60, 50, 90, 61);
  textPara* below = makePara(arena, 10, 38, 40, 48);
  cell.paras = {below, right, left};
  const textTable sub = split(arena, cell, {});
  ASSERT_EQ(sub.cells.size(), 1u);
  const textPara* p = sub.cells.begin()->second;
  EXPECT_EQ(p->lines, (std::vector<textLine*>{left->lines[0], right->lines[0], below->lines[0]}));
}

TEST(GridTables, SplitAgainstAScan) {
  // Each line in the first band that holds it, else in the band holding its
  // middle, found by scanning the bands.
  std::mt19937 rng(5);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 500; ++round) {
    layoutArena arena;
    compositeCell cell;
    static_cast<PdfRectangle&>(cell) = PdfRectangle{0, 0, 100, 100};
    std::vector<PdfRectangle> boxes;
    for (int k = pick(1, 12); k > 0; --k) {
      const double y = pick(0, 40) * 2.5;
      boxes.push_back(PdfRectangle{10, y, 50, std::min(100.0, y + pick(0, 6) * 2.5)});
    }
    cell.paras.push_back(paraOfLines(arena, boxes));
    std::vector<double> corridors;
    for (double y = 100 - pick(1, 8) * 2.5; y > 0; y -= pick(1, 12) * 2.5) corridors.push_back(y);
    const std::vector<double> ys = valuesBetween(corridors, 100, 0);
    std::map<const textLine*, int> want;
    for (const textLine* l : cell.paras[0]->lines) {
      int band = -1;
      for (std::size_t i = 0; i + 1 < ys.size() && band < 0; ++i) {
        if (ys[i + 1] <= l->Lly && l->Ury <= ys[i]) band = static_cast<int>(i);
      }
      const double middle = (l->Lly + l->Ury) / 2;
      for (std::size_t i = 0; i + 1 < ys.size() && band < 0; ++i) {
        if (ys[i + 1] <= middle && middle <= ys[i]) band = static_cast<int>(i);
      }
      want[l] = band;
    }
    const textTable sub = split(arena, cell, corridors);
    EXPECT_EQ(sub.h, static_cast<int>(corridors.size()) + 1);
    std::map<const textLine*, int> got;
    for (const auto& [key, p] : sub.cells) {
      EXPECT_EQ(key >> 24, 0u);
      for (const textLine* l : p->lines) got[l] = static_cast<int>(key & 0xFFFFFF);
    }
    ASSERT_EQ(got, want) << round;
  }
}

// A tile holds a line by its baseline and the height of its letters, not
// by a box a font size tall: a line whose baseline lies 0.84 font sizes
// under the tile's top rule (a list pulled up to the top of its cell) is
// in the tile in every size; a line whose letters touch or cross the rule
// (a box drawn round the line at its letters' height, 0.7 font sizes; its
// baseline half a font size under the rule) is not; nor is a line whose
// baseline lies on or over the rule.
TEST(GridTables, ALineCloseUnderItsRuleIsInItsTile) {
  struct lineCase {
    double size, under;  // font size; baseline under the top rule, in font sizes
    bool inTile;
  };
  const lineCase cases[] = {{8, 0.84, true},  {10, 0.84, true}, {12, 0.84, true},   {16, 0.84, true},
                            {10, 0.7, false}, {16, 0.7, false}, {8, 0.5, false},    {10, 0.5, false},
                            {12, 0.5, false}, {10, 0, false},   {10, -0.3, false},  {10, 1.5, true}};
  for (const lineCase& c : cases) {
    layoutArena arena;
    gridTile tile;
    static_cast<PdfRectangle&>(tile) = PdfRectangle{100, 500, 300, 700};
    tile.top = tile.left = tile.bottom = tile.right = true;
    const double baseline = 700 - c.under * c.size;
    paraList paras{makePara(arena, 110, baseline, 200, baseline + c.size, c.size)};
    const tileIndex index(paras);
    EXPECT_EQ(index.inTile(tile).size(), c.inTile ? 1u : 0u) << c.size << " " << c.under;
  }
}

// A column of cells that the page set as one paragraph across the row
// rules (logos whose raised and lowered letters bridge the rows) is cut at
// the rules: each line in the cell of its row, the table whole, every line
// once. Rows 50 and 14 tall (a 10.5-point table); the lines inside their
// rows, or with their letters reaching 2 over the rule above.
TEST(GridTables, AParagraphAcrossRowRulesIsCutAtThem) {
  struct cutCase {
    double pitch, over;  // row height; how far a line's box reaches over its row's top rule
  };
  for (const cutCase& c : {cutCase{50, 0}, cutCase{50, 2}, cutCase{14, 0}, cutCase{14, 2}}) {
    layoutArena arena;
    const std::vector<double> ys{500, 500 - c.pitch, 500 - 2 * c.pitch, 500 - 3 * c.pitch};
    const gridTiling tiling = makeTiling({0, 100, 200, 300}, ys);
    paraList paras;
    std::vector<PdfRectangle> middle;
    for (std::size_t r = 0; r < 3; ++r) {
      const double baseline = ys[r] - c.pitch + 2;
      paras.push_back(makePara(arena, 10, baseline, 60, baseline + 10));
      paras.push_back(makePara(arena, 210, baseline, 260, baseline + 10));
      middle.push_back(PdfRectangle{110, baseline, 190, ys[r] + c.over});
    }
    paras.push_back(paraOfLines(arena, middle));
    addLoners(arena, paras, 1);
    const paraList out = extractTables(arena, paras, {tiling});
    const textTable* t = onlyTable(out);
    ASSERT_NE(t, nullptr) << c.pitch << " " << c.over;
    EXPECT_EQ(t->w, 3);
    EXPECT_EQ(t->h, 3);
    for (int r = 0; r < 3; ++r) {
      ASSERT_NE(t->get(1, r), nullptr) << c.pitch << " " << c.over << " row " << r;
      EXPECT_EQ(t->get(1, r)->lines, std::vector<textLine*>{paras[6]->lines[static_cast<std::size_t>(r)]});
    }
    EXPECT_EQ(std::find(out.begin(), out.end(), paras[6]), out.end());
    EXPECT_EQ(linesOut(out), linesIn(paras));
  }
}

// A paragraph with a line that reaches out of its tile (a glyph chart's
// row set as one line across the cells, text drawn over a rule) or that
// lies partly in a hole of the grid is not cut: it stays whole on the
// page, beside the table of the other tiles, every line once.
TEST(GridTables, AParagraphWithALineAcrossARuleStaysWhole) {
  struct wholeCase {
    const char* name;
    PdfRectangle first;  // the paragraph's first line; the second lies in the lower left tile
    bool hole;           // the upper right tile is open (no tile there)
  };
  const wholeCase cases[] = {
      {"over the column rule", {50, 200, 450, 212}, false},
      {"over the row rule", {50, 296, 300, 306}, false},
      {"in a hole", {420, 350, 560, 362}, true},
  };
  for (const wholeCase& c : cases) {
    layoutArena arena;
    gridTiling tiling = makeTiling({0, 400, 600}, {500, 300, 100});
    if (c.hole) tiling.tiles[300].erase(400);
    paraList paras{makePara(arena, 20, 450, 300, 470), makePara(arena, 420, 250, 560, 270),
                   paraOfLines(arena, {c.first, PdfRectangle{50, 180, 380, 192}})};
    addLoners(arena, paras, 3);
    const paraList out = extractTables(arena, paras, {tiling});
    EXPECT_NE(onlyTable(out), nullptr) << c.name;
    EXPECT_NE(std::find(out.begin(), out.end(), paras[2]), out.end()) << c.name;
    EXPECT_EQ(linesOut(out), linesIn(paras)) << c.name;
  }
}

// A 100 x 100 grid whose columns are each one paragraph of 100 lines
// across every row rule: each line lands in its own cell, once; the work
// for a line is a look-up in each row.
TEST(GridTables, ManyParagraphsAcrossManyRules) {
  layoutArena arena;
  std::vector<double> xs, ys;
  for (int i = 0; i <= 100; ++i) xs.push_back(i * 20.0), ys.push_back(2100 - i * 20.0);
  const gridTiling tiling = makeTiling(xs, ys);
  paraList paras;
  for (int c = 0; c < 100; ++c) {
    std::vector<PdfRectangle> lines;
    for (int r = 0; r < 100; ++r) lines.push_back(PdfRectangle{c * 20.0 + 2, ys[static_cast<std::size_t>(r) + 1] + 4, c * 20.0 + 18, ys[static_cast<std::size_t>(r)] + 1});
    paras.push_back(paraOfLines(arena, lines));
  }
  const paraList out = extractTables(arena, paras, {tiling});
  const textTable* t = onlyTable(out);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->cells.size(), 10000u);
  EXPECT_EQ(linesOut(out), linesIn(paras));
}

TEST(GridTables, InTileAgainstAScan) {
  std::mt19937 rng(3);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    layoutArena arena;
    paraList paras;
    for (int k = pick(0, 60); k > 0; --k) {
      const double x = pick(0, 40) * 2.5, y = pick(0, 40) * 2.5;
      double w = pick(0, 8) * 2.5, h = pick(0, 4) * 2.5;
      if (pick(0, 9) == 0) w = -w;
      textPara* p = makePara(arena, x, y, x + w, y + h);
      if (pick(0, 19) == 0) p->Lly = std::nan("");
      p->isCell = pick(0, 9) == 0;
      paras.push_back(p);
    }
    const tileIndex index(paras);
    for (int k = 0; k < 20; ++k) {
      gridTile tile;
      const double x = pick(0, 30) * 2.5, y = pick(0, 30) * 2.5;
      static_cast<PdfRectangle&>(tile) = PdfRectangle{x, y, x + pick(0, 10) * 2.5, y + pick(0, 10) * 2.5};
      tile.top = pick(0, 4) != 0, tile.left = pick(0, 4) != 0, tile.bottom = pick(0, 4) != 0, tile.right = pick(0, 4) != 0;
      paraList want;
      for (textPara* p : paras) {
        if (!p->isCell && tile.contains(textExtent(*p, tile.Ury))) want.push_back(p);
      }
      ASSERT_EQ(index.inTile(tile), want) << round << " " << k;
    }
  }
}

}  // namespace
}  // namespace paglex::extractor
