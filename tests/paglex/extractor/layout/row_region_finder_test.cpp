// The page's row regions, found before paragraphs grow: a table set at the
// line space over a paragraph of prose, a sheet drawn one cell at a time,
// and author blocks drawn row by row; each region's rows, strips, cells,
// mode, votes and walls.
#include "paglex/extractor/layout/row_region_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/layout/rows/drawn_lines.h"
#include "paglex/extractor/layout/rows/row_links.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// Words in 10 points, 5 a glyph, 3 a space.
constexpr double kGlyph = 5, kSpace = 3;

struct regionPage {
  layoutArena arena;
  std::vector<textWord*> words;  // as drawn
  std::deque<textMark> marks;

  // A phrase from its left edge on the baseline y, in `face` where given.
  void add(double x, double y, const std::string& text, const void* face = nullptr) {
    std::istringstream in(text);
    for (std::string w; in >> w;) {
      const double width = kGlyph * static_cast<double>(w.size());
      textWord* word = makeWord(arena, w, x, y, x + width, y + 10, 10);
      if (face != nullptr) {
        textMark& m = marks.emplace_back();
        m.font = static_cast<const model::PdfFont*>(face);
        word->marks.push_back(&m);
      }
      word->drawOrder = words.size();
      words.push_back(word);
      x += width + kSpace;
    }
  }

  // The regions as the rows-and-gutters phase finds them: the drawing's
  // votes taken where the drawing decides, `jumps` where it jumps; the
  // rows then linked round the regions read down.
  std::vector<rowRegion> regions(pageDrawing& drawing, const drawnJumps* jumps = nullptr) {
    drawing = measurePageDrawing(words, words.size());
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    bag.drawing = &drawing;
    rows = buildPageRows(bag, drawing);
    if (!drawing.decides()) return findRowRegions(rows, drawing, nullptr);
    const drawnLines lines = findDrawnLines(drawing.words);
    return findRowRegions(rows, drawing, &lines, jumps);
  }
  pageRows rows;
};

// Of each cell: its row, its first strip and how many page rows it spans
// (from its top row's baseline to its bottom's).
struct cellPlace {
  std::size_t row, strip, lines;
  bool operator==(const cellPlace&) const = default;
};

std::vector<cellPlace> placesOf(const rowRegion& r, double pitch) {
  std::vector<cellPlace> out;
  for (const regionCell& c : r.cells) {
    out.push_back({c.row, c.firstStrip, static_cast<std::size_t>((c.Ury - c.Lly - 10) / pitch + 1.5)});
  }
  return out;
}

std::vector<double> wallHeights(const std::vector<cellRowWall>& walls, bool overRow) {
  std::vector<double> out;
  for (const cellRowWall& w : walls) {
    if (w.overRow == overRow) out.push_back(w.y);
  }
  return out;
}

TEST(RowRegions, ATableSetAtTheLineSpaceIsARegionReadAcrossItsRowsAndProseUnderItNone) {
  // Rows 12 apart (the line space): a name, a count and remarks, one of
  // them wrapped; a paragraph of prose two lines under the table.
  regionPage page;
  const std::vector<std::vector<std::pair<double, std::string>>> table = {
      {{50, "Part"}, {100, "Qty"}, {130, "Remarks"}},
      {{50, "Hinge"}, {100, "12"}, {130, "Replace both hinges on the"}},
      {{130, "north gate before the frost"}},
      {{50, "Gasket"}, {100, "4"}, {130, "Order from the usual works"}},
      {{50, "Spindle"}, {100, "30"}, {130, "Check every spindle for wear"}},
      {{50, "Latch"}, {100, "7"}, {130, "Suits the shed door only"}}};
  for (std::size_t k = 0; k < table.size(); ++k) {
    for (const auto& [x, text] : table[k]) page.add(x, 700 - 12.0 * static_cast<double>(k), text);
  }
  for (double y : {616.0, 604.0, 592.0}) page.add(50, y, "the shed door wants a new latch before winter comes");
  pageDrawing drawing;
  const std::vector<rowRegion> regions = page.regions(drawing);
  ASSERT_EQ(regions.size(), 1u);
  const rowRegion& r = regions[0];
  EXPECT_EQ(r.firstRow, 0u);
  EXPECT_EQ(r.endRow, 6u);
  EXPECT_EQ(r.mode, regionMode::acrossRows);
  EXPECT_EQ(r.votes, std::vector<regionVote>{regionVote::sharedRows});
  EXPECT_EQ(r.strips.size(), 3u);
  EXPECT_EQ(r.rowCount(), 5u);
  // The wrapped remark is one cell of its row, two lines tall.
  const std::vector<cellPlace> cells = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 2},
                                        {2, 0, 1}, {2, 1, 1}, {2, 2, 1}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1},
                                        {4, 0, 1}, {4, 1, 1}, {4, 2, 1}};
  EXPECT_EQ(placesOf(r, 12), cells);
  // A wall over each row's tops, none over the remark's next line, one
  // under the last row; none down the columns.
  EXPECT_EQ(wallHeights(r.rowWalls, true), (std::vector<double>{710, 698, 674, 662, 650}));
  EXPECT_EQ(wallHeights(r.rowWalls, false), std::vector<double>{640});
  EXPECT_TRUE(r.columnWalls.empty());
  EXPECT_TRUE(drawing.cellRowWalls.empty());
}

TEST(RowRegions, ASheetDrawnCellByCellIsARegionOfItsWrappedCellsRows) {
  // Each row's cells drawn whole, left to right: a name, a description
  // wrapped at a pitch of 11.2 and a count; each row's top 12.7 under the
  // last line of the row above.
  regionPage page;
  const std::vector<std::vector<std::vector<std::string>>> sheet = {
      {{"Name"}, {"Description"}, {"Count"}},
      {{"Harvest"}, {"helmet coral honey magnet", "butter carpet"}, {"634"}},
      {{"Locket"}, {"hollow poppy cider stirrup"}, {"463"}},
      {{"Mortar"}, {"garlic nutmeg dinghy lumber", "lichen sleigh dragon", "armour jasmine"}, {"682"}},
      {{"Parcel"}, {"griffin orchard carpet maple", "anthem dolphin"}, {"68"}}};
  constexpr double kColumns[] = {50, 130, 330}, kPitch = 11.2, kRowStep = 12.7;
  double top = 700;
  for (const auto& row : sheet) {
    std::size_t tallest = 1;
    for (std::size_t c = 0; c < row.size(); ++c) {
      for (std::size_t k = 0; k < row[c].size(); ++k) page.add(kColumns[c], top - kPitch * static_cast<double>(k), row[c][k]);
      tallest = std::max(tallest, row[c].size());
    }
    top -= kPitch * static_cast<double>(tallest - 1) + kRowStep;
  }
  pageDrawing drawing;
  const std::vector<rowRegion> regions = page.regions(drawing);
  ASSERT_TRUE(drawing.decides());
  ASSERT_EQ(regions.size(), 1u);
  const rowRegion& r = regions[0];
  EXPECT_EQ(r.mode, regionMode::acrossRows);
  EXPECT_EQ(r.votes, std::vector<regionVote>{regionVote::drawnCells});
  // The rows whose descriptions wrap, from Harvest's down to Parcel's last line.
  EXPECT_EQ(r.firstRow, 1u);
  EXPECT_EQ(r.endRow, 9u);
  EXPECT_EQ(r.strips.size(), 3u);
  const std::vector<cellPlace> cells = {{0, 0, 1}, {0, 1, 2}, {0, 2, 1}, {1, 0, 1}, {1, 1, 3},
                                        {1, 2, 1}, {2, 0, 1}, {2, 1, 2}, {2, 2, 1}};
  EXPECT_EQ(placesOf(r, kPitch), cells);
  // Over each of the three rows' cells, under each wrapped description,
  // and down the descriptions' left edge; the drawing record keeps them.
  EXPECT_EQ(wallHeights(r.rowWalls, true).size(), 9u);
  EXPECT_EQ(wallHeights(r.rowWalls, false).size(), 3u);
  ASSERT_EQ(r.columnWalls.size(), 1u);
  EXPECT_EQ(r.columnWalls[0].x, 130);
  EXPECT_EQ(drawing.cellRowWalls.size(), r.rowWalls.size());
}

TEST(RowRegions, AuthorBlocksDrawnRowByRowAreARegionReadDownWhoseRowsJumpNowhere) {
  // Three blocks drawn row by row, 150 apart: a name (bold), a department
  // and a town (roman), a mail address (typewriter); the middle block has
  // no town. Well under them, two rows of a key and its date drawn across.
  static const char faces[3] = {};
  const void* bold = &faces[0];
  const void* roman = &faces[1];
  const void* mono = &faces[2];
  regionPage page;
  const std::vector<std::vector<std::pair<std::string, const void*>>> rows = {
      {{"Ada Lane", bold}, {"Bo Marsh", bold}, {"Cy Nolan", bold}},
      {{"Physics", roman}, {"Botany", roman}, {"Geology", roman}},
      {{"Leeds", roman}, {"bo@b.org", mono}, {"Crewe", roman}},
      {{"ada@a.org", mono}, {"", nullptr}, {"cy@c.org", mono}}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      const auto& [text, face] = rows[r][k];
      if (!text.empty()) page.add(72 + 150 * static_cast<double>(k), 700 - 13 * static_cast<double>(r), text, face);
    }
  }
  const std::size_t blockWords = page.words.size();
  for (const double y : {560.0, 547.0}) {
    page.add(72, y, "Received", roman);
    page.add(222, y, "2 May", roman);
  }
  pageDrawing drawing;
  drawing = measurePageDrawing(page.words, page.words.size());
  ASSERT_TRUE(drawing.decides());
  const drawnJumps jumps = linkDrawnRuns(drawing.words, nullptr);
  ASSERT_TRUE(std::find(jumps.begin(), jumps.begin() + static_cast<std::ptrdiff_t>(blockWords), true) !=
              jumps.begin() + static_cast<std::ptrdiff_t>(blockWords));
  const std::vector<rowRegion> regions = page.regions(drawing, &jumps);
  ASSERT_EQ(regions.size(), 1u);
  const rowRegion& r = regions[0];
  EXPECT_EQ(r.mode, regionMode::downBlocks);
  EXPECT_EQ(r.votes, std::vector<regionVote>{regionVote::stackedBlocks});
  EXPECT_EQ(r.firstRow, 0u);
  EXPECT_EQ(r.endRow, 4u);
  // Each block one cell and one strip, from its name down to its mail.
  ASSERT_EQ(r.strips.size(), 3u);
  ASSERT_EQ(r.cells.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(r.cells[k].firstStrip, k);
    EXPECT_EQ(r.cells[k].Ury, 710);
    EXPECT_EQ(r.cells[k].Lly, k == 1 ? 674 : 661);
  }
  // No row jumps from block to block; the dates' rows still do.
  linkDrawnRows(drawing.words, jumps, regions);
  for (std::size_t k = 0; k < page.words.size(); ++k) {
    const bool dateRow = k >= blockWords && page.words[k]->text == "Received";
    EXPECT_EQ(page.words[k]->rowJump, dateRow) << page.words[k]->text;
  }
}

}  // namespace
}  // namespace paglex::extractor
