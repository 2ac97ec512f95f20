// The page's drawing order: words keep where they were drawn, and the share
// of words drawn one after the other that are neighbours on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/words_from_marks.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::markPage;

// Two columns of eight lines, three words a line, 10 units high; drawn
// column by column, or with the words shuffled.
enum class drawing { columns, shuffled };

std::vector<textWord*> twoColumnWords(layoutArena& arena, markPage& page, drawing how) {
  struct placed {
    std::string text;
    double x, y;
  };
  std::vector<placed> cells;
  const int rows = 8;
  auto line = [&](int column, int row) {
    for (int w = 0; w < 3; ++w) {
      cells.push_back({"w" + std::to_string(column) + std::to_string(row) + std::to_string(w),
                       100.0 + column * 200 + w * 50, 900.0 - row * 12});
    }
  };
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < rows; ++r) line(c, r);
  }
  if (how == drawing::shuffled) std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
  for (const placed& c : cells) page.write(c.text, c.x, c.y, 10, 8);
  return groupMarksIntoWords(arena, page.marks(), kPage);
}

TEST(DrawingOrder, WordsKeepTheirFirstMarksPosition) {
  layoutArena arena;
  markPage page;
  page.write("ab", 100, 900, 10, 8);
  page.write(" ", 116, 900, 10, 4);
  page.write("cd", 300, 500, 10, 8);
  const std::vector<textWord*> words = groupMarksIntoWords(arena, page.marks(), kPage);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0]->drawOrder, 0u);
  EXPECT_EQ(words[1]->drawOrder, 3u);
  // Placed by draw order whatever order they are handed in.
  std::vector<textWord*> reversed{words[1], words[0]};
  EXPECT_EQ(inDrawingOrder(reversed, page.marks().size()), words);
}

TEST(DrawingOrder, CoherenceOfColumnsRowsAndShuffledWords) {
  struct row {
    drawing how;
    bool coherent;
  };
  for (const row& r : {row{drawing::columns, true}, row{drawing::shuffled, false}}) {
    layoutArena arena;
    markPage page;
    const std::vector<textWord*> words = twoColumnWords(arena, page, r.how);
    ASSERT_EQ(words.size(), 48u);
    const std::vector<textWord*> drawn = inDrawingOrder(words, page.marks().size());
    EXPECT_EQ(drawingOrderIsCoherent(drawn), r.coherent) << static_cast<int>(r.how);
  }
}

TEST(DrawingOrder, NeighboursOnTheLineAndTheFollowingLine) {
  layoutArena arena;
  auto word = [&](double llx, double lly) { return testing::makeWord(arena, "w", llx, lly, llx + 30, lly + 10, 10); };
  struct row {
    textWord* a;
    textWord* b;
    bool neighbours;
  };
  const row cases[] = {
      {word(100, 900), word(140, 900), true},   // next on the line
      {word(100, 900), word(100, 888), true},   // start of the next line
      {word(100, 900), word(100, 875), true},   // after a paragraph break
      {word(100, 900), word(100, 800), false},  // another block far below
      {word(140, 900), word(100, 900), false},  // back on the same line
      {word(100, 888), word(300, 900), false},  // up to another column
      {word(100, 900), word(200, 888), false},  // the next line, but right of where it ended
  };
  for (const row& c : cases) EXPECT_EQ(drawnAsNeighbours(*c.a, *c.b), c.neighbours) << c.b->Llx << " " << c.b->Lly;
}

TEST(DrawingOrder, SortedByFont) {
  // A form of eight rows, labels in one font, values in another (here told
  // apart by their size), drawn row by row or every label first; a page
  // whose title alone has its own font, drawn after the body; and lines of
  // words in two fonts, each line drawn one font after the other.
  layoutArena arena;
  std::vector<textWord*> labels, values, asRead;
  for (int r = 0; r < 8; ++r) {
    labels.push_back(testing::makeWord(arena, "label", 100, 900 - 24 * r, 150, 911 - 24 * r, 11));
    values.push_back(testing::makeWord(arena, "value", 300, 900 - 24 * r, 350, 910 - 24 * r, 10));
    asRead.push_back(labels.back());
    asRead.push_back(values.back());
  }
  std::vector<textWord*> labelsFirst = labels;
  labelsFirst.insert(labelsFirst.end(), values.begin(), values.end());
  EXPECT_TRUE(drawnSortedByFont(labelsFirst, asRead));
  EXPECT_FALSE(drawnSortedByFont(asRead, asRead));
  std::vector<textWord*> titled{testing::makeWord(arena, "Title", 100, 950, 200, 964, 14)};
  titled.insert(titled.end(), values.begin(), values.end());
  std::vector<textWord*> titleLast(titled.begin() + 1, titled.end());
  titleLast.push_back(titled.front());
  EXPECT_FALSE(drawnSortedByFont(titleLast, titled));
  // Eight lines of nine words, every other word in another font (here
  // another size), drawn line by line with each line's plain words before
  // its other ones: the font changes 64 times as read and 15 times as
  // drawn, still far more than a page sorted by font draws.
  std::vector<textWord*> emphasised, lineByLine;
  for (int r = 0; r < 8; ++r) {
    std::vector<textWord*> plain, other;
    for (int k = 0; k < 9; ++k) {
      const bool odd = k % 2 == 1;
      textWord* w = testing::makeWord(arena, "word", 100 + 40 * k, 700 - 14 * r, 130 + 40 * k, 710 - 14 * r,
                                      odd ? 11 : 10);
      emphasised.push_back(w);
      (odd ? other : plain).push_back(w);
    }
    lineByLine.insert(lineByLine.end(), plain.begin(), plain.end());
    lineByLine.insert(lineByLine.end(), other.begin(), other.end());
  }
  EXPECT_FALSE(drawnSortedByFont(lineByLine, emphasised));
}

TEST(DrawingOrder, FewWordsSayNothing) {
  layoutArena arena;
  markPage page;
  page.write("one", 100, 900, 10, 8);
  page.write(" ", 124, 900, 10, 4);
  page.write("two", 130, 900, 10, 8);
  const std::vector<textWord*> words = groupMarksIntoWords(arena, page.marks(), kPage);
  EXPECT_FALSE(drawingOrderIsCoherent(inDrawingOrder(words, page.marks().size())));
  EXPECT_EQ(drawingOrderCoherence({}), 0);
}

}  // namespace
}  // namespace paglex::extractor
