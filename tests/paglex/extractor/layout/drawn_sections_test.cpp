// Where the drawing parts what the geometry joins: cells of a row drawn one
// after the other, each top down, stay apart across a little more than a
// word space, and a column of such cells is cut row by row; the same
// geometry drawn line by line, or column by column, reads as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/rows/drawn_breaks.h"
#include "paglex/extractor/layout/settle/drawn_sections.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/rows/row_links.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::kPage;
using testing::layOut;
using testing::makeWord;
using testing::markPage;
using testing::readFile;
using testing::writePhrase;

// A phrase of the page to draw: its text at x on baseline y.
struct phrase {
  std::string text;
  double x, y;
};

std::vector<std::string> layOutDrawn(const std::vector<phrase>& drawn) {
  markPage page;
  for (const phrase& p : drawn) writePhrase(page, p.text, p.x, p.y);
  return layOut(page);
}

TEST(DrawnSections, CellsDrawnOneAfterTheOtherStayApartAcrossLittleWhite) {
  // "aa aa aa" at 100 ends at 136 (10-unit words 3 apart); a right cell
  // starts `gap` after it, on the same three baselines.
  auto left = [](int line) { return phrase{"aa aa aa", 100, 800.0 - 12 * line}; };
  auto right = [](int line, double gap) { return phrase{"bb bb", 136 + gap, 800.0 - 12 * line}; };
  struct breakCase {
    const char* name;
    std::vector<phrase> drawn;
    std::vector<std::string> paras;
  };
  const std::vector<breakCase> cases = {
      {"cell by cell, 0.7 font sizes apart",
       {left(0), left(1), left(2), right(0, 7), right(1, 7), right(2, 7)},
       {"aa aa aa/aa aa aa/aa aa aa", "bb bb/bb bb/bb bb"}},
      {"line by line across",
       {left(0), right(0, 7), left(1), right(1, 7), left(2), right(2, 7)},
       {"aa aa aa bb bb/aa aa aa bb bb/aa aa aa bb bb"}},
      // The line's own run goes on past the word drawn later: no break.
      {"a word drawn after the rest of its line",
       {{"aa aa aa", 100, 800}, {"cc", 160, 800}, {"aa aa aa cc", 100, 788}, {"aa aa aa cc", 100, 776},
        {"bb", 143, 800}},
       {"aa aa aa bb cc/aa aa aa cc/aa aa aa cc"}},
  };
  for (const breakCase& c : cases) EXPECT_EQ(layOutDrawn(c.drawn), c.paras) << c.name;

  // A note mark, raised and smaller, drawn in the gap between the words it
  // stands between: the drawing crosses the gap, the line stays whole.
  markPage page;
  for (int line = 0; line < 3; ++line) {
    const double y = 800.0 - 12 * line;
    writePhrase(page, "aa aa aa", 100, y);
    page.write("1", 137, y + 4, 6, 3);
    writePhrase(page, "bb bb", 145, y);
  }
  const std::vector<std::string> marked = layOut(page);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].substr(0, marked[0].find('/')).back(), 'b');
}

// Glyphs of a run set from right to left, drawn from the run's right end
// back: each `text` glyph, last first, 5 wide, the last one ending at `end`.
void writeBackwards(markPage& page, const std::string& text, double end, double y) {
  for (std::size_t k = text.size(); k-- > 0;) {
    page.add(text.substr(k, 1), end - 5, y, end, y + 10, 10);
    end -= 5;
  }
}

TEST(DrawnSections, ARunDrawnFromItsRightEndBackIsNoBreak) {
  // A paragraph drawn as it reads, then two lines whose words read left to
  // right; parts of them are drawn from their right end back, as a
  // typesetter draws runs set from right to left. Words of those runs lie
  // 6.5 apart, more than the drawn break gap.
  auto intro = [](markPage& page) {
    for (int l = 0; l < 4; ++l) writePhrase(page, "the river flows under old stone bridges", 100, 800.0 - 12 * l);
  };
  const std::string introText = "the river flows under old stone bridges";
  std::string introPara = introText;
  for (int l = 1; l < 4; ++l) introPara += "/" + introText;
  {
    // Glyph by glyph: "run" as it reads, then "run RUNrun RUNrun run" from
    // its last glyph back, its "run"s inside drawn as they read.
    markPage page;
    intro(page);
    const double y = 740;
    page.write("run", 100, y, 10, 5);
    writeBackwards(page, "run", 224, y);
    page.write("run", 187.5, y, 10, 5);
    writeBackwards(page, "RUN", 187.5, y);
    page.write("run", 151, y, 10, 5);
    writeBackwards(page, "RUN", 151, y);
    writeBackwards(page, "run", 133, y);
    // "run run" as they read, then each "run" of "runRUN" from its last
    // glyph back and its "RUN" as it reads.
    page.write("run", 100, y - 12, 10, 5);
    page.write("run", 118, y - 12, 10, 5);
    writeBackwards(page, "run", 151, y - 12);
    page.write("RUN", 151, y - 12, 10, 5);
    writeBackwards(page, "run", 187.5, y - 12);
    page.write("RUN", 187.5, y - 12, 10, 5);
    page.write("run", 205.5, y - 12, 10, 5);
    EXPECT_EQ(layOut(page),
              (std::vector<std::string>{introPara, "run run RUNrun RUNrun run/run run runRUN runRUN run"}));
  }
  {
    // Word by word: two words as they read, then the rest from the last
    // word back, each word as it reads.
    markPage page;
    intro(page);
    for (int l = 0; l < 2; ++l) {
      const double y = 740 - 12 * l;
      writePhrase(page, "aa bb", 100, y);
      for (int k = 3; k >= 0; --k) writePhrase(page, std::string(2, static_cast<char>('c' + k)), 126 + 16.5 * k, y);
    }
    EXPECT_EQ(layOut(page), (std::vector<std::string>{introPara, "aa bb cc dd ee ff/aa bb cc dd ee ff"}));
  }
  // The fixture page, its text from the words placed.
  const std::string stem = std::string(VOSTREL_FIXTURES) + "/pdf_rows/mixed_direction_rows";
  EXPECT_EQ(firstPageText(stem + ".pdf"), readFile(stem + ".txt"));
}

TEST(DrawnSections, AColumnOfCellsDrawnRowByRowIsCutAtEachRow) {
  // Rows one baseline apart: a description of three lines at 100 and
  // remarks of two at 250, so the descriptions of the rows touch.
  std::vector<phrase> desc, remarks;
  for (int row = 0; row < 3; ++row) {
    const std::string d(2, static_cast<char>('a' + row)), r(2, static_cast<char>('p' + row));
    for (int l = 0; l < 3; ++l) desc.push_back({d + " " + d + " " + d, 100, 800.0 - 12 * (3 * row + l)});
    for (int l = 0; l < 2; ++l) remarks.push_back({r + " " + r, 250, 800.0 - 12 * (3 * row + l)});
  }
  std::vector<phrase> byRows;
  for (int row = 0; row < 3; ++row) {
    byRows.insert(byRows.end(), desc.begin() + 3 * row, desc.begin() + 3 * row + 3);
    byRows.insert(byRows.end(), remarks.begin() + 2 * row, remarks.begin() + 2 * row + 2);
  }
  EXPECT_EQ(layOutDrawn(byRows),
            (std::vector<std::string>{"aa aa aa/aa aa aa/aa aa aa", "pp pp/pp pp", "bb bb bb/bb bb bb/bb bb bb",
                                      "qq qq/qq qq", "cc cc cc/cc cc cc/cc cc cc", "rr rr/rr rr"}));
  std::vector<phrase> byColumns = desc;
  byColumns.insert(byColumns.end(), remarks.begin(), remarks.end());
  const std::vector<std::string> columns = layOutDrawn(byColumns);
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.front(),
            "aa aa aa/aa aa aa/aa aa aa/bb bb bb/bb bb bb/bb bb bb/cc cc cc/cc cc cc/cc cc cc");
}

TEST(DrawnSections, NumbersDrawnAfterTheirLinesCutNothing) {
  // Each line, then its number in the margin level with it.
  std::vector<phrase> drawn;
  for (int l = 0; l < 8; ++l) {
    drawn.push_back({"the river flows under old stone bridges", 100, 800.0 - 12 * l});
    drawn.push_back({std::to_string(l + 1), 60, 800.0 - 12 * l});
  }
  const std::vector<std::string> paras = layOutDrawn(drawn);
  std::size_t longest = 0;
  for (const std::string& p : paras) longest = std::max(longest, p.size());
  EXPECT_EQ(longest, 8 * std::string("the river flows under old stone bridges").size() + 7);
}

// Hostile drawings: every word apart from both neighbours. Each pass is
// one sort or one walk.
TEST(DrawnSections, HostileDrawingsCostLittle) {
  {
    // 200 columns of 200 rows, 0.6 font sizes apart, drawn column by
    // column: every inner word is apart from both neighbours.
    layoutArena arena;
    std::vector<textWord*> words;
    for (int c = 0; c < 200; ++c) {
      for (int r = 0; r < 200; ++r) {
        textWord* w = makeWord(arena, "w", 4.0 * c, 900 - 4.0 * r, 4.0 * c + 1.2, 900 - 4.0 * r + 3, 3);
        w->drawOrder = words.size();
        words.push_back(w);
      }
    }
    linkDrawnRows(words, linkDrawnRuns(words, nullptr));
    markDrawnBreaks(words);
    for (const textWord* w : words) {
      ASSERT_EQ(w->drawnApartLeft, w->Llx > 0);
      ASSERT_EQ(w->drawnApartRight, w->Llx < 4.0 * 199);
    }
  }
}

// One paragraph of 20,000 lines 12 apart, each drawn before a word beside
// it; that word stands `rise` above the line's baseline.
struct besideEveryLine {
  static constexpr int kLines = 20000;
  layoutArena arena;
  std::vector<textWord*> drawn;
  paraList paras;

  explicit besideEveryLine(double rise) {
    textPara* para = arena.newPara();
    for (int k = 0; k < kLines; ++k) {
      const double y = 700 - 12.0 * k;
      textWord* w = makeWord(arena, "line", 100, y, 120, y + 10, 10);
      w->drawOrder = drawn.size();
      drawn.push_back(w);
      textLine* line = arena.newLine();
      static_cast<PdfRectangle&>(*line) = w->bbox();
      line->depth = w->depth;
      line->appendWord(w);
      para->lines.push_back(line);
      const double besideY = k == 0 ? y : y + rise;
      textWord* beside = makeWord(arena, "b", 300, besideY, 305, besideY + 10, 10);
      beside->drawOrder = drawn.size();
      drawn.push_back(beside);
    }
    static_cast<PdfRectangle&>(*para) = PdfRectangle{100, 700 - 12.0 * (kLines - 1), 120, 710};
    paras.push_back(para);
  }
};

// Every line boundary of the paragraph is a cut tried: the page drew all
// lines above it before all lines below, and a word beside in between. The
// walk visits each line a few times and finds each word drawn after a line
// in a few probes, whether the paragraph is cut or not.
TEST(DrawnSections, ACutTriedAfterEveryLineCostsAFewStepsALine) {
  constexpr std::size_t kLines = besideEveryLine::kLines;
  {
    // The word beside stands level with the line before: the paragraph is
    // cut after every other line.
    besideEveryLine page(12);
    drawnSectionsWork work;
    cutWhereDrawingLeaves(page.arena, page.paras, page.drawn, &work);
    ASSERT_EQ(page.paras.size(), kLines / 2);
    for (const textPara* p : page.paras) ASSERT_EQ(p->lines.size(), 2u);
    EXPECT_LE(work.lineSteps, 4 * kLines);
    EXPECT_LE(work.searchSteps, 4 * kLines);
  }
  {
    // The word beside stands level with the line just drawn: the page did
    // not go back up, nothing is cut, and the upper part grows to the
    // whole paragraph.
    besideEveryLine page(0);
    drawnSectionsWork work;
    cutWhereDrawingLeaves(page.arena, page.paras, page.drawn, &work);
    ASSERT_EQ(page.paras.size(), 1u);
    EXPECT_EQ(page.paras[0]->lines.size(), kLines);
    EXPECT_LE(work.lineSteps, 4 * kLines);
    EXPECT_LE(work.searchSteps, 4 * kLines);
  }
}

}  // namespace
}  // namespace paglex::extractor
