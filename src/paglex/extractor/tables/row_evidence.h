// The searches `row_blocks` runs, one a kind of evidence, each in its own
// file (`row_blocks.h` says what each makes of what it finds).
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;
struct textTable;

// A table row drawn across its cells (`table_rows_drawn_across.cpp`), in t.
// Linear in the lines, n log n per baseline.
void readTableRowsDrawnAcross(layoutArena& arena, textTable& t);

}  // namespace paglex::extractor
