// The searches `row_blocks` runs for the blocks that read row by row, one
// a kind of evidence, each in its own file (`row_blocks.h` says what each
// makes of the paragraphs it finds).
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/union_find.h"

namespace paglex::extractor {

class layoutArena;
struct textTable;

// Terms beside touching cells (`touching_cells.cpp`): the tables made come
// first in the list, the paragraphs cut into their cells leave it. Counts
// its steps in `steps`, at most kMaxStackedCellStepsPerPara a paragraph.
void readTouchingCells(layoutArena& arena, paraList& paras, std::uint64_t& steps);

// Labels beside values (`labels_beside_values.cpp`): joins in `sets` (by
// the list's places) each column of labels with the columns of its values.
// Paragraphs on the two sides of a column gutter stay apart. Counts its
// steps in `steps`, at most kMaxLabelRowStepsPerPara a paragraph.
void readLabelColumns(const paraList& paras, const columnGutters* gutters, unionFind& sets, std::uint64_t& steps);

// A table row drawn across its cells (`table_rows_drawn_across.cpp`), in t.
// Linear in the lines, n log n per baseline.
void readTableRowsDrawnAcross(layoutArena& arena, textTable& t);

}  // namespace paglex::extractor
