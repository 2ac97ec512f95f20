// Rows a text table's cells hold. Paragraph growth runs down each column
// before the page's rows are known, so a table whose rows stand at the
// usual pitch (1.2 to 1.5 font sizes) and whose header is set apart by a
// rule becomes a header row over one row of whole columns. Where the page
// drew the table row by row, the lines of that row's cells stand on shared
// baselines, each drawn right after the line on its left: they are the
// table's rows.
#pragma once

#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;

// Each table of `paras` (tables inside cells aside) gets a row for each baseline that the lines of one of its rows share,
// where every such baseline holds lines of two cells or more, each drawn
// right after the line on its left (the drawing's ranks). A line alone on
// its baseline continues the row above it where the page drew it right
// after that row's line of its cell (a cell wrapped onto a second line). The caller checks that
// the page's drawing decides. Linear in the lines, n log n per row.
void splitTableRowsAsDrawn(layoutArena& arena, paraList& paras);

}  // namespace paglex::extractor
