// The searches `row_blocks` runs, one a kind of evidence, each in its own
// file (`row_blocks.h` says what each makes of what it finds).
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/union_find.h"

namespace paglex::extractor {

class layoutArena;
struct textTable;

// Labels beside values (`labels_beside_values.cpp`): joins in `sets` (by
// list place) each column of labels with its values' columns, never across
// a gutter. At most kMaxLabelRowStepsPerPara `steps` a paragraph.
void readLabelColumns(const paraList& paras, const columnGutters* gutters, unionFind& sets, std::uint64_t& steps);

// A table row drawn across its cells (`table_rows_drawn_across.cpp`), in t.
// Linear in the lines, n log n per baseline.
void readTableRowsDrawnAcross(layoutArena& arena, textTable& t);

}  // namespace paglex::extractor
