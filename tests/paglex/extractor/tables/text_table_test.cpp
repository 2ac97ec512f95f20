// Text tables: atoms of four linked paragraphs grown into blocks, accepted
// from six cells, and the list with tables in place of their cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/text_table.h"
#include "paglex/extractor/text_page.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makePara;
using testing::markPage;
using testing::wordsOf;

// Paragraphs 40 x 10 in a grid: column c at x = 100 + 60c, row r at
// y = 800 - 20r. A zero width paragraph at a position listed in `thin`.
struct grid {
  layoutArena arena;
  std::map<std::pair<int, int>, textPara*> at;
  paraList paras;
  grid(int cols, int rows, std::vector<std::pair<int, int>> thin = {}) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const double x = 100 + 60 * c, y = 800 - 20 * r;
        const bool zero = std::find(thin.begin(), thin.end(), std::make_pair(c, r)) != thin.end();
        textPara* p = makePara(arena, x, y, zero ? x : x + 40, y + 10);
        at[{c, r}] = p;
        paras.push_back(p);
      }
    }
  }
  // Paragraphs far away that link to nothing.
  void addLoners(int n) {
    for (int i = 0; i < n; ++i) paras.push_back(makePara(arena, 700, 100 + 100 * i, 740, 110 + 100 * i));
  }
};

std::vector<std::pair<int, int>> tableSizes(const paraList& paras) {
  std::vector<std::pair<int, int>> sizes;
  for (const textPara* p : paras) {
    if (p->table != nullptr) sizes.emplace_back(p->table->w, p->table->h);
  }
  return sizes;
}

TEST(TextTables, FoundAndReplaced) {
  struct tableCase {
    const char* name;
    int cols, rows, loners;
    std::vector<std::pair<int, int>> thin;
    std::vector<std::pair<int, int>> tables;
    std::size_t listSize;
  };
  const std::vector<tableCase> cases = {
      {"2 x 2 is no table", 2, 2, 2, {}, {}, 6},
      {"2 x 3", 2, 3, 0, {}, {{2, 3}}, 1},
      {"3 x 2", 3, 2, 1, {}, {{3, 2}}, 2},
      {"3 x 3 grows down, then right", 3, 3, 0, {}, {{3, 3}}, 1},
      {"zero width cannot seed", 2, 3, 0, {{0, 0}}, {}, 6},
      {"zero width can join", 2, 3, 0, {{1, 2}}, {{2, 3}}, 1},
  };
  for (const tableCase& c : cases) {
    grid g(c.cols, c.rows, c.thin);
    g.addLoners(c.loners);
    const paraList out = extractTables(g.arena, g.paras, {});
    EXPECT_EQ(tableSizes(out), c.tables) << c.name;
    EXPECT_EQ(out.size(), c.listSize) << c.name;
    if (c.tables.empty()) continue;
    const textPara& t = *out.front();
    ASSERT_NE(t.table, nullptr) << c.name;
    EXPECT_EQ(t.bbox(), t.eBBox);
    EXPECT_TRUE(t.lines.empty());
    EXPECT_FALSE(t.isCell);
    for (int r = 0; r < c.rows; ++r) {
      for (int col = 0; col < c.cols; ++col) {
        EXPECT_EQ(t.table->get(col, r), (g.at[{col, r}])) << c.name << " " << col << "," << r;
      }
    }
    EXPECT_EQ(t.bbox(), t.table->computeBbox());
    EXPECT_EQ(t.table->bbox(), PdfRectangle{});
    EXPECT_EQ(t.table->String(), std::to_string(c.tables[0].first) + " x " + std::to_string(c.tables[0].second));
  }
}

TEST(TextTables, FiveParagraphsAreNotSearched) {
  grid g(2, 2);
  g.addLoners(1);
  const paraList out = extractTables(g.arena, g.paras, {});
  EXPECT_EQ(out, g.paras);
  for (const textPara* p : out) EXPECT_EQ(p->right, nullptr);
}

TEST(TextTables, PageLayoutSearchesFromSixParagraphs) {
  // One-word paragraphs 3 font sizes apart both ways.
  for (const auto& [rows, tables] : std::vector<std::pair<int, std::size_t>>{{2, 0}, {3, 1}}) {
    markPage page;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 2; ++c) page.write(std::string(1, static_cast<char>('a' + 2 * r + c)), 100 + 40 * c, 800 - 30 * r, 10, 5);
    }
    page.write("z", 500, 100, 10, 5);  // five paragraphs with 2 rows, seven with 3
    layoutArena arena;
    const paraList paras = makeTextPage(arena, page.marks(), kPage, {}, {});
    EXPECT_EQ(tableSizes(paras).size(), tables) << rows;
    EXPECT_EQ(paras.size(), rows == 2 ? 5u : 2u);
  }
}

TEST(TextTables, GrowthByLinks) {
  layoutArena arena;
  auto para = [&] { return makePara(arena, 0, 0, 10, 10); };
  {
    // The corner case: X is below and right of the bottom-right cell. It
    // joins the new row and the new column's bottom cell.
    textPara *p = para(), *r = para(), *b = para(), *c = para(), *d = para(), *r0 = para(), *x = para(), *y = para();
    p->right = r, p->below = b, r->below = c, b->right = c;
    b->below = d, c->below = x, d->right = x;
    r->right = r0, c->right = x, r0->below = x, x->below = y;
    x->right = y;
    std::optional<textTable> t = textTable::isAtom(p);
    ASSERT_TRUE(t.has_value());
    t->growTable();
    EXPECT_EQ(t->w, 3);
    EXPECT_EQ(t->h, 3);
    EXPECT_EQ(t->get(0, 2), d);
    EXPECT_EQ(t->get(1, 2), x);
    EXPECT_EQ(t->get(2, 0), r0);
    EXPECT_EQ(t->get(2, 1), x);
    EXPECT_EQ(t->get(2, 2), x);
  }
  {
    // Links that run in a circle (paragraphs without height at one place)
    // end the growth instead of adding the same rows for ever.
    textPara *p = para(), *r = para(), *b = para(), *c = para();
    p->right = r, p->below = b, r->below = c, b->right = c;
    b->below = p, c->below = r;
    std::optional<textTable> t = textTable::isAtom(p);
    ASSERT_TRUE(t.has_value());
    t->growTable();
    EXPECT_EQ(t->h, 2);
  }
  {
    // No atom without the fourth corner, or with a cell taken.
    textPara *p = para(), *r = para(), *b = para(), *c = para();
    p->right = r, p->below = b, r->below = c;
    EXPECT_FALSE(textTable::isAtom(p).has_value());
    b->right = c;
    c->isCell = true;
    EXPECT_FALSE(textTable::isAtom(p).has_value());
  }
}

TEST(TextTables, DepthAndEmptiness) {
  layoutArena arena;
  textTable t;
  t.w = 2;
  t.h = 2;
  EXPECT_EQ(t.depth(), 1e10);
  EXPECT_TRUE(t.emptyRow(0));
  t.put(1, 0, makePara(arena, 0, 900, 10, 910));  // depth 100
  t.put(0, 1, makePara(arena, 0, 950, 10, 960));  // lower row: not counted
  EXPECT_EQ(t.depth(), 100);
  // A cell that stands for a table counts with that table's depth.
  textTable inner;
  inner.w = inner.h = 1;
  inner.put(0, 0, makePara(arena, 0, 920, 10, 930));
  textPara* holder = makePara(arena, 0, 0, 1, 1, -1);
  holder->table = &inner;
  t.put(0, 0, holder);
  EXPECT_EQ(t.depth(), 80);
  // Lines without words have no text.
  EXPECT_TRUE(t.emptyRow(1));
  EXPECT_TRUE(t.emptyColumn(1));
}

TEST(TextTables, HeaderRowJoinsWhateverItsAlignment) {
  // Four columns 60 apart from x 100, five rows 20 apart from y 780 (cells
  // 10 high), under a header row whose bottom stands `gap` above the first
  // row's top. A column's cells span [lo, hi] within its 40 wide slot,
  // its header [headLo, headHi].
  struct span {
    double lo, hi;
  };
  const span wide{0, 40}, narrowLeft{0, 15}, narrowRight{25, 40};
  struct headerCase {
    const char* name;
    std::vector<span> cells, heads;
    double gap;
    std::vector<std::pair<int, int>> tables;
    // A label under the table at the header of column 2 (an invoice's
    // "Net" under its "Unit price"): the header links down past the column.
    bool totals = false;
    int columns = 4, rows = 5;
    // A paragraph a row above the header at column 1's cells: the column
    // runs on up past the header (a contents page, each entry's title over
    // the leaders of the next), so the header does not head it.
    bool columnAbove = false;
  };
  const std::vector<headerCase> cases = {
      {"headers over their columns", {wide, wide, wide, wide}, {wide, wide, wide, wide}, 10, {{4, 6}}},
      {"narrow headers at the left edge over numbers at the right edge",
       {wide, narrowRight, narrowRight, narrowRight},
       {narrowLeft, narrowLeft, narrowLeft, narrowLeft},
       10,
       {{4, 6}}},
      {"headers over the first two columns only: not two tables",
       {wide, wide, narrowRight, narrowRight},
       {narrowLeft, narrowLeft, narrowLeft, narrowLeft},
       10,
       {{4, 6}}},
      {"a right-aligned first column under a left header",
       {narrowRight, wide, wide, wide},
       {narrowLeft, wide, wide, wide},
       10,
       {{4, 6}}},
      // One row pitch above the first row at most: a row of paragraphs
      // farther up is no header.
      {"a row of paragraphs a pitch and a half above",
       {wide, narrowRight, narrowRight, narrowRight},
       {narrowLeft, narrowLeft, narrowLeft, narrowLeft},
       30,
       {{4, 5}}},
      {"a totals label under a header's column",
       {wide, narrowRight, narrowRight, narrowRight},
       {narrowLeft, narrowLeft, narrowLeft, narrowLeft},
       10,
       {{4, 6}},
       true},
      // Two rows of two blocks under a running head: the header counts for
      // no cells, and four are too few.
      {"a header over too few cells",
       {wide, narrowRight},
       {narrowLeft, narrowLeft},
       10,
       {},
       false,
       2,
       2},
      {"a column that runs on above the header",
       {wide, narrowRight, narrowRight, narrowRight},
       {narrowLeft, narrowLeft, narrowLeft, narrowLeft},
       10,
       {{4, 5}},
       false,
       4,
       5,
       true},
  };
  for (const headerCase& c : cases) {
    layoutArena arena;
    paraList paras;
    for (int col = 0; col < c.columns; ++col) {
      const double x = 100 + 60 * col;
      const span& head = c.heads[static_cast<std::size_t>(col)];
      paras.push_back(makePara(arena, x + head.lo, 790 + c.gap, x + head.hi, 800 + c.gap));
      const span& cell = c.cells[static_cast<std::size_t>(col)];
      for (int r = 0; r < c.rows; ++r) paras.push_back(makePara(arena, x + cell.lo, 780 - 20 * r, x + cell.hi, 790 - 20 * r));
      if (c.totals && col == 2) paras.push_back(makePara(arena, x + head.lo, 660, x + head.hi, 670));
      if (c.columnAbove && col == 1) paras.push_back(makePara(arena, x + cell.lo, 810 + c.gap, x + cell.hi, 820 + c.gap));
    }
    const paraList out = extractTables(arena, paras, {});
    EXPECT_EQ(tableSizes(out), c.tables) << c.name;
  }
}

TEST(TextTables, AHeaderStaysBesideItsColumn) {
  // A right column's block of two columns, bodies at [340, 420] and numbers
  // at [480, 530], three rows 14 apart, a number of an earlier line at
  // [480, 530] over the first number, level with a paragraph `head` that
  // stands over the bodies without touching them: a contents page's
  // heading at the other column's top, or a header of the bodies.
  struct headCase {
    const char* name;
    double headLlx, headUrx;
    bool gutter;  // a column gutter from 292 to 318
    std::vector<std::pair<int, int>> tables;
  };
  const std::vector<headCase> cases = {
      {"a header just left of its column", 320, 335, false, {{2, 4}}},
      {"a header as far left of its column as the column is wide", 245, 260, false, {{2, 4}}},
      {"a heading of the other column, a column's width and more away", 72, 130, false, {{2, 3}}},
      {"a heading across a gutter, close by", 250, 290, true, {{2, 3}}},
  };
  for (const headCase& c : cases) {
    layoutArena arena;
    paraList paras{makePara(arena, c.headLlx, 700, c.headUrx, 710), makePara(arena, 480, 700, 530, 710)};
    for (int r = 0; r < 3; ++r) {
      const double y = 686 - 14 * r;
      paras.push_back(makePara(arena, 340, y, 420, y + 10));
      paras.push_back(makePara(arena, 480, y, 530, y + 10));
    }
    const columnGutters gutters{columnGutter{292, 318, 600, 720, 10}};
    const paraList out = extractTables(arena, paras, {}, nullptr, c.gutter ? &gutters : nullptr);
    EXPECT_EQ(tableSizes(out), c.tables) << c.name;
  }
}

TEST(TextTables, InvoiceHeaderReadsWithItsRows) {
  // Bold headers at their columns' left edges; the quantities reach under
  // theirs, the prices and totals do not. Drawn row by row, and read so.
  const std::string stem = std::string(VOSTREL_FIXTURES) + "/pdf_rows/invoice_header_rows";
  EXPECT_EQ(wordsOf(testing::firstPageText(stem + ".pdf")), wordsOf(testing::readFile(stem + ".txt")));
}

std::string sideGroups(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_side_groups/" + name; }

// The page's paragraphs (parted by blank lines), sorted.
std::vector<std::string> paragraphsOf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    std::string para = text.substr(start, end - start);
    if (para.rfind("----------Page", 0) == 0) para = para.substr(std::min(para.size(), para.find('\n') + 1));
    if (!para.empty()) out.push_back(para);
    start = text.find_first_not_of('\n', end);
    if (start == std::string::npos) break;
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TextTables, GroupsDrawnEachWholeAcrossAGutterAreTablesOfTheirOwn) {
  // Two groups of label/value pairs side by side, the left one drawn whole
  // first: the drawing finds the gutter between them, and no table runs
  // across it. Each group reads as a table of its own, left first.
  for (const char* pairs : {"3", "5", "8"}) {
    for (const char* gutter : {"18", "36", "72"}) {
      const std::string stem = sideGroups(std::string("pairs_") + pairs + "_" + gutter + "_left");
      EXPECT_EQ(testing::firstPageText(stem + ".pdf"), testing::readFile(stem + ".txt")) << stem;
    }
  }
}

TEST(TextTables, GroupsDrawnRightFirstAreTablesOfTheirOwn) {
  // The right group drawn whole first, then the left one: the page changes
  // side once, and the drawing still finds the gutter between them. Each
  // group reads as a table of its own, left first.
  for (const char* pairs : {"3", "5", "8"}) {
    for (const char* gutter : {"18", "36", "72"}) {
      const std::string stem = sideGroups(std::string("pairs_") + pairs + "_" + gutter + "_right");
      EXPECT_EQ(testing::firstPageText(stem + ".pdf"), testing::readFile(stem + ".txt")) << stem;
    }
  }
}

TEST(TextTables, GroupsDrawnRowByRowKeepEachLabelWithItsValue) {
  // Drawn straight across the page, the words fix no more than the pairs.
  for (const char* pairs : {"3", "5", "8"}) {
    for (const char* gutter : {"18", "36", "72"}) {
      const std::string stem = sideGroups(std::string("pairs_") + pairs + "_" + gutter + "_rows");
      const std::vector<std::string> words = wordsOf(testing::firstPageText(stem + ".pdf"));
      std::istringstream expected(testing::readFile(stem + ".pairs.txt"));
      for (std::string pair; std::getline(expected, pair);) {
        const std::vector<std::string> want = wordsOf(pair);
        EXPECT_NE(std::search(words.begin(), words.end(), want.begin(), want.end()), words.end()) << stem << ": " << pair;
      }
    }
  }
}

TEST(TextTables, AFormFilledTwiceSideBySideReadsEachHalfWhole) {
  // The same labels down each half, row for row, rows further apart than
  // a label's next line reaches: two copies of one form, each read whole,
  // the left first, whether the page draws every label first or each half
  // whole. Drawn straight across, each label still reads with its value.
  for (const char* pitch : {"178", "220"}) {
    for (const char* order : {"labels", "left"}) {
      const std::string stem = sideGroups(std::string("forms_") + pitch + "_" + order);
      EXPECT_EQ(testing::firstPageText(stem + ".pdf"), testing::readFile(stem + ".txt")) << stem;
    }
    const std::string stem = sideGroups(std::string("forms_") + pitch + "_rows");
    const std::vector<std::string> words = wordsOf(testing::firstPageText(stem + ".pdf"));
    std::istringstream expected(testing::readFile(stem + ".pairs.txt"));
    for (std::string pair; std::getline(expected, pair);) {
      const std::vector<std::string> want = wordsOf(pair);
      EXPECT_NE(std::search(words.begin(), words.end(), want.begin(), want.end()), words.end()) << stem << ": " << pair;
    }
  }
  // The look-alike: a word twice on each row, in two faces (a font's
  // samples side by side), is no form: it reads row by row.
  for (const char* pitch : {"178", "220"}) {
    const std::string stem = sideGroups(std::string("samples_") + pitch);
    EXPECT_EQ(testing::firstPageText(stem + ".pdf"), testing::readFile(stem + ".txt")) << stem;
  }
}

TEST(TextTables, BlocksOfRunningTextSideBySideStayBlocks) {
  // Blocks of two to four lines level pair by pair across a gutter, drawn
  // block by block: each block is a paragraph of its own, whichever order
  // the page reads them in.
  for (const char* name : {"blocks_3_2", "blocks_3_3", "blocks_3_4", "blocks_4_2", "blocks_4_3"}) {
    const std::string stem = sideGroups(name);
    EXPECT_EQ(paragraphsOf(testing::firstPageText(stem + ".pdf")), paragraphsOf(testing::readFile(stem + ".txt")))
        << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
