// The road of one page orientation from marks to paragraphs in reading
// order, one named phase after the other:
//   words -> drawing -> rows and gutters -> paragraphs -> tables and row
//   blocks -> settled by the drawing -> reading order.
// Each phase is a function with one job and a stage clock of its own; the
// units it calls decide.
#include "paglex/extractor/text_page.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/debug.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/contents_numbers.h"
#include "paglex/extractor/layout/drawing/drawn_breaks.h"
#include "paglex/extractor/layout/drawing/drawn_cells.h"
#include "paglex/extractor/layout/drawing/drawn_lines.h"
#include "paglex/extractor/layout/drawing/drawn_sections.h"
#include "paglex/extractor/layout/drawing/glyphs_in_rows.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/drawing/list_numbers.h"
#include "paglex/extractor/layout/drawing/margin_notes.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/drawing/row_links.h"
#include "paglex/extractor/layout/drawing/row_over_cells.h"
#include "paglex/extractor/layout/drawing/stacked_blocks.h"
#include "paglex/extractor/layout/drawing/wrapped_blocks.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/para_bags.h"
#include "paglex/extractor/layout/shared_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/words_from_marks.h"
#include "paglex/extractor/tables/labelled_cell_rows.h"
#include "paglex/extractor/tables/row_blocks.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// The page's rulings as walls, sorted by direction for the word bags; the
// walls of rows of cells the drawing finds, and the left edges of their
// wrapped columns, are walls as well.
struct pageWalls {
  rulingList horizontalList, verticalList;
  std::optional<sortedRulings> verticals, horizontals;
  explicit pageWalls(const rulingList& rulings) {
    const auto [v, h] = rulings.vertsHorzs();
    if (!v.empty()) verticals.emplace(v);
    if (!h.empty()) horizontals.emplace(h);
    horizontalList = h;
    verticalList = v;
  }
  void addRowWalls(const std::vector<cellRowWall>& rows) {
    if (rows.empty()) return;
    rulingList& h = horizontalList;
    for (const cellRowWall& row : rows) {
      h.push_back(std::make_shared<ruling>(augmentRuling(rulingKind::horizontal, row.y, row.Llx, row.Urx)));
    }
    horizontals.emplace(h);
  }
  void addColumnWalls(const std::vector<cellColumnWall>& columns) {
    if (columns.empty()) return;
    rulingList& v = verticalList;
    for (const cellColumnWall& c : columns) {
      v.push_back(std::make_shared<ruling>(augmentRuling(rulingKind::vertical, c.x, c.Lly, c.Ury)));
    }
    verticals.emplace(v);
  }
  const sortedRulings* vertical() const { return verticals ? &*verticals : nullptr; }
  const sortedRulings* horizontal() const { return horizontals ? &*horizontals : nullptr; }
};

// Rows and gutters: the page's rows of words (`page_rows`, read by the
// shared rows and the gutter search), the section numbers of a table of
// contents led into their titles (`contents_numbers`), the column gutters among them (the search also
// settles the drawing's verdict), then
// on a page whose drawing decides, the rows it draws across wide gaps
// (`row_links`), but for blocks read whole that it draws row by row, whose
// white becomes gutters (`stacked_blocks`), the breaks it draws within a
// baseline (`drawn_breaks`) and
// the blocks a paragraph wraps round (`wrapped_blocks`); the rows of cells
// it draws one at a time (`drawn_cells`) get walls. Whatever the drawing,
// the rows that blocks side by side share (`shared_rows`) get walls too.
columnGutters findRowsAndGutters(const wordBag& pageBag, pageDrawing& drawing, pageWalls& walls) {
  const pageRows rows = buildPageRows(pageBag, drawing);
  // A contents entry's section number reads with its title, as a lead-in
  // does (read only where the drawing decides).
  if (drawing.decides()) markContentsNumbers(rows);
  walls.addRowWalls(findSharedRowWalls(rows));
  columnGutters gutters = findColumnGutters(rows, drawing);
  if (drawing.decides()) {
    linkDrawnRows(drawing.words, gutters.empty() ? nullptr : &gutters);
    releaseStackedBlocks(drawing.words, gutters);
    markDrawnBreaks(drawing.words);
    const drawnLines lines = findDrawnLines(drawing.words);
    drawing.wrappedBlocks = markWrappedBlocks(drawing.words, lines);
    drawing.cellRowWalls = findCellRowWalls(drawing.words, lines);
    walls.addRowWalls(drawing.cellRowWalls);
    walls.addColumnWalls(findCellColumnWalls(drawing.cellRowWalls, drawing.words));
  }
  return gutters;
}

// Paragraphs: bags grown by band scans (`para_bags`: lead-ins and line ends
// are decided there), merged, and each laid out in lines (`lines_from_bag`),
// kept left of the page's gutters.
paraList growParagraphs(layoutArena& arena, wordBag& pageBag, const pageWalls& walls, double pageTop) {
  std::vector<wordBag> bags =
      mergeWordBags(splitIntoParaBags(pageBag, pageTop, walls.vertical(), walls.horizontal()));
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

// Settled by the drawing, on a page whose drawing decides: paragraphs the
// drawing leaves and comes back to are cut (`drawn_sections`), a row drawn
// across the tops of cells stands apart (`row_over_cells`), margin notes go
// with the part of the paragraph they were drawn in (`margin_notes`), and
// each paragraph learns where the page drew it.
void settleByDrawing(layoutArena& arena, paraList& paras, const pageDrawing& drawing, const columnGutters* gutters) {
  cutWhereDrawingLeaves(arena, paras, drawing.words);
  setRowsOverCellsApart(arena, paras, drawing.words, gutters);
  markMarginNotes(arena, paras, drawing.words);
  markMarginNames(arena, paras, drawing.words);
  for (textPara* p : paras) p->drawOrder = firstDrawn(*p);
}

// Drawing, on the words before they are binned: the record of how the page
// drew its words, and the glyphs it draws within a row whose boxes stand
// off it, moved onto it (`glyphs_in_rows`).
pageDrawing measureDrawing(std::span<textWord* const> words, std::size_t markCount) {
  pageDrawing drawing = measurePageDrawing(words, markCount);
  settleGlyphsInRows(drawing);
  return drawing;
}

// Tables: rows of a grid led by labels (`labelled_cell_rows`), grid and
// text tables; then the blocks that read row by row
// (`row_blocks`: the drawing's evidence only where it ranks the words) and
// a list's numbers with their items (`list_numbers`). A page drawn straight
// across its columns says nothing of its columns, but it ranks every word,
// and a table it drew row by row across the cells has those rows.
paraList findTablesAndRowBlocks(layoutArena& arena, const paraList& grown, const std::vector<gridTiling>& tilings,
                                const pageDrawing& drawing, const wordBag& pageBag, const columnGutters* gutters) {
  // Rows of a grid led by labels first: the text tables would read their
  // cells across, a line of each.
  paraList rest = grown;
  std::uint64_t labelledSteps = 0;
  paraList paras = readLabelledCellRows(arena, rest, labelledSteps);
  const paraList tables = extractTables(arena, rest, tilings, &drawing, gutters);
  paras.insert(paras.end(), tables.begin(), tables.end());
  const bool ranksRows = drawing.decides() || drawing.verdict == drawingVerdict::drawnAcross;
  readRowBlocks(arena, paras,
                rowBlockPage{{.touchingCells = true, .labels = true, .drawnRows = drawing.decides(), .drawnTableRows = ranksRows},
                             &pageBag, gutters});
  joinListNumbers(paras, &drawing);
  return paras;
}

}  // namespace

paraList makeTextPage(layoutArena& arena, std::span<textMark* const> marks, const PdfRectangle& pageBox,
                      const rulingList& rulings, const std::vector<gridTiling>& tilings) {
  if (marks.empty()) return {};
  std::optional<common::DebugStageTimer> timer(std::in_place, common::DebugStage::words);
  const std::vector<textWord*> words = groupMarksIntoWords(arena, marks, pageBox);
  if (words.empty()) return {};
  timer.emplace(common::DebugStage::drawing);
  pageDrawing drawing = measureDrawing(words, marks.size());
  timer.emplace(common::DebugStage::words);
  pageWalls walls(rulings);
  wordBag pageBag = buildWordBag(words, pageBox.Ury, walls.vertical(), walls.horizontal());
  timer.emplace(common::DebugStage::drawing);
  // The lead-ins the page draws just before their lines (`lead_ins`).
  pageBag.drawing = &drawing;
  markLeadIns(drawing, pageBag);
  timer.emplace(common::DebugStage::rowsAndGutters);
  const columnGutters gutters = findRowsAndGutters(pageBag, drawing, walls);
  const columnGutters* gutterWalls = gutters.empty() ? nullptr : &gutters;
  pageBag.gutters = gutterWalls;
  timer.emplace(common::DebugStage::paragraphs);
  paraList paras = growParagraphs(arena, pageBag, walls, pageBox.Ury);
  timer.emplace(common::DebugStage::tables);
  paras = findTablesAndRowBlocks(arena, paras, tilings, drawing, pageBag, gutterWalls);
  timer.emplace(common::DebugStage::settledByDrawing);
  if (drawing.decides()) settleByDrawing(arena, paras, drawing, gutterWalls);
  timer.emplace(common::DebugStage::readingOrder);
  paras.sortReadingOrder(&drawing, gutterWalls);
  return paras;
}

}  // namespace paglex::extractor
