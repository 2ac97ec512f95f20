// Rows of cells a page draws one cell at a time: a spreadsheet printed
// without grid lines draws each cell whole, top down. Growth would join a
// wrapped cell with the cell under it; walls over each row and under each
// wrapped cell keep them apart.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "paglex/extractor/layout/rows/drawn_lines.h"
#include "paglex/extractor/layout/row_region.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// What a search cost: lines weighed and looked at level with or above a
// cell.
struct cellRowsWork {
  std::size_t steps = 0;
};

// The region of the rows of cells the page draws one at a time. A cell is
// a block of `drawn_lines` cut where the pitch grows past the pitch beside
// it, or where a step off the pitch leads to a line level with cells of
// one line. A wrapped cell starts a row when it stands apart in its column
// and two cells' first lines stand level with its first line, each in a
// column of the sheet. Only a page where kMinDrawnRegionRows wrapped cells
// start rows is a sheet's: one region, walls over each row's cells, under
// each wrapped cell and down the left edges of its wrapped columns; a cell
// of text in two sizes is handed to growth whole (`rowRegion::cellWords`).
// Its page rows are left for the finder to set. The words come in drawing
// order, after `linkDrawnRows`; the caller checks that the page is drawn
// coherently. Past a budget of steps linear in the words the search stops
// (with a layout note), finding no row. `drawn`: `findDrawnLines` of the
// same words.
std::vector<rowRegion> voteDrawnCells(std::span<textWord* const> wordsInDrawingOrder, const drawnLines& drawn,
                                      cellRowsWork* work = nullptr);

}  // namespace paglex::extractor
