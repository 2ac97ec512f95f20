// Rows that blocks side by side share, decided from the page's rows before
// paragraphs grow: which rows of hand-placed cells get a wall over them,
// and the shapes of prose and listings that get none.
#include "paglex/extractor/layout/shared_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// Words in 10 points, 5 a glyph, 3 a space; rows 12 apart (the line
// space), so that growth alone would join every cell with the one under
// it.
constexpr double kGlyph = 5, kSpace = 3, kPitch = 12, kTop = 700;

// A phrase of a row at a left edge.
struct cellText {
  std::size_t row;
  double x;
  std::string text;
};

struct sharedRowsPage {
  layoutArena arena;
  std::vector<textWord*> words;

  void add(const cellText& c) {
    std::istringstream in(c.text);
    double x = c.x;
    const double y = kTop - kPitch * static_cast<double>(c.row);
    for (std::string w; in >> w;) {
      const double width = kGlyph * static_cast<double>(w.size());
      textWord* word = makeWord(arena, w, x, y, x + width, y + 10, 10);
      word->drawOrder = words.size();
      words.push_back(word);
      x += width + kSpace;
    }
  }
  std::vector<cellRowWall> walls(sharedRowsWork* work = nullptr, const columnGutters* gutters = nullptr) {
    const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    std::vector<cellRowWall> out;
    for (const rowRegion& r : voteSharedRows(buildPageRows(bag, pageDrawing{}), work, gutters)) {
      out.insert(out.end(), r.rowWalls.begin(), r.rowWalls.end());
    }
    return out;
  }
};

// The rows the walls stand over, then the row the last wall stands under
// (the page's rows are the cells' rows here: one line a row).
std::vector<std::size_t> wallRows(const std::vector<cellRowWall>& walls) {
  std::vector<std::size_t> out;
  for (const cellRowWall& w : walls) out.push_back(w.overRow ? w.row : 1000 + w.row);
  return out;
}

// A name, a count and remarks wrapped over lines; the remarks column ends
// at 262 ("Check every spindle for wear").
std::vector<cellText> remarksTable(const std::string& wrapped, const std::string& gasketRemark) {
  return {{0, 50, "Part"},   {0, 100, "Qty"}, {0, 130, "Remarks"},
          {1, 50, "Hinge"},  {1, 100, "12"},  {1, 130, "Replace both hinges on the"},
          {2, 130, wrapped},
          {3, 50, "Gasket"}, {3, 100, "4"},   {3, 130, gasketRemark},
          {4, 50, "Spindle"}, {4, 100, "30"}, {4, 130, "Check every spindle for wear"},
          {5, 50, "Latch"},  {5, 100, "7"},   {5, 130, "Suits the shed door only"}};
}

// Names and years under a header, a section's name across the first two
// columns (or all of them) over its rows.
std::vector<cellText> sectionsTable(const std::string& section) {
  return {{0, 50, "Name"},        {0, 100, "Born"}, {0, 140, "Town"},
          {1, 50, section},
          {2, 50, "Agnes"},        {2, 100, "1921"}, {2, 140, "Durham"},
          {3, 50, "Clara"},        {3, 100, "1929"}, {3, 140, "Hexham"},
          {4, 50, "Frank"},        {4, 100, "1925"}, {4, 140, "Petworth"}};
}

// The remarks table, the first remark's first line spread a word a piece
// to the column's edge as a narrow justified column spreads it.
std::vector<cellText> spreadRemarksTable() {
  return {{0, 50, "Part"}, {0, 100, "Qty"}, {0, 130, "Remarks"},
          {1, 50, "Hinge"}, {1, 100, "12"}, {1, 130, "Replace"}, {1, 188.5, "both"}, {1, 232, "hinges"},
          {2, 130, "north gate before the frost"},
          {3, 50, "Gasket"}, {3, 100, "4"}, {3, 130, "Order from the usual works"},
          {4, 50, "Spindle"}, {4, 100, "30"}, {4, 130, "Check every spindle for wear"},
          {5, 50, "Latch"}, {5, 100, "7"}, {5, 130, "Suits the shed door only"}};
}

// The cells with lines of prose set at 50 under them, from row 6 on.
std::vector<cellText> withLines(std::vector<cellText> cells, const std::vector<std::string>& lines) {
  for (std::size_t k = 0; k < lines.size(); ++k) cells.push_back({6 + k, 50, lines[k]});
  return cells;
}

TEST(SharedRows, WallsStandOverEachRowOfCellsAndUnderTheLast) {
  const std::size_t under5 = 1005;
  struct sharedRowsCase {
    const char* name;
    std::vector<cellText> cells;
    std::vector<std::size_t> walls;
  };
  const sharedRowsCase cases[] = {
      {"a remark's next line, which had no room on the line over it, goes on with its cell",
       remarksTable("north gate before the frost", "Order from the usual works"), {0, 1, 3, 4, 5, under5}},
      {"a section's name across two columns is a row of its own",
       sectionsTable("Northern members"), {0, 1, 2, 3, 4, 1004}},
      {"a short line in the first column alone, in the cells' face, with room on the line over it, is a line of "
       "its own (a listing)",
       {{0, 50, "Name"}, {0, 120, "Born"}, {1, 50, "Agnes Holt"}, {1, 120, "1921"}, {2, 50, "Clara"},
        {2, 120, "1929"}, {3, 50, "Tay"}, {4, 50, "Frank"}, {4, 120, "1925"}},
       {}},
      {"so is a line across two columns going on mid-sentence",
       sectionsTable("northern members"), {}},
      {"a line across every column is prose, not a section's name",
       sectionsTable("Northern members of the club"), {}},
      {"a line alone whose first word had room on the line over it is a line of its own (a listing)",
       remarksTable("x + 1", "Order from the usual works"), {}},
      {"a number alone under a line of words with no room left goes on with its cell",
       remarksTable("30", "Order from the usual works"), {0, 1, 3, 4, 5, under5}},
      {"numbers alone under a full line of numbers are a grid's next row (a month's last days), no wrapped cell",
       {{0, 50, "Name"}, {0, 130, "Days"}, {1, 50, "Agnes"}, {1, 130, "21 22 23 24 25"}, {2, 130, "28 29"},
        {3, 50, "Clara"}, {3, 130, "01 02"}, {4, 50, "Frank"}, {4, 130, "03 04 05"}},
       {}},
      {"so is a number alone under a full line of two",
       {{0, 50, "Name"}, {0, 130, "Days"}, {1, 50, "Agnes"}, {1, 130, "21 22"}, {2, 130, "28"},
        {3, 50, "Clara"}, {3, 130, "01 02"}, {4, 50, "Frank"}, {4, 130, "03 04"}},
       {}},
      {"but a number alone under one number goes on with its cell (a listing's line numbers)",
       {{0, 50, "Name"}, {0, 130, "Days"}, {1, 50, "Agnes"}, {1, 130, "21"}, {2, 130, "28"},
        {3, 50, "Clara"}, {3, 130, "01"}, {4, 50, "Frank"}, {4, 130, "03"}},
       {0, 1, 3, 4, 1004}},
      {"a remark starting mid-sentence at a row of cells is prose beside labels",
       remarksTable("north gate before the frost", "order from the usual works"), {}},
      {"so it is under a wrapped line of one word, which may end a cell",
       remarksTable("frostbitten", "order from the usual works"), {}},
      {"a justified remark's first line spread a word a piece to its column's edge is one cell, going on under it",
       spreadRemarksTable(), {0, 1, 3, 4, 5, under5}},
      {"but a line spread short of its column's edge is two pieces of one line (prose spaced wide)",
       {{0, 50, "Part"}, {0, 100, "Qty"}, {0, 130, "Remarks"},
        {1, 50, "Hinge"}, {1, 100, "12"}, {1, 130, "Replace"}, {1, 188, "both"}, {1, 222, "hinges"},
        {2, 130, "north gate before the frost"},
        {3, 50, "Gasket"}, {3, 100, "4"}, {3, 130, "Order from the usual works"},
        {4, 50, "Spindle"}, {4, 100, "30"}, {4, 130, "Check every spindle for wear"},
        {5, 50, "Latch"}, {5, 100, "7"}, {5, 130, "Suits the shed door only"}},
       {}},
      {"a paragraph right under the table, its line reaching the text's edge and going on mid-sentence, ends it",
       withLines(remarksTable("north gate before the frost", "Order from the usual works"),
                 {"Tickets bought on board cost a little more than those bought", "at the kiosk."}),
       {0, 1, 3, 4, 5, under5}},
      {"but a line of its own under the table, the next line starting a sentence, leaves no table (a listing)",
       withLines(remarksTable("north gate before the frost", "Order from the usual works"),
                 {"Tickets bought on board cost a little more than those bought", "At the kiosk."}),
       {}},
      {"a line ending in a hyphen with no room left goes on in the row under it",
       remarksTable("north gate before the fro-", "Order from the usual works"), {}},
      {"rows of cells alone are a plain text table's, with no wall",
       {{0, 50, "Part"}, {0, 100, "Qty"}, {1, 50, "Hinge"}, {1, 100, "12"}, {2, 50, "Gasket"}, {2, 100, "4"},
        {3, 50, "Latch"}, {3, 100, "7"}},
       {}},
      {"two rows of cells are a label beside a paragraph's first lines",
       {{0, 50, "Part"}, {0, 130, "Replace both hinges on the"}, {1, 130, "north gate before the frost"},
        {2, 50, "Gasket"}, {2, 130, "Check every spindle for wear"}},
       {}},
  };
  for (const sharedRowsCase& c : cases) {
    sharedRowsPage page;
    for (const cellText& t : c.cells) page.add(t);
    EXPECT_EQ(wallRows(page.walls()), c.walls) << c.name;
  }
}

// A hostile page: many rows of many cells, each row's line alone between
// them; the search looks at each word a few times only.
TEST(SharedRows, TheSearchCostsAFewStepsAWord) {
  sharedRowsPage page;
  constexpr std::size_t kRows = 300, kCells = 40;
  for (std::size_t r = 0; r < kRows; ++r) {
    for (std::size_t c = 0; c < (r % 2 == 0 ? kCells : 1); ++c) {
      page.add({r, 50 + 25 * static_cast<double>(c), r % 2 == 0 ? "Ab" : "cd"});
    }
  }
  sharedRowsWork work;
  page.walls(&work);
  EXPECT_GT(work.steps, page.words.size());
  EXPECT_LE(work.steps, 8 * page.words.size());
}

// A table in the left column of two: the right column's prose, level with
// its rows, hides it from a search across the page; searched beside the
// gutter, the left column's rows are a table's, run on down past the right
// column's end, and the right column's prose is none. Beside a gutter a
// table needs a narrow justified column: rows of cells without a spread
// line there are a listing's or a contents page's as often.
TEST(SharedRows, ATableInOneColumnOfTwoIsSearchedBesideTheGutter) {
  const columnGutters gutters = {columnGutter{262, 300, kTop - kPitch * 3, kTop + 10, 10}};
  for (const bool spread : {true, false}) {
    sharedRowsPage page;
    for (const cellText& c : spread ? spreadRemarksTable() : remarksTable("north gate before the frost", "Order from the usual works")) {
      page.add(c);
    }
    for (std::size_t r = 0; r < 4; ++r) page.add({r, 300, "the ferry leaves at ten and comes back"});
    EXPECT_TRUE(page.walls().empty());
    const std::vector<std::size_t> walls = spread ? std::vector<std::size_t>{0, 1, 3, 4, 5, 1005} : std::vector<std::size_t>{};
    EXPECT_EQ(wallRows(page.walls(nullptr, &gutters)), walls) << (spread ? "spread" : "not spread");
  }
}

// Three columns, the middle one's lines full with a spread line among them,
// the right one's a number on some rows, the gutter between them drawn
// beside its first rows only: the middle column beside the left gutter
// ends at the right gutter all the same, so its lines and the numbers make
// no table together.
TEST(SharedRows, AColumnBesideAGutterEndsAtTheNextGutterBesideItsRows) {
  sharedRowsPage page;
  const std::vector<cellText> middle = {{0, 250, "Order from the usual works"}, {1, 250, "Order from the usual works"},
                                        {2, 250, "Order from the usual works"}, {3, 250, "Check"},
                                        {3, 300, "every"}, {3, 352, "gate"},
                                        {4, 250, "before the frost."}, {5, 250, "Fine"}};
  for (const cellText& c : middle) page.add(c);
  for (std::size_t r = 0; r < 6; ++r) page.add({r, 20, "the ferry leaves at ten and"});
  for (std::size_t r : {0, 1, 2, 5}) page.add({r, 400, std::to_string(12 + r) + ","});
  const columnGutters gutters = {columnGutter{140, 250, kTop - kPitch * 5, kTop + 10, 10},
                                 columnGutter{372, 400, kTop - kPitch, kTop + 10, 10}};
  EXPECT_TRUE(page.walls(nullptr, &gutters).empty());
}

// A hostile page of columns: rows of cells across five columns, each row's
// line alone between them, four gutters through all rows; each column is
// searched beside the gutter left of it and the one right of it only.
TEST(SharedRows, TheSearchBesideGuttersCostsAFewStepsAWord) {
  sharedRowsPage page;
  constexpr std::size_t kRows = 300, kColumns = 5, kCells = 8;
  columnGutters gutters;
  for (std::size_t g = 1; g < kColumns; ++g) {
    const double x = 250 * static_cast<double>(g);
    gutters.push_back(columnGutter{x - 40, x, kTop - kPitch * (kRows - 1), kTop + 10, 10});
  }
  for (std::size_t r = 0; r < kRows; ++r) {
    for (std::size_t col = 0; col < kColumns; ++col) {
      for (std::size_t c = 0; c < (r % 2 == 0 ? kCells : 1); ++c) {
        page.add({r, 250 * static_cast<double>(col) + 25 * static_cast<double>(c), r % 2 == 0 ? "Ab" : "cd"});
      }
    }
  }
  sharedRowsWork work;
  page.walls(&work, &gutters);
  EXPECT_GT(work.steps, page.words.size());
  EXPECT_LE(work.steps, 3 * 8 * page.words.size());
}

// A hostile page of numbers: rows of a name and a long line of numbers,
// each followed by a long line of numbers alone under them; each line
// alone is weighed against the line over it in one pass over both.
TEST(SharedRows, NumbersUnderNumbersCostAFewStepsAWord) {
  sharedRowsPage page;
  constexpr std::size_t kRows = 60, kNumbers = 100;
  std::string numbers;
  for (std::size_t n = 0; n < kNumbers; ++n) numbers += (n == 0 ? "" : " ") + std::to_string(10 + n % 90);
  for (std::size_t r = 0; r < kRows; ++r) {
    if (r % 2 == 0) page.add({r, 10, "Name"});
    page.add({r, 50, numbers});
  }
  sharedRowsWork work;
  page.walls(&work);
  EXPECT_GT(work.steps, page.words.size());
  EXPECT_LE(work.steps, 8 * page.words.size());
}

}  // namespace
}  // namespace paglex::extractor
