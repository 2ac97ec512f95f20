// Column gutters: pages in columns read column by column, and pages without
// a gutter (a table, a form, a list, a single column with rivers) keep
// their text; the search on synthetic words, and its cost on hostile pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/text_page.h"
#include "paglex/model/reader.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::kPage;
using testing::readFile;
using testing::makeWord;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_columns/" + name; }

TEST(ColumnGutters, PagesInColumnsReadColumnByColumn) {
  // Each column is one paragraph, or blocks that are no table even level
  // with the other column's, or a heading over a paragraph (the right one
  // higher than the left); a title, an abstract that reaches the columns
  // and a footer stay whole, first and last.
  for (const char* name : {"two_columns", "three_columns", "title_abstract", "short_second", "overfull", "split_title",
                           "overfull_below", "list_beside_prose", "aligned_blocks", "raised_right"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

TEST(ColumnGutters, PagesWithoutAGutterKeepTheirText) {
  for (const char* name : {"rivers", "narrow_table", "tab_form", "hanging_list", "two_words", "listing",
                           "code_comments"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

TEST(ColumnGutters, TheDrawingOrderDecides) {
  // The same geometry drawn column by column and row by row (or every list
  // number before every item). Prose columns read column by column either
  // way, a list number with its item; where the geometry leaves the choice
  // (code with comments close beside it, blocks of numbers whose gutters
  // are no wider than the white between their numbers, blocks level across
  // the gutter), the drawing decides.
  for (const char* name : {"comments_columns", "comments_rows", "markers_right_columns", "markers_right_numbers_first",
                           "short_right_columns", "short_right_rows", "bibliography_right_columns",
                           "bibliography_right_rows", "narrow_gutter_columns", "narrow_gutter_rows",
                           "wide_spaces_columns", "wide_spaces_rows", "dense_tabs_columns", "dense_tabs_rows",
                           "index_line", "aligned_blocks_rows"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

TEST(ColumnGutters, ColumnsDrawnStraightAcrossKeepTheirOrder) {
  // A numbered list beside prose, each with a leading of its own, drawn a
  // left line, then a right line, ...: the sides drift apart, so the page
  // keeps its columns, the list's last item (below the prose) included.
  // The page and its source text come from bench/pdf/order_pages_frames.py
  // (reportlab); the text must hold the source's words in its order.
  auto words = [](const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
      if (w.rfind("----------Page", 0) != 0) out.push_back(w);
    }
    return out;
  };
  for (const char* name : {"across_list_beside_prose"}) {
    EXPECT_EQ(words(firstPageText(fixture(std::string(name) + ".pdf"))),
              words(readFile(fixture(std::string(name) + ".source.txt"))))
        << name;
  }
}

TEST(ColumnGutters, DrawingsThatSayNothingLeaveItToTheGeometry) {
  // Glyph by glyph in a shuffled order, straight across both columns, and
  // sorted by font (every bold label before every value).
  EXPECT_EQ(readFile(fixture("two_columns_glyphs.txt")), readFile(fixture("two_columns.txt")));
  EXPECT_EQ(readFile(fixture("two_columns_across.txt")), readFile(fixture("two_columns.txt")));
  for (const char* name : {"two_columns_glyphs", "two_columns_across", "font_sorted_form"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// Words of `n` characters 5 wide at font size 10, from x, one per entry,
// drawn in the order they are added unless drawn again.
struct wordGrid {
  layoutArena arena;
  std::vector<textWord*> words;
  bool coherent = false;  // the page bag's drawing order is coherent
  pageColumns columns() const {
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    bag.drawnCoherently = coherent;
    return findColumnGutters(bag);
  }
  columnGutters gutters() const { return columns().gutters; }
  void line(double x, double y, const std::vector<int>& lengths, double gap) {
    for (int n : lengths) {
      textWord* w = makeWord(arena, std::string(static_cast<std::size_t>(n), 'w'), x, y, x + 5.0 * n, y + 10, 10);
      w->drawOrder = words.size();
      words.push_back(w);
      x += 5.0 * n + gap;
    }
  }
  // Drawn top to bottom, each row left to right, straight across columns.
  void drawRowByRow() {
    std::vector<textWord*> order = words;
    std::stable_sort(order.begin(), order.end(), [](const textWord* a, const textWord* b) {
      return a->Lly != b->Lly ? a->Lly > b->Lly : a->Llx < b->Llx;
    });
    for (std::size_t i = 0; i < order.size(); ++i) order[i]->drawOrder = i;
  }
};

TEST(ColumnGutters, SearchOnSyntheticWords) {
  struct searchCase {
    const char* name;
    double gutter;                   // between the columns
    std::vector<int> left, right;    // word lengths of every line
    int lines;
    std::size_t found;
  };
  const std::vector<searchCase> cases = {
      {"prose 1 font size apart", 10, {6, 4, 7, 5}, {5, 6, 4, 6}, 12, 1},
      {"prose 0.6 font sizes apart", 6, {6, 4, 7, 5}, {5, 6, 4, 6}, 12, 1},
      // Below the least gutter: a word space.
      {"prose 0.4 font sizes apart", 4, {6, 4, 7, 5}, {5, 6, 4, 6}, 12, 0},
      {"too few lines", 10, {6, 4, 7, 5}, {5, 6, 4, 6}, 5, 0},
      {"a word or two per cell", 6, {6, 4}, {5}, 12, 0},
      {"labels of one word", 20, {7}, {5, 6, 4, 6}, 12, 0},
  };
  for (const searchCase& c : cases) {
    wordGrid g;
    for (int l = 0; l < c.lines; ++l) {
      g.line(100, 800 - 12 * l, c.left, 2);
      double end = 100;
      for (int n : c.left) end += 5.0 * n + 2;
      g.line(end - 2 + c.gutter, 800 - 12 * l, c.right, 2);
    }
    const columnGutters found = g.gutters();
    EXPECT_EQ(found.size(), c.found) << c.name;
  }
}

// Two sides of `lines` lines, `gap` apart, drawn as `how` says: the left
// side then the right side, row by row straight across, or as a table whose
// cells of `cellLines` lines are drawn left cell, right cell.
enum class drawnAs { columns, rows, cells };

struct drawnCase {
  const char* name;
  double gap;
  int lines;
  drawnAs how;
  std::size_t found;
  bool coherent;  // what the search says of the drawing
};

TEST(ColumnGutters, SearchFollowsTheDrawing) {
  const std::vector<drawnCase> cases = {
      {"columns 1 font size apart", 10, 12, drawnAs::columns, 1, true},
      // What the geometry alone takes for a space or for too few lines.
      {"columns 0.4 font sizes apart", 4, 12, drawnAs::columns, 1, true},
      {"columns of three lines", 10, 3, drawnAs::columns, 1, true},
      {"columns of two lines", 10, 2, drawnAs::columns, 0, true},
      {"columns 0.2 font sizes apart", 2, 12, drawnAs::columns, 0, true},
      // Row by row across running text in both columns: the drawing says
      // nothing, the geometry finds the gutter...
      {"running text straight across", 10, 12, drawnAs::rows, 1, false},
      // ...but not where it is too narrow or too short for the geometry.
      {"narrow columns straight across", 4, 12, drawnAs::rows, 0, true},
      {"three lines straight across", 10, 3, drawnAs::rows, 0, true},
      // A table of prose drawn cell by cell: rows, whatever the geometry.
      {"cells of three lines", 10, 12, drawnAs::cells, 0, true},
  };
  for (const drawnCase& c : cases) {
    wordGrid g;
    g.coherent = true;
    const int cellLines = 3;
    auto leftLine = [&](int l) { g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2); };
    auto rightLine = [&](int l) { g.line(100 + 116 + c.gap, 800 - 12 * l, {5, 6, 4, 6}, 2); };
    if (c.how == drawnAs::cells) {
      for (int cell = 0; cell < c.lines; cell += cellLines) {
        for (int l = cell; l < cell + cellLines; ++l) leftLine(l);
        for (int l = cell; l < cell + cellLines; ++l) rightLine(l);
      }
    } else {
      for (int l = 0; l < c.lines; ++l) leftLine(l);
      for (int l = 0; l < c.lines; ++l) rightLine(l);
      if (c.how == drawnAs::rows) g.drawRowByRow();
    }
    const pageColumns found = g.columns();
    EXPECT_EQ(found.gutters.size(), c.found) << c.name;
    EXPECT_EQ(found.drawnCoherently, c.coherent) << c.name;
  }
}

TEST(ColumnGutters, RowsDrawnAcrossTheEdgeEndAGutter) {
  // A line drawn in one piece above two columns, one of its words starting
  // at the right column's edge just after the word before it: the gutter
  // runs below it, and the line's words stay one phrase.
  wordGrid g;
  g.coherent = true;
  g.line(100, 812, {6, 4, 7, 5, 1}, 2);  // ends at 223
  g.line(226, 812, {5, 6, 4, 6}, 2);
  for (int l = 0; l < 8; ++l) g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2);
  for (int l = 0; l < 8; ++l) g.line(226, 800 - 12 * l, {5, 6, 4, 6}, 2);
  const columnGutters found = g.gutters();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_LT(found[0].top, 812);
  EXPECT_EQ(g.words[0]->phraseUrx, g.words[8]->Urx);
}

TEST(ColumnGutters, ListIndentsMakeOneGutter) {
  // A right column whose lines start at three indents (a list of levels),
  // each over a few rows: one gutter through all of them, whose right
  // column starts at the least indent.
  wordGrid g;
  g.coherent = true;
  for (int l = 0; l < 12; ++l) g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2);
  const double indents[] = {226, 236, 246};
  for (int l = 0; l < 12; ++l) g.line(indents[(l / 4 + 1) % 3], 800 - 12 * l, {5, 6, 4}, 2);
  const columnGutters found = g.gutters();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].right, 226);
  EXPECT_GE(found[0].top, 810);
  EXPECT_LE(found[0].bottom, 668);
}

// Two columns 10 apart through 12 rows (the right one starts at 226), then
// rows of the left column alone; `overfull` of them run `past` the right
// column's edge.
struct shortRightColumn : wordGrid {
  double y = 800;
  shortRightColumn() {
    for (int l = 0; l < 12; ++l, y -= 12) {
      line(100, y, {6, 4, 7, 5}, 2);
      line(226, y, {5, 6, 4, 6}, 2);
    }
  }
  void leftLine(double past = -10) {
    line(100, y, {6, 4, 7}, 2);
    words.push_back(makeWord(arena, "w", 191, y, 226 + past, y + 10, 10));
    y -= 12;
  }
};

TEST(ColumnGutters, OverfullLinesBelowTheRightColumn) {
  struct overfullCase {
    const char* name;
    double past;        // how far the overfull line runs past the edge
    double gapBefore;   // extra white above it
    int linesAfter;     // left column lines below it
    bool rightAfter;    // a line of the right side next below it
    double allowed;     // the gutter's overshoot below its run
  };
  const std::vector<overfullCase> cases = {
      {"between lines of the left column", 15, 0, 2, false, 15},
      {"more than 3 font sizes past", 35, 0, 2, false, 0},
      {"the column's last line", 15, 0, 0, false, 0},
      {"above a line right of the gutter", 15, 0, 2, true, 0},
      {"after a break", 15, 60, 2, false, 0},
  };
  for (const overfullCase& c : cases) {
    shortRightColumn g;
    g.leftLine();
    g.y -= c.gapBefore;
    g.leftLine(c.past);
    if (c.rightAfter) {
      g.line(226, g.y, {5, 6, 4, 6}, 2);
      g.y -= 12;
    }
    for (int l = 0; l < c.linesAfter; ++l) g.leftLine();
    const columnGutters found = g.gutters();
    ASSERT_EQ(found.size(), 1u) << c.name;
    EXPECT_NEAR(found[0].overfullBelow, c.allowed, 1e-9) << c.name;
  }
}

TEST(ColumnGutters, PhrasesDecideTheSideOfAWord) {
  const columnGutter g{295, 305, 500, 800, 10};
  const columnGutters gutters{g};
  layoutArena arena;
  textWord* leftWord = makeWord(arena, "a", 200, 600, 250, 610, 10);
  textWord* rightWord = makeWord(arena, "b", 320, 600, 370, 610, 10);
  // An overfull line of the left column overshoots the edge a little.
  textWord* overshooting = makeWord(arena, "o", 280, 600, 314, 610, 10);
  textWord* titleWord = makeWord(arena, "c", 250, 850, 290, 860, 10);
  const PdfRectangle leftColumn{100, 500, 290, 800};
  EXPECT_FALSE(separatedByGutter(gutters, leftColumn, *leftWord));
  EXPECT_TRUE(separatedByGutter(gutters, leftColumn, *rightWord));
  EXPECT_FALSE(separatedByGutter(gutters, leftColumn, *overshooting));
  EXPECT_TRUE(separatedByGutter(gutters, PdfRectangle{305, 500, 400, 800}, *overshooting));
  // A title word left of the gutter, above it, is on the left...
  EXPECT_FALSE(separatedByGutter(gutters, leftColumn, *titleWord));
  // ...unless its phrase spans the gutter.
  titleWord->phraseLlx = 250;
  titleWord->phraseUrx = 360;
  EXPECT_TRUE(separatedByGutter(gutters, leftColumn, *titleWord));
  // Far from the gutter's lines nothing is kept apart.
  EXPECT_FALSE(separatedByGutter(gutters, PdfRectangle{100, 100, 200, 200}, PdfRectangle{400, 100, 500, 200}));
}

// Hostile pages: every word flush at one of many places, or all words in
// one place. The search gives up or finds nothing, and the page lays out.
TEST(ColumnGutters, HostilePagesCostLittle) {
  {
    // 200 columns of one-letter words 6 apart, 200 rows: more places
    // where lines start than the search weighs.
    wordGrid g;
    for (int r = 0; r < 200; ++r) {
      for (int c = 0; c < 200; ++c) g.line(11.0 * c, 12 * r, {1}, 0);
    }
    EXPECT_TRUE(g.gutters().empty());
  }
  {
    wordGrid g;
    for (int i = 0; i < 20000; ++i) g.line(100, 500, {3}, 0);
    EXPECT_TRUE(g.gutters().empty());
  }
  {
    // Below a short right column, overfull lines of the left column
    // between its other lines, all the way down: one walk over the rows.
    shortRightColumn g;
    for (int l = 0; l < 10000; ++l) g.leftLine(l % 2 == 1 ? 15 : -10);
    const columnGutters found = g.gutters();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].overfullBelow, 15, 1e-9);
  }
  {
    // The same grid drawn column by column, each top to bottom: every
    // column is drawn as one, and the gutters kept are bounded.
    wordGrid g;
    g.coherent = true;
    for (int c = 0; c < 200; ++c) {
      for (int r = 199; r >= 0; --r) g.line(11.0 * c, 12 * r, {1}, 0);
    }
    EXPECT_EQ(g.gutters().size(), common::limits::kMaxColumnGutters);
  }
  {
    // Every word its own drawing run: 50,000 words in 250 rows, and as
    // many in a single row, drawn in a shuffled order on a page taken to
    // be drawn coherently.
    for (const int rows : {250, 1}) {
      wordGrid g;
      g.coherent = true;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 50000 / rows; ++c) g.line(8.0 * c, 12 * r, {1}, 3);
      }
      std::vector<std::size_t> order(g.words.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::shuffle(order.begin(), order.end(), std::mt19937(5));
      for (std::size_t i = 0; i < order.size(); ++i) g.words[i]->drawOrder = order[i];
      EXPECT_TRUE(g.gutters().empty()) << rows;
    }
  }
  {
    // NaN and infinite boxes are left out.
    wordGrid g;
    for (int l = 0; l < 12; ++l) {
      g.line(100, 800 - 12 * l, {6, 4, 7, 5}, 2);
      g.line(232, 800 - 12 * l, {5, 6, 4, 6}, 2);
    }
    g.words[3]->Llx = std::nan("");
    g.words[5]->Ury = std::numeric_limits<double>::infinity();
    EXPECT_EQ(g.gutters().size(), 1u);
  }
}

}  // namespace
}  // namespace paglex::extractor
