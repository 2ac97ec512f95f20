// Rows of cells a page draws one cell at a time. A spreadsheet printed
// without grid lines draws each cell whole, top down (LibreOffice Calc
// draws every one-line cell row by row, then every wrapped cell). A wrapped
// cell's lines stand closer than its last line and the next row's top, and
// the row's other cells stand level with its first line. Paragraph growth
// would join a wrapped cell with the cell under it; walls over each row and
// under each wrapped cell keep them apart.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "paglex/extractor/layout/drawing/drawn_lines.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// What a search cost: lines weighed and looked at level with or above a
// cell.
struct cellRowsWork {
  std::size_t steps = 0;
};

// The walls of the rows of cells the page draws one at a time. A cell is a
// block of `drawn_lines` cut where the pitch grows past the pitch beside
// it, or where a step off the pitch leads to a line level with two cells
// of one line standing alone in their columns. A wrapped cell starts a row
// when its column holds no line within its pitch over or under it (but the
// edge of another row's cell), a line a row's step away, and two cells'
// first lines stand level with its first line, clear of it by more than a
// word space. Only a page where kMinDrawnRegionRows wrapped cells start rows
// is a sheet's. The words come in drawing order, after `linkDrawnRows`;
// the caller checks that the page is drawn coherently. Past a budget of
// steps linear in the words the search stops (with a layout note), finding
// no row. `drawn`: `findDrawnLines` of the same words.
std::vector<cellRowWall> findCellRowWalls(std::span<textWord* const> wordsInDrawingOrder, const drawnLines& drawn,
                                          cellRowsWork* work = nullptr);

// A wall at a column's left edge, from `Ury` down to `Lly`.
struct cellColumnWall {
  double x, Lly, Ury;
};

// The left edges of a sheet's wrapped columns as walls down its rows: a
// column some of whose rows wrap starts at the same edge where it holds one
// line, where the cell before it (a count set right, close to it) would
// otherwise read as one line with it in some rows. An edge counts where the
// wrapped cells of kMinDrawnRegionRows rows start; each wall runs from the
// first row's top to the last row's bottom, through no word of `words` nor
// touching its end.
std::vector<cellColumnWall> findCellColumnWalls(const std::vector<cellRowWall>& rows,
                                                 std::span<textWord* const> words);

}  // namespace paglex::extractor
