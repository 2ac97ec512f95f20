// The page's row regions, found once in the rows-and-gutters phase, before
// paragraphs grow and before the drawing's row jumps are set: each vote (a
// table set at the line space, a sheet drawn cell by cell, blocks drawn
// row by row that read down, terms beside touching cells, blocks
// paired side by side) names the
// regions of rows it reads, and where two votes' regions read across share
// rows of the page they are one region, decided by both; labels beside
// their values, a vote whose rows growth takes as lines, stand aside where
// another vote holds one of their rows, and two blocks of labels on the
// same rows stay two regions; so does a row whose end reads with its start
// (`rows/row_ends`).
#pragma once

#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/rows/drawn_lines.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/rows/row_links.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"
#include "paglex/extractor/layout/ruling.h"

namespace paglex::extractor {

// The regions of the page's rows, top down. `drawn` and `jumps`: the
// drawing's lines and row jumps (`linkDrawnRuns`) where the drawing decides
// (else null, and the drawing votes on nothing);
// a sheet's rows the page draws cell by cell are kept in the drawing
// record too (`pageDrawing::cellRowWalls`), where text tables read them.
// Under VOSTREL_DEBUG each region is a layout note: its rows, its mode and
// its votes.
// `jumps`: the drawing's row jumps (null where the drawing decides
// nothing); `gutters` (null for none): no region of labels beside values
// spans one; `verticals` (the page's vertical rulings, null for none): no
// row's end reads with a start a ruling parts from it.
std::vector<rowRegion> findRowRegions(const pageRows& rows, pageDrawing& drawing, const drawnLines* drawn,
                                      const drawnJumps* jumps = nullptr, const columnGutters* gutters = nullptr,
                                      const sortedRulings* verticals = nullptr);

}  // namespace paglex::extractor
