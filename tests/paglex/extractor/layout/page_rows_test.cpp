// The page's rows: words cut into rows by baseline, each row by left edge
// with its reach, lead-ins in a gutter left out, the words' places as
// drawn; and the one-row test the rows are cut with.
#include "paglex/extractor/layout/page_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// Words placed by hand, drawn in the order added.
struct rowPage {
  layoutArena arena;
  std::vector<textWord*> words;

  textWord* add(const std::string& text, double llx, double lly, double urx, double fs = 10) {
    textWord* w = makeWord(arena, text, llx, lly, urx, lly + fs, fs);
    w->drawOrder = words.size();
    words.push_back(w);
    return w;
  }
  pageRows rows(const pageDrawing& drawing = {}) const {
    const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    return buildPageRows(bag, drawing);
  }
  pageDrawing drawnAsAdded() const { return pageDrawing(drawingVerdict::coherent, inDrawingOrder(words, words.size())); }
};

// Each row's words, their texts by left edge.
std::vector<std::vector<std::string>> rowTexts(const pageRows& rows) {
  std::vector<std::vector<std::string>> out;
  for (const pageRow& r : rows.rows) {
    std::vector<std::string>& texts = out.emplace_back();
    for (std::size_t i = r.begin; i < r.end; ++i) texts.push_back(rows.words[i]->text);
  }
  return out;
}

using rowList = std::vector<std::vector<std::string>>;

TEST(PageRows, AWordJoinsTheRowOfTheWordAboveWithinTheTolerance) {
  // "a" in 10 points on baseline 500, "b" a little lower beside it, "c" on
  // the next line 12 below.
  struct rowCase {
    const char* name;
    double below;  // how far b stands under a's bottom
    double bSize;
    rowList rows;
  };
  const rowCase cases[] = {
      {"level", 0, 10, {{"a", "b"}, {"c"}}},
      {"a little below", 2.9, 10, {{"a", "b"}, {"c"}}},
      {"just past the tolerance", 3.1, 10, {{"a"}, {"b"}, {"c"}}},
      {"measured by the higher word's size, not the lower's", 5, 20, {{"a"}, {"b"}, {"c"}}},
      // b, higher, starts the row; a, 2 under it, is within 0.3 of its 7
      // points.
      {"a superscript over the row", -2, 7, {{"a", "b"}, {"c"}}},
  };
  for (const rowCase& c : cases) {
    rowPage page;
    page.add("a", 100, 500, 110);
    page.add("b", 120, 500 - c.below, 130, c.bSize);
    page.add("c", 140, 488, 150);
    EXPECT_EQ(rowTexts(page.rows()), c.rows) << c.name;
  }
}

TEST(PageRows, RowsGoTopDownEachByLeftEdgeWithItsReach) {
  rowPage page;
  // Added out of order: the lower row first, and right to left.
  page.add("low", 50, 400, 80);
  page.add("right", 300, 500, 360);
  page.add("inside", 120, 501, 150, 12);  // within "long"
  page.add("long", 100, 500, 250);
  const pageRows rows = page.rows();
  ASSERT_EQ(rowTexts(rows), (rowList{{"long", "inside", "right"}, {"low"}}));
  EXPECT_EQ(rows.reach, (std::vector<double>{250, 250, 360, 80}));
  EXPECT_EQ(rows.reachingWord, (std::vector<std::size_t>{0, 0, 2, 3}));
  EXPECT_EQ(rows.rowOf, (std::vector<std::size_t>{0, 0, 0, 1}));
  const pageRow& top = rows.rows.front();
  EXPECT_EQ(top.top, 513);
  EXPECT_EQ(top.bottom, 500);
  EXPECT_EQ(top.fontsize, 12);
  // The first word at or right of an edge, and how far the row reaches
  // before it.
  EXPECT_EQ(rows.firstAtOrRightOf(top, 200), 2u);
  EXPECT_EQ(rows.firstAtOrRightOf(top, 400), 3u);
  EXPECT_EQ(rows.reachBefore(top, 2), 250);
  EXPECT_EQ(rows.reachBefore(top, 0), -std::numeric_limits<double>::infinity());
}

TEST(PageRows, LeadInsInAGutterAndBrokenBoxesAreLeftOut) {
  rowPage page;
  page.add("left", 100, 500, 200);
  textWord* number = page.add("5", 210, 500, 215);
  page.add("right", 220, 500, 300);
  textWord* margin = page.add("6", 80, 488, 85);
  page.add("next", 100, 488, 200);
  textWord* broken = page.add("nan", 220, 488, 300);
  // A number standing in the gutter before the right column's line is
  // drawn with that line and would make the row look drawn across the
  // gutter; one in the margin has nothing left of it to cross.
  number->inGutter = true;
  number->leadsInto = page.words[2];
  margin->leadsInto = page.words[4];
  broken->Llx = std::numeric_limits<double>::quiet_NaN();
  const pageRows rows = page.rows(page.drawnAsAdded());
  EXPECT_EQ(rowTexts(rows), (rowList{{"left", "right"}, {"6", "next"}}));
  // The record ranks words the rows left out: the rows keep their own
  // words' order as drawn.
  ASSERT_TRUE(rows.rankedByDrawing());
  std::vector<std::string> drawn;
  for (const textWord* w : rows.wordsAsDrawn()) drawn.push_back(w->text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"left", "right", "6", "next"}));
}

TEST(PageRows, EachWordKeepsItsRowForThePage) {
  // Two rows, a subscript on the first, a lead-in in the gutter of the
  // second and a word with a broken box: the phases after the rows ask a
  // word for its row, so every word of a row knows it and the words left
  // out know none.
  rowPage page;
  page.add("top", 100, 500, 150);
  page.add("sub", 152, 498, 160, 7);
  page.add("under", 100, 488, 150);
  textWord* number = page.add("7", 190, 488, 195);
  page.add("right", 200, 488, 250);
  textWord* broken = page.add("nan", 300, 488, 350);
  number->inGutter = true;
  broken->Lly = std::numeric_limits<double>::quiet_NaN();
  const pageRows rows = page.rows(page.drawnAsAdded());
  ASSERT_EQ(rowTexts(rows), (rowList{{"top", "sub"}, {"under", "right"}}));
  for (std::size_t i = 0; i < rows.words.size(); ++i) EXPECT_EQ(rows.words[i]->pageRow, rows.rowOf[i]) << i;
  EXPECT_EQ(page.words[1]->pageRow, 0u);
  EXPECT_EQ(page.words[4]->pageRow, 1u);
  EXPECT_EQ(number->pageRow, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(broken->pageRow, std::numeric_limits<std::uint32_t>::max());
}

TEST(PageRows, WordsTakeTheirPlacesAsDrawnWhenTheRecordRanksThemAll) {
  rowPage page;
  // Drawn column by column: the left column's two lines, then the right's.
  page.add("a", 100, 500, 150);
  page.add("b", 100, 488, 150);
  page.add("c", 200, 500, 250);
  page.add("d", 200, 488, 250);
  const pageRows rows = page.rows(page.drawnAsAdded());
  ASSERT_EQ(rowTexts(rows), (rowList{{"a", "c"}, {"b", "d"}}));
  EXPECT_EQ(rows.drawn, (std::vector<std::size_t>{0, 2, 1, 3}));
  EXPECT_EQ(rows.drawnPlace, (std::vector<std::size_t>{0, 2, 1, 3}));
  // A record that misses a word ranks none of them.
  const pageDrawing partial(drawingVerdict::coherent, {page.words[0], page.words[1], page.words[2]});
  const pageRows unranked = page.rows(partial);
  EXPECT_FALSE(unranked.rankedByDrawing());
  EXPECT_TRUE(unranked.drawn.empty());
  EXPECT_FALSE(page.rows().rankedByDrawing());
}

TEST(PageRows, OneRowReachesKRowToleranceOfTheFirstsSizeBelowIt) {
  layoutArena arena;
  textWord* first = makeWord(arena, "first", 100, 500, 150, 510, 10);
  textLine line;
  static_cast<PdfRectangle&>(line) = PdfRectangle{100, 500, 150, 520};
  line.fontsize = 20;
  struct oneRowCase {
    double below;  // the other's bottom under the first's
    bool word, line;  // on one row with the word (10 points), with the line (20)
  };
  const oneRowCase cases[] = {
      {-5, true, true},    // higher: the row's first word is the highest
      {0, true, true},     //
      {2.9, true, true},   // within 0.3 of 10 points
      {3.1, false, true},  // past it, within 0.3 of 20
      {5.9, false, true},  //
      {6.1, false, false},
  };
  for (const oneRowCase& c : cases) {
    const textWord* other = makeWord(arena, "other", 200, 500 - c.below, 250, 510 - c.below, 10);
    EXPECT_EQ(onOneRow(*first, *other), c.word) << c.below;
    EXPECT_EQ(onOneRow(line, *other), c.line) << c.below;
  }
}

}  // namespace
}  // namespace paglex::extractor
