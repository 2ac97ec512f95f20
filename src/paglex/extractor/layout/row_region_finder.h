// The page's row regions, found once in the rows-and-gutters phase, before
// paragraphs grow: each vote (a table set at the line space, a sheet drawn
// cell by cell) names the regions of rows it reads, and where two votes'
// regions share rows of the page they are one region, decided by both;
// labels beside their values, a vote whose rows growth takes as lines,
// stand aside where another vote holds one of their rows, and two blocks
// of labels on the same rows stay two regions.
#pragma once

#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/drawn_lines.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"

namespace paglex::extractor {

// The regions of the page's rows, top down. `drawn`: the drawing's lines
// where the drawing decides (else null, and the drawing votes on nothing);
// a sheet's rows the page draws cell by cell are kept in the drawing
// record too (`pageDrawing::cellRowWalls`), where text tables read them.
// Under VOSTREL_DEBUG each region is a layout note: its rows, its mode and
// its votes.
// `gutters` (null for none): no region of labels beside values spans one.
std::vector<rowRegion> findRowRegions(const pageRows& rows, pageDrawing& drawing, const drawnLines* drawn,
                                      const columnGutters* gutters = nullptr);

}  // namespace paglex::extractor
