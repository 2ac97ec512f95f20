// Rows of cells a page draws one cell at a time. A spreadsheet printed
// without grid lines draws each cell whole, top down, one after the other
// (LibreOffice Calc draws every one-line cell row by row, then every
// wrapped cell). The lines within a wrapped cell stand closer together
// than its last line and the next row's top, and the row's other cells
// stand level with its first line. Paragraph growth, reaching a font size
// down, would join a wrapped cell with the cell under it in the next row;
// the drawing and the pitch tell the rows apart where the geometry alone
// cannot: walls over each row and under each wrapped cell keep them apart.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The walls of the rows of cells the page draws one at a time. A cell is
// a stretch of lines the page draws one after the other, each a line pitch
// under the one before (a block of `drawn_lines`), cut where the pitch
// grows past the pitch beside it, or where a step off the pitch leads to
// a line level with two cells of one line standing alone in their columns
// (a sheet that sizes its rows by its own measure of the text draws a
// column's wrapped cells as if one paragraph). A wrapped cell (two lines
// at least) starts a row when no line over or under it in its column
// stands within its pitch (a paragraph drawn in two passes goes on at its
// pitch) but the edge of another row's cell (one whose first line stands
// level with two cells of one line or such wrapped cells), a line of its
// column stands a row's step over or under it, and two cells' first
// lines at least stand level with its first line, clear of it by more
// than a word space. The walls over a row cover every cell beside its
// first line; wrapped ones get a wall under them too. Only a column where
// two such wrapped cells at least, and half its wrapped cells, start rows
// is a sheet's. The words come in drawing order, after `linkDrawnRows`;
// the caller checks that the page is drawn coherently. The search stops
// (and says so in the layout notes) past a budget of steps linear in the
// words, finding no row. `drawn`: the lines and blocks the page draws
// (`findDrawnLines` of the same words).
std::vector<cellRowWall> findCellRowWalls(std::span<textWord* const> wordsInDrawingOrder, const drawnLines& drawn,
                                          cellRowsWork* work = nullptr);

// A wall at a column's left edge, from `Ury` down to `Lly`.
struct cellColumnWall {
  double x, Lly, Ury;
};

// The left edges of a sheet's wrapped columns as walls down its rows: a
// column some of whose rows wrap (a description, remarks) starts at the
// same edge in the rows where it holds one line, where the cell before it
// (a count set right, close to it) would otherwise read as one line with
// it in some rows and apart in others. An edge counts where the wrapped
// cells of kMinWrappedRows rows at least start; each wall runs from the
// first row's top to the last row's bottom; no edge through a word of
// `words` or touching its end. Each edge found looks at every word once.
std::vector<cellColumnWall> findCellColumnWalls(const std::vector<cellRowWall>& rows,
                                                 std::span<textWord* const> words);

}  // namespace paglex::extractor
