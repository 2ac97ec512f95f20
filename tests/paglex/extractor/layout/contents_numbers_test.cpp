// A table of contents read from the page's rows: the section number that
// starts each entry leads into its title where the entries end in page
// numbers flush at one right edge; figures beside prose, a grid of figures
// and entries too few or ragged stay as they are.
#include "paglex/extractor/layout/contents_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// A word of a row: its text, left edge and width, in 10 points.
struct placed {
  std::string text;
  double llx, width;
};

struct contentsPage {
  layoutArena arena;
  std::vector<textWord*> words;

  // A row on baseline y.
  void row(double y, const std::vector<placed>& row) {
    for (const placed& p : row) words.push_back(makeWord(arena, p.text, p.llx, y, p.llx + p.width, y + 10, 10));
  }
  // With `drawn`, the page drew the words in that order (places in
  // `words`); without, the rows know no drawing.
  std::size_t mark(const std::vector<std::size_t>& drawn = {}) const {
    for (std::size_t k = 0; k < drawn.size(); ++k) words[drawn[k]]->drawOrder = k;
    std::vector<textWord*> asDrawn;
    for (std::size_t k : drawn) asDrawn.push_back(words[k]);
    const pageDrawing drawing =
        drawn.empty() ? pageDrawing{} : pageDrawing(drawingVerdict::coherent, inDrawingOrder(asDrawn, asDrawn.size()));
    const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    return markContentsNumbers(buildPageRows(bag, drawing));
  }
  // "number>title" for each word leading in.
  std::vector<std::string> leads() const {
    std::vector<std::string> out;
    for (const textWord* w : words) {
      if (w->leadsInto != nullptr) out.push_back(w->text + ">" + w->leadsInto->text);
    }
    return out;
  }
};

// An entry: the number at x, the title `gap` right of its end, the page
// number ending at `pageEnd`.
std::vector<placed> entry(const std::string& number, double x, const std::string& title, double gap,
                          const std::string& page, double pageEnd) {
  const double numberWidth = 5.0 * static_cast<double>(number.size());
  const double titleX = x + numberWidth + gap;
  return {{number, x, numberWidth}, {title, titleX, 40}, {"words", titleX + 45, 25}, {page, pageEnd - 10, 10}};
}

TEST(ContentsNumbers, AnEntrysSectionNumberLeadsIntoItsTitle) {
  struct contentsCase {
    const char* name;
    std::vector<std::vector<placed>> rows;  // 14 apart from y 700 down
    std::vector<std::string> leads;
  };
  const contentsCase cases[] = {
      {"sections, a number's box before the titles",
       {entry("5.1", 90, "Custom", 10.5, "65", 470), entry("5.2", 90, "Fonts", 10.5, "68", 470),
        entry("5.3", 90, "Spacing", 10.5, "72", 470)},
       {"5.1>Custom", "5.2>Fonts", "5.3>Spacing"}},
      {"subsections indented to the sections' titles, appendix numbers",
       {entry("A.1", 90, "Tables", 8, "101", 470), entry("A.1.1", 113, "Rules", 15, "101", 470),
        entry("A.1.2", 113, "Widths", 15, "103", 470), entry("A.2", 90, "Figures", 8, "107", 470)},
       {"A.1>Tables", "A.1.1>Rules", "A.1.2>Widths", "A.2>Figures"}},
      {"page numbers within a tenth of a font size of one edge",
       {entry("1.1", 90, "Start", 10, "3", 470), entry("1.2", 90, "Middle", 10, "5", 470.9),
        entry("1.3", 90, "End", 10, "9", 470.4)},
       {"1.1>Start", "1.2>Middle", "1.3>End"}},
      {"page numbers ragged: no edge holds three",
       {entry("1.1", 90, "Start", 10, "3", 470), entry("1.2", 90, "Middle", 10, "5", 466),
        entry("1.3", 90, "End", 10, "9", 474)},
       {}},
      {"two entries are no contents",
       {entry("1.1", 90, "Start", 10, "3", 470), entry("1.2", 90, "Middle", 10, "5", 470)},
       {}},
      {"a title further off than a list's item from its number",
       {entry("1.1", 90, "Start", 21, "3", 470), entry("1.2", 90, "Middle", 21, "5", 470),
        entry("1.3", 90, "End", 21, "9", 470)},
       {}},
      {"a grid of figures: the word after the number is no title",
       {entry("1.5", 90, "2.25", 10, "12", 470), entry("2.5", 90, "3.75", 10, "14", 470),
        entry("3.5", 90, "4.25", 10, "16", 470)},
       {}},
      {"figures beside prose: the lines end in words",
       {entry("2.5", 90, "The", 10, "that", 470), entry("3.75", 90, "the", 10, "winter,", 470),
        entry("4.1", 90, "though", 10, "the", 470)},
       {}},
      {"plain numbers (notes, lines) are no section numbers",
       {entry("1", 90, "Start", 10, "3", 470), entry("2", 90, "Middle", 10, "5", 470),
        entry("3", 90, "End", 10, "9", 470)},
       {}},
  };
  for (const contentsCase& c : cases) {
    contentsPage page;
    double y = 700;
    for (const std::vector<placed>& row : c.rows) {
      page.row(y, row);
      y -= 14;
    }
    EXPECT_EQ(page.mark(), c.leads.size()) << c.name;
    EXPECT_EQ(page.leads(), c.leads) << c.name;
  }
}

// The page drew every number first, then the rows without them: the
// numbers lead into their titles. Drawn row by row, each title right after
// its number, the drawing reads the rows already and nothing is marked.
TEST(ContentsNumbers, EntriesDrawnAsRowsAreLeftToTheDrawing) {
  contentsPage page;
  page.row(700, entry("5.1", 90, "Custom", 10.5, "65", 470));
  page.row(686, entry("5.2", 90, "Fonts", 10.5, "68", 470));
  page.row(672, entry("5.3", 90, "Spacing", 10.5, "72", 470));
  // Each row's four words are at 4k .. 4k+3.
  const std::vector<std::size_t> rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<std::size_t> numbersFirst = {0, 4, 8, 1, 2, 3, 5, 6, 7, 9, 10, 11};
  EXPECT_EQ(page.mark(rows), 0u);
  EXPECT_EQ(page.leads(), std::vector<std::string>{});
  EXPECT_EQ(page.mark(numbersFirst), 3u);
  EXPECT_EQ(page.leads(), (std::vector<std::string>{"5.1>Custom", "5.2>Fonts", "5.3>Spacing"}));
}

// Thousands of rows shaped as entries: each is looked at once, and only
// those whose page numbers share an edge are marked.
TEST(ContentsNumbers, ManyRowsAreMarkedOnlyWhereTheirPageNumbersShareAnEdge) {
  constexpr int kRows = 4000;
  for (const bool flush : {true, false}) {
    contentsPage page;
    for (int k = 0; k < kRows; ++k) {
      // Ragged: each page number ends 2 points right of the one above.
      const double end = flush ? 470 : 470 + 2 * k;
      page.row(700 - 14 * k, entry("1." + std::to_string(k % 999 + 1), 90, "Title", 10, "7", end));
    }
    EXPECT_EQ(page.mark(), flush ? static_cast<std::size_t>(kRows) : 0u) << flush;
  }
}

}  // namespace
}  // namespace paglex::extractor
