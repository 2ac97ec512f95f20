// Glyphs the page draws within a row whose boxes stand off it move onto
// the row; a formula's part set a little lower or higher, a word of
// several marks, a glyph beside the row or far off it, and any glyph of a
// page whose drawing decides nothing stay where they stand.
#include "paglex/extractor/layout/drawing/glyphs_in_rows.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::makeWord;

// A row of two cells at baseline 500 in font size 10 with a glyph drawn
// between them, `off` font sizes over the row (under it when negative).
struct rowWithGlyph {
  layoutArena arena;
  std::deque<textMark> marks;
  std::vector<textWord*> drawn;

  textWord* add(const std::string& text, double llx, double lly, double urx, std::size_t markCount) {
    textWord* w = makeWord(arena, text, llx, lly, urx, lly + 10, 10);
    for (std::size_t k = 0; k < markCount; ++k) w->marks.push_back(&marks.emplace_back());
    w->drawRank = drawn.size();
    drawn.push_back(w);
    return w;
  }
};

TEST(GlyphsInRows, AGlyphDrawnBetweenTwoCellsOfARowMovesOntoItWhenFarOff) {
  struct glyphCase {
    const char* name;
    double off;       // font sizes over the row
    double llx;       // the glyph's left edge (the cells end at 130 and start at 170)
    std::size_t marks;
    drawingVerdict verdict;
    bool moves;
  };
  const glyphCase cases[] = {
      {"a brace 1.7 font sizes over its row", 1.7, 145, 1, drawingVerdict::coherent, true},
      {"a big operator 1.5 font sizes under its row", -1.5, 145, 1, drawingVerdict::coherent, true},
      {"a letter of a formula 0.6 under the line", -0.6, 145, 1, drawingVerdict::coherent, false},
      {"a superscript 0.4 over the line", 0.4, 145, 1, drawingVerdict::coherent, false},
      {"a glyph 2.5 font sizes off, nearer the next row", 2.5, 145, 1, drawingVerdict::coherent, false},
      {"a glyph over the cell on its left", 1.7, 120, 1, drawingVerdict::coherent, false},
      {"a word of several marks", 1.7, 140, 3, drawingVerdict::coherent, false},
      {"a page drawn incoherently", 1.7, 145, 1, drawingVerdict::incoherent, false},
      {"a page drawn straight across its columns", 1.7, 145, 1, drawingVerdict::drawnAcross, false},
  };
  for (const glyphCase& c : cases) {
    rowWithGlyph page;
    page.add("cell", 100, 500, 130, 4);
    textWord* glyph = page.add("{", c.llx, 500 + 10 * c.off, c.llx + 8, c.marks);
    page.add("next", 170, 500, 200, 4);
    const double depthBefore = glyph->depth;
    const pageDrawing drawing(c.verdict, page.drawn);
    EXPECT_EQ(settleGlyphsInRows(drawing), c.moves ? 1u : 0u) << c.name;
    if (c.moves) {
      EXPECT_DOUBLE_EQ(glyph->Lly, 500) << c.name;
      EXPECT_DOUBLE_EQ(glyph->Ury, 510) << c.name;
      EXPECT_DOUBLE_EQ(glyph->depth, page.drawn.front()->depth) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(glyph->depth, depthBefore) << c.name;
    }
  }
}

// A long page of rows, each with a tall glyph between its two cells: every
// glyph moves, one look at each word.
TEST(GlyphsInRows, ManyRowsWithTallGlyphsCostOneLookAWord) {
  rowWithGlyph page;
  constexpr std::size_t kRows = 2000;
  for (std::size_t r = 0; r < kRows; ++r) {
    const double y = 70000 - 30.0 * static_cast<double>(r);
    page.add("cell", 100, y, 130, 4);
    page.add("{", 145, y + 17, 153, 1);
    page.add("next", 170, y, 200, 4);
  }
  const pageDrawing drawing(drawingVerdict::coherent, page.drawn);
  EXPECT_EQ(settleGlyphsInRows(drawing), kRows);
}

}  // namespace
}  // namespace paglex::extractor
