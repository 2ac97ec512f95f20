// One page orientation from marks to paragraphs in reading order, phase
// after phase (README.md), each a function with one job and a stage clock.
#include "paglex/extractor/text_page.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/debug.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/contents_numbers.h"
#include "paglex/extractor/layout/rows/drawn_breaks.h"
#include "paglex/extractor/layout/rows/drawn_lines.h"
#include "paglex/extractor/layout/settle/drawn_sections.h"
#include "paglex/extractor/layout/drawing/glyphs_in_rows.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/rows/list_numbers.h"
#include "paglex/extractor/layout/settle/margin_notes.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/rows/row_links.h"
#include "paglex/extractor/layout/settle/row_over_cells.h"
#include "paglex/extractor/layout/rows/stacked_blocks.h"
#include "paglex/extractor/layout/rows/wrapped_blocks.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/para_bags.h"
#include "paglex/extractor/layout/row_region_finder.h"
#include "paglex/extractor/layout/slanted_words.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/words_from_marks.h"
#include "paglex/extractor/tables/labelled_cell_rows.h"
#include "paglex/extractor/tables/row_blocks.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// The page's rulings as walls, sorted by direction for the word bags, with
// the row regions' walls added later, and the bottom rules of its ruled
// tables (the lower edge of each grid holding cells).
struct pageWalls {
  rulingList horizontalList, verticalList, tableEndList;
  std::optional<sortedRulings> verticals, horizontals, tableEnds;
  pageWalls(const rulingList& rulings, const std::vector<gridTiling>& tilings) {
    const auto [v, h] = rulings.vertsHorzs();
    add(verticalList, verticals, v);
    add(horizontalList, horizontals, h);
    rulingList ends;
    for (const gridTiling& t : tilings) {
      if (t.ys.empty()) continue;
      ends.push_back(std::make_shared<ruling>(augmentRuling(rulingKind::horizontal, t.Lly, t.Llx, t.Urx)));
    }
    add(tableEndList, tableEnds, ends);
  }
  // Each region's walls: over its rows and under its wrapped cells, down
  // its wrapped columns.
  void addRegionWalls(const std::vector<rowRegion>& regions) {
    rulingList across, down;
    for (const rowRegion& region : regions) {
      for (const cellRowWall& w : region.rowWalls) {
        across.push_back(std::make_shared<ruling>(augmentRuling(rulingKind::horizontal, w.y, w.Llx, w.Urx)));
      }
      for (const cellColumnWall& w : region.columnWalls) {
        down.push_back(std::make_shared<ruling>(augmentRuling(rulingKind::vertical, w.x, w.Lly, w.Ury)));
      }
    }
    add(horizontalList, horizontals, across);
    add(verticalList, verticals, down);
  }
  static void add(rulingList& list, std::optional<sortedRulings>& sorted, const rulingList& walls) {
    if (walls.empty()) return;
    list.insert(list.end(), walls.begin(), walls.end());
    sorted.emplace(list);
  }
  const sortedRulings* vertical() const { return verticals ? &*verticals : nullptr; }
  const sortedRulings* horizontal() const { return horizontals ? &*horizontals : nullptr; }
  const sortedRulings* tableEnd() const { return tableEnds ? &*tableEnds : nullptr; }
};

// Says through the layout notes which rule decided rows on the page and
// how much (a count of what it found), so that one debug run names the
// rules that fired. Nothing is built while the debug sink is off.
void noteRowsDecided(const char* rule, std::size_t count) {
  if (count == 0 || !common::DebugEnabled()) return;
  layoutNote(std::string("rows decided by ") + rule + ": " + std::to_string(count));
}

// What the phases learn of the page and later ones read: the record of the
// drawing, the page's rows (built once, in the rows-and-gutters phase) and
// their regions.
struct pageRecord {
  pageDrawing drawing;
  pageRows rows;
  std::vector<rowRegion> regions;
};

columnGutters findRowsAndGutters(const wordBag& pageBag, pageRecord& page, pageWalls& walls) {
  pageDrawing& drawing = page.drawing;
  page.rows = buildPageRows(pageBag, drawing);
  if (drawing.decides()) markContentsNumbers(page.rows);
  columnGutters gutters = findColumnGutters(page.rows, drawing);
  drawing.listNumbers = markListNumbers(page.rows, drawing, &gutters).numbers;
  noteRowsDecided("list numbers (lead-ins)", drawing.listNumbers);
  if (drawing.decides()) {
    // The regions are found before the row jumps are set: none is set in a
    // region that reads down its blocks.
    const drawnJumps jumps = linkDrawnRuns(drawing.words, gutters.empty() ? nullptr : &gutters);
    markDrawnBreaks(drawing.words);
    const drawnLines lines = findDrawnLines(drawing.words);
    std::vector<std::uint32_t> closedUnder;
    drawing.wrappedBlocks = markWrappedBlocks(drawing.words, lines, nullptr, &closedUnder);
    noteRowsDecided("wrapped blocks", drawing.wrappedBlocks);
    dropGuttersBesideWrappedBlocks(page.rows, closedUnder, gutters);
    page.regions = findRowRegions(page.rows, drawing, &lines, &jumps, gutters.empty() ? nullptr : &gutters,
                                  walls.vertical());
    linkDrawnRows(drawing.words, jumps, page.regions);
    addGuttersBetweenBlocks(page.regions, gutters);
  } else {
    page.regions = findRowRegions(page.rows, drawing, nullptr, nullptr, gutters.empty() ? nullptr : &gutters,
                                  walls.vertical());
  }
  walls.addRegionWalls(page.regions);
  return gutters;
}

// Each region whose rows growth takes as decided grows into one paragraph,
// one line a row; the rest of the page grows between the regions' walls.
paraList growParagraphs(layoutArena& arena, wordBag& pageBag, const pageRecord& page, const pageWalls& walls,
                        double pageTop) {
  std::vector<std::vector<textWord*>> acrossRows;
  for (const rowRegion& r : page.regions) {
    if (!r.words.empty()) acrossRows.push_back(r.words);
    acrossRows.insert(acrossRows.end(), r.cellWords.begin(), r.cellWords.end());
  }
  std::vector<wordBag> bags = mergeWordBags(splitIntoParaBags(pageBag, pageTop, walls.vertical(), walls.horizontal(),
                                                              growthWalk::jumpingQuietBins, acrossRows));
  paraList paras;
  for (wordBag& bag : bags) {
    if (textPara* para = arrangeText(arena, bag)) paras.push_back(para);
  }
  return paras;
}

// Where the page drew the first word of the paragraph; for a table, the
// first drawn of its cells' first words.
std::size_t firstDrawn(const textPara& p) {
  if (!p.lines.empty()) return p.lines.front()->words.front()->drawOrder;
  std::size_t first = p.drawOrder;
  if (p.table == nullptr) return first;
  for (const auto& [key, cell] : p.table->cells) {
    if (cell != nullptr && !cell->lines.empty()) first = std::min(first, cell->lines.front()->words.front()->drawOrder);
  }
  return first;
}

// The paragraphs in reading order with each paragraph drawn at a slant
// right after the one the page drew last before it: the upright text keeps
// its order, which words at a slant (a chart's values, a turned box) have
// no place in. n log n in the paragraphs.
paraList withSlantedAsDrawn(const paraList& upright, const paraList& slanted) {
  std::vector<std::pair<std::size_t, std::size_t>> drawn;  // (first drawn, place in reading order)
  for (std::size_t k = 0; k < upright.size(); ++k) drawn.emplace_back(firstDrawn(*upright[k]), k);
  std::ranges::sort(drawn);
  std::vector<std::vector<textPara*>> after(upright.size() + 1);  // the last: before all
  for (textPara* s : slanted) {
    const auto at = std::ranges::lower_bound(drawn, std::pair(s->drawOrder, std::size_t{0}));
    after[at == drawn.begin() ? upright.size() : std::prev(at)->second].push_back(s);
  }
  paraList out(after.back().begin(), after.back().end());
  for (std::size_t k = 0; k < upright.size(); ++k) {
    out.push_back(upright[k]);
    out.insert(out.end(), after[k].begin(), after[k].end());
  }
  return out;
}

// Settled by the drawing; each paragraph learns where the page drew it.
void settleByDrawing(layoutArena& arena, paraList& paras, const pageRecord& page, const columnGutters* gutters) {
  const pageDrawing& drawing = page.drawing;
  cutWhereDrawingLeaves(arena, paras, drawing.words);
  setRowsOverCellsApart(arena, paras, drawing.words, gutters);
  markMarginNotes(arena, paras, drawing.words);
  markMarginNames(arena, paras, drawing.words);
  for (textPara* p : paras) p->drawOrder = firstDrawn(*p);
}

// A page drawn straight across its columns says nothing of its columns, but
// it ranks every word, and a table it drew row by row across the cells has
// those rows.
paraList findTablesAndRowBlocks(layoutArena& arena, const paraList& grown, const std::vector<gridTiling>& tilings,
                                const pageRecord& page, const wordBag& pageBag, const columnGutters* gutters) {
  const pageDrawing& drawing = page.drawing;
  // Rows of a grid led by labels first: text tables would read their cells
  // across, a line of each.
  paraList rest = grown;
  std::uint64_t labelledSteps = 0;
  paraList paras = readLabelledCellRows(arena, rest, labelledSteps);
  noteRowsDecided("labelled cell rows (grids)", paras.size());
  // Blocks paired side by side read pair by pair, taken before the text
  // tables would read them across, a line of each.
  const paraList pairs = readRegionTables(arena, rest, page.regions, regionVote::pairedBlocks);
  paraList tables = extractTables(arena, rest, tilings, &drawing, gutters);
  noteRowsDecided("text and grid tables",
                  static_cast<std::size_t>(std::count_if(tables.begin(), tables.end(),
                                                         [](const textPara* p) { return p->table != nullptr; })));
  // The regions whose cells no table took read their cells as paragraphs.
  const paraList regionTables = readRegionTables(arena, tables, page.regions, regionVote::touchingCells);
  paras.insert(paras.begin(), regionTables.begin(), regionTables.end());
  paras.insert(paras.end(), tables.begin(), tables.end());
  const bool ranksRows = drawing.decides() || drawing.verdict == drawingVerdict::drawnAcross;
  rowBlockVotes votes;
  readRowBlocks(arena, paras,
                rowBlockPage{{.drawnRows = drawing.decides(), .drawnTableRows = ranksRows}, &pageBag, gutters},
                common::DebugEnabled() ? &votes : nullptr);
  noteRowsDecided("rows drawn across (paragraphs joined)", votes.drawnRows);
  noteRowsDecided("row blocks rebuilt (paragraphs fewer)", votes.rebuilt);
  noteRowsDecided("table rows drawn across (tables)", votes.tableRowsDrawn);
  // The pairs read whole however the page drew their lines: no row
  // rebuild reads them a baseline at a time.
  paras.insert(paras.end(), pairs.begin(), pairs.end());
  return paras;
}

}  // namespace

paraList makeTextPage(layoutArena& arena, std::span<textMark* const> marks, const PdfRectangle& pageBox,
                      const rulingList& rulings, const std::vector<gridTiling>& tilings) {
  if (marks.empty()) return {};
  std::optional<common::DebugStageTimer> timer(std::in_place, common::DebugStage::words);
  bool anySlanted = false;
  std::vector<textWord*> words = groupMarksIntoWords(arena, marks, pageBox, &anySlanted);
  const paraList slanted = anySlanted ? takeSlantedWords(arena, words) : paraList{};
  if (words.empty()) return slanted;
  timer.emplace(common::DebugStage::drawing);
  pageRecord page;
  pageDrawing& drawing = page.drawing;
  drawing = measurePageDrawing(words, marks.size());
  settleGlyphsInRows(drawing);
  timer.emplace(common::DebugStage::words);
  pageWalls walls(rulings, tilings);
  wordBag pageBag = buildWordBag(words, pageBox.Ury, walls.vertical(), walls.horizontal());
  pageBag.tableEnds = walls.tableEnd();
  timer.emplace(common::DebugStage::drawing);
  pageBag.drawing = &drawing;
  markLeadIns(drawing, pageBag);
  timer.emplace(common::DebugStage::rowsAndGutters);
  const columnGutters gutters = findRowsAndGutters(pageBag, page, walls);
  const columnGutters* gutterWalls = gutters.empty() ? nullptr : &gutters;
  pageBag.gutters = gutterWalls;
  timer.emplace(common::DebugStage::paragraphs);
  paraList paras = growParagraphs(arena, pageBag, page, walls, pageBox.Ury);
  timer.emplace(common::DebugStage::tables);
  paras = findTablesAndRowBlocks(arena, paras, tilings, page, pageBag, gutterWalls);
  timer.emplace(common::DebugStage::settledByDrawing);
  if (drawing.decides()) settleByDrawing(arena, paras, page, gutterWalls);
  timer.emplace(common::DebugStage::readingOrder);
  paras.sortReadingOrder(&drawing, gutterWalls, &rulings);
  return slanted.empty() ? paras : withSlantedAsDrawn(paras, slanted);
}

}  // namespace paglex::extractor
