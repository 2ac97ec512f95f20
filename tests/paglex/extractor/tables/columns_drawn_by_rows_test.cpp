// Columns the page drew row by row, grown into one paragraph each, read as
// a table of their shared rows; look-alikes (a table of wrapped cells, a
// list set in columns, prose drawn straight across) stay as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

using testing::kPage;

// The words of a text, dots set under letters left out (where a dot
// stands beside its letter hangs on the letter's width, not on the rows).
std::vector<std::string> wordsWithoutDots(const std::string& text) {
  std::vector<std::string> out;
  for (std::string w : testing::wordsOf(text)) {
    std::erase(w, '.');
    if (!w.empty()) out.push_back(w);
  }
  return out;
}

// Glyph tables whose columns grow into one paragraph each: a script table
// with dots set under letters (pdfTeX, coherent: the rows of its text table
// drawn across the cells, make_glyph_tables.py) and a names | codes |
// samples table drawn straight across wide white (make_drawn_across.py)
// read column by column without their rules. The look-alikes keep reading
// as they do: a syllable table with empty cells read by the drawn-row
// search, a table of wrapped names, a list set in columns, two columns of
// prose drawn straight across.
TEST(ColumnsDrawnByRows, GlyphTablesReadRowByRowAndLookAlikesStay) {
  for (const char* name : {"dotted_letters", "names_codes_glyphs", "letters_with_holes", "wrapped_names",
                           "list_in_columns", "prose_across"}) {
    SCOPED_TRACE(name);
    const std::string base = std::string(VOSTREL_FIXTURES) + "/pdf_glyph_tables/" + name;
    EXPECT_EQ(wordsWithoutDots(testing::firstPageText(base + ".pdf")),
              wordsWithoutDots(testing::readFile(base + ".txt")));
  }
}

// Paragraphs of one-word lines 12 apart from y 700 down, each word ranked
// where the page drew it.
struct handPage {
  layoutArena arena;
  std::vector<textWord*> drawn;
  paraList paras;

  textLine* line(double x, double y, const std::vector<std::string>& words) {
    textLine* l = arena.newLine();
    double at = x;
    for (const std::string& text : words) {
      textWord* w = arena.newWord();
      static_cast<PdfRectangle&>(*w) = PdfRectangle{at, y, at + 6.0 * static_cast<double>(text.size()), y + 10};
      at = w->Urx + 3;
      w->text = text;
      w->fontsize = 10;
      w->depth = kPage.Ury - y;
      l->words.push_back(w);
    }
    static_cast<PdfRectangle&>(*l) = PdfRectangle{x, y, at - 3, y + 10};
    l->depth = kPage.Ury - y;
    l->fontsize = 10;
    return l;
  }
  // A column of `lines`, one a row from y 700 down.
  textPara* column(double x, const std::vector<std::vector<std::string>>& lines) {
    std::vector<textLine*> ls;
    for (std::size_t i = 0; i < lines.size(); ++i) ls.push_back(line(x, 700 - 12.0 * static_cast<double>(i), lines[i]));
    textPara* p = arena.newPara(ls);
    paras.push_back(p);
    return p;
  }
  void draw(const textLine& l) { drawn.insert(drawn.end(), l.words.begin(), l.words.end()); }
  // Row by row across the paragraphs, or each paragraph whole.
  void drawRows() {
    for (std::size_t i = 0;; ++i) {
      bool any = false;
      for (const textPara* p : paras) {
        if (i < p->lines.size()) draw(*p->lines[i]), any = true;
      }
      if (!any) return;
    }
  }
  void drawColumns() {
    for (const textPara* p : paras) {
      for (const textLine* l : p->lines) draw(*l);
    }
  }
  tablesByRows read(std::uint64_t& steps, drawingVerdict verdict = drawingVerdict::drawnAcross) {
    const pageDrawing drawing(verdict, drawn);
    return readColumnsDrawnByRows(arena, paras, drawing, steps);
  }
};

std::vector<std::vector<std::string>> oneWordLines(const std::string& stem, int n) {
  std::vector<std::vector<std::string>> out;
  for (int i = 0; i < n; ++i) out.push_back({stem + std::to_string(i)});
  return out;
}

TEST(ColumnsDrawnByRows, ColumnsDrawnRowByRowBecomeOneTableOfTheirRows) {
  handPage page;
  page.column(100, oneWordLines("code", 5));
  page.column(200, oneWordLines("name", 5));
  page.column(300, oneWordLines("glyph", 4));  // the last row's glyph is missing
  page.drawRows();
  std::uint64_t steps = 0;
  const tablesByRows got = page.read(steps, drawingVerdict::drawnAcross);
  ASSERT_EQ(got.tables.size(), 1u);
  EXPECT_TRUE(got.rest.empty());
  const textTable& t = *got.tables.front()->table;
  EXPECT_EQ(t.w, 3);
  EXPECT_EQ(t.h, 5);
  EXPECT_EQ(t.get(1, 2)->lines.front()->words.front()->text, "name2");
  EXPECT_EQ(t.get(2, 4), nullptr);
}

TEST(ColumnsDrawnByRows, LookAlikesStayAsTheyAre) {
  struct lookAlike {
    const char* name;
    bool byRows;  // drawn row by row (else each column whole)
    drawingVerdict verdict;
    std::vector<std::vector<std::string>> left, right;
  };
  const std::vector<std::vector<std::string>> prose = {{"the", "quick", "brown", "fox", "jumps"},
                                                       {"over", "the", "lazy", "dog", "again"},
                                                       {"and", "runs", "into", "the", "woods"},
                                                       {"where", "nobody", "can", "find", "him"}};
  const std::vector<lookAlike> cases = {
      {"columns drawn whole", false, drawingVerdict::drawnAcross, oneWordLines("a", 5), oneWordLines("b", 5)},
      {"drawing says nothing", true, drawingVerdict::incoherent, oneWordLines("a", 5), oneWordLines("b", 5)},
      {"coherent page (the drawn-row search's)", true, drawingVerdict::coherent, oneWordLines("a", 5),
       oneWordLines("b", 5)},
      {"prose drawn across", true, drawingVerdict::drawnAcross, prose, prose},
      {"two rows only", true, drawingVerdict::drawnAcross, oneWordLines("a", 2), oneWordLines("b", 2)},
  };
  for (const lookAlike& c : cases) {
    SCOPED_TRACE(c.name);
    handPage page;
    page.column(100, c.left);
    page.column(400, c.right);
    c.byRows ? page.drawRows() : page.drawColumns();
    std::uint64_t steps = 0;
    const tablesByRows got = page.read(steps, c.verdict);
    EXPECT_TRUE(got.tables.empty());
    EXPECT_EQ(got.rest.size(), 2u);
  }
  // A name wrapped over two lines beside a number on its first, drawn
  // whole before the next row: rows of cells of several lines, no table of
  // lines.
  handPage page;
  textLine* kettle = page.line(200, 688, {"kettle"});
  textPara* numbers = page.arena.newPara(std::vector<textLine*>{
      page.line(100, 700, {"1"}), page.line(100, 676, {"2"}), page.line(100, 664, {"3"})});
  textPara* names = page.arena.newPara(std::vector<textLine*>{
      page.line(200, 700, {"Copper"}), kettle, page.line(200, 676, {"Tin"}), page.line(200, 664, {"Cup"})});
  page.paras = {numbers, names};
  for (int row = 0; row < 3; ++row) {
    page.draw(*numbers->lines[static_cast<std::size_t>(row)]);
    page.draw(*names->lines[static_cast<std::size_t>(row == 0 ? 0 : row + 1)]);
    if (row == 0) page.draw(*kettle);
  }
  std::uint64_t steps = 0;
  EXPECT_TRUE(page.read(steps).tables.empty());
}

// Many columns of many rows drawn row by row: the work stays a small
// multiple of the words (each word looked at as a line's and between two
// lines drawn on at most).
TEST(ColumnsDrawnByRows, WorkGrowsWithTheWords) {
  handPage page;
  constexpr int kColumns = 40, kRows = 60;
  for (int x = 0; x < kColumns; ++x) page.column(20.0 * x, oneWordLines("w", kRows));
  page.drawRows();
  std::uint64_t steps = 0;
  const tablesByRows got = page.read(steps);
  ASSERT_EQ(got.tables.size(), 1u);
  EXPECT_LE(steps, 3u * kColumns * kRows);
}

}  // namespace
}  // namespace paglex::extractor
