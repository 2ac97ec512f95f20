// Terms beside touching cells, from the page's rows before paragraphs grow.
// A table of a term, a description and remarks set at the line pitch: the
// descriptions of all rows touch, and growth down their column would make
// them one paragraph. Where a one-line term and the remarks stand level with
// the first line of each row's description, walls over each row keep the
// rows' descriptions apart.
#pragma once

#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"

namespace paglex::extractor {

// What a search cost: words and pieces of rows looked at.
struct touchingCellsWork {
  std::size_t steps = 0;
};

// The regions of terms beside touching cells. A band of rows, each within a
// line step of the one over it, holds three columns: a row of a term, a
// description's line and a remark's starts a table row, the description's
// next lines go on with it. A band is a table when kMinRegionRows rows
// start in it, from its first row, each row's description touching the
// next's (`weighBand`, `cellsOfATable`). Linear in the words.
std::vector<rowRegion> voteTouchingCells(const pageRows& rows, touchingCellsWork* work = nullptr);

}  // namespace paglex::extractor
