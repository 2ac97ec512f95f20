// Blocks side by side that start level, pair after pair (a text beside its
// translation): the vote on the page's rows, the pages read pair by pair,
// the look-alikes left as columns, and the cost on hostile pages of many
// rows parted by many whites.
#include "paglex/extractor/layout/paired_blocks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// A page of lines, as the rows-and-gutters phase reads it before
// paragraphs grow. Each line: its row (baselines 12 apart from 800 down),
// its x and its words, each 5 wide a character in font size 10, 3 apart.
struct pairsPage {
  layoutArena arena;
  std::vector<textWord*> words;

  void line(int row, double x, const std::string& text, double size = 10) {
    const double y = 800 - 12 * row;
    std::istringstream in(text);
    for (std::string t; in >> t;) {
      const double w = size / 2 * static_cast<double>(t.size());
      textWord* word = makeWord(arena, t, x, y, x + w, y + size, size);
      word->drawOrder = words.size();
      words.push_back(word);
      x += w + 3;
    }
  }
  std::vector<rowRegion> regions(std::size_t* steps = nullptr) {
    const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    return votePairedBlocks(buildPageRows(bag, pageDrawing{}), steps);
  }
};

// The left side's lines start at 40, a block's first at 55; the right
// side's at 300 and 315. Each pair: rows of the left block, rows of the
// right; a block's next lines go on mid-sentence.
void pairs(pairsPage& page, const std::vector<std::pair<int, int>>& lines, bool levelStarts = true) {
  int row = 0;
  for (std::size_t p = 0; p < lines.size(); ++p) {
    const auto [left, right] = lines[p];
    for (int k = 0; k < left; ++k) page.line(row + k, k == 0 ? 55 : 40, k == 0 ? "Over the river" : "and on by");
    const int shift = levelStarts || p % 2 == 0 ? 0 : 1;
    for (int k = 0; k < right; ++k) {
      page.line(row + shift + k, k == 0 ? 315 : 300, k == 0 ? "Sur le fleuve" : "et plus loin");
    }
    row += std::max(left, right + shift);
  }
}

TEST(PairedBlocks, BlocksStartingLevelPairAfterPairAreRowsOfTwoCells) {
  pairsPage page;
  pairs(page, {{2, 3}, {3, 1}, {1, 2}, {2, 2}});
  const std::vector<rowRegion> regions = page.regions();
  ASSERT_EQ(regions.size(), 1u);
  const rowRegion& r = regions.front();
  EXPECT_EQ(r.votes, std::vector<regionVote>{regionVote::pairedBlocks});
  EXPECT_EQ(r.rowCount(), 4u);
  EXPECT_EQ(r.strips.size(), 2u);
  std::vector<std::size_t> over;
  for (const cellRowWall& w : r.rowWalls) over.push_back(w.overRow ? w.row : 1000 + w.row);
  EXPECT_EQ(over, (std::vector<std::size_t>{0, 3, 6, 8, 1009}));
}

TEST(PairedBlocks, ShapesThatAreNoPairsCastNoVote) {
  struct shape {
    const char* name;
    std::vector<std::pair<int, int>> lines;
    bool levelStarts;
  };
  for (const shape& s : {
           // Two pairs are a heading's row and a block beside a block.
           shape{"two pairs", {{2, 3}, {3, 1}}, true},
           // A right block starting a row under the left one's, every
           // other pair: two columns whose paragraphs fall where they may.
           shape{"starts apart", {{2, 3}, {3, 1}, {1, 2}, {2, 2}}, false},
           // Every row holds both sides: copies of one text side by side.
           shape{"copies", {{2, 2}, {3, 3}, {2, 2}}, true},
       }) {
    pairsPage page;
    pairs(page, s.lines, s.levelStarts);
    EXPECT_TRUE(page.regions().empty()) << s.name;
  }
  // Code indented alike both sides: no next line goes on mid-sentence.
  pairsPage code;
  for (int p = 0; p < 4; ++p) {
    code.line(2 * p, 55, "If Ready Then");
    code.line(2 * p + 1, 40, "Call Run");
    code.line(2 * p, 315, "If Set Then");
    if (p % 2 == 0) code.line(2 * p + 1, 300, "Call Stop");
  }
  EXPECT_TRUE(code.regions().empty());
}

TEST(PairedBlocks, ManyWhitesLevelOnManyRowsCostAFewStepsAWord) {
  // A grid of 60 rows of 40 words, each row's words spaced wide and every
  // other row indented: every white starts a band down the whole page.
  pairsPage page;
  for (int row = 0; row < 60; ++row) {
    for (int c = 0; c < 40; ++c) page.line(row, 10 + 14 * c + (row % 2 == 0 ? 2 : 0), "ab");
  }
  std::size_t steps = 0;
  EXPECT_TRUE(page.regions(&steps).empty());
  EXPECT_LE(steps, common::limits::kMaxPairedBlockStepsPerWord * page.words.size() + 64);
}

std::string fixture(const std::string& name) {
  return std::string(VOSTREL_FIXTURES) + "/pdf_parallel_pairs/" + name;
}

// The words of a text, line numbers (digits, a side's letter after them)
// left out: where those read is not asserted here.
std::vector<std::string> wordsBesideNumbers(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& w : testing::wordsOf(text)) {
    if (std::isdigit(static_cast<unsigned char>(w.front())) == 0) out.push_back(w);
  }
  return out;
}

TEST(PairedBlocks, ATextBesideItsTranslationReadsPairByPair) {
  // Set by reledpar: each paragraph of the left side level with its
  // counterpart's, the next pair under the longer of the two, line
  // numbers on both sides; at 11pt on A4 and at 9pt on A5 under a heading
  // pair. Each pair reads left block, then right block.
  for (const char* name : {"pairs_reledpar", "pairs_reledpar_small"}) {
    EXPECT_EQ(wordsBesideNumbers(testing::firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsBesideNumbers(testing::readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

TEST(PairedBlocks, ColumnsWhoseBlocksStartApartReadColumnByColumn) {
  // A two-column page with line numbers, its paragraphs indented, and a
  // poem of two stanzas beside indented prose about it: each column whole.
  for (const char* name : {"columns_lineno", "verse_beside_prose"}) {
    EXPECT_EQ(wordsBesideNumbers(testing::firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsBesideNumbers(testing::readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
