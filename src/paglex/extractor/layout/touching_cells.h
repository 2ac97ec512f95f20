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
// line step of the one over it, holds three columns: a row whose words fall
// into a term, a description's line and a remark's (pieces parted by more
// than a cell gap; those of a line spaced wide joined) starts a table row,
// and rows of the description's next lines, with or without a remark's, go
// on with it. A band is a table when at least kMinRegionRows rows start in
// it, from its first row, and each row's description stands within a line
// step of the next's (they touch); it is none where the terms of rows of
// one line, or a row's remarks and the next row's, stand within a line step
// (they would grow into one paragraph; but a header's over the first row),
// a description's line over a row ends in a hyphen, something stands in its
// columns within a line step over it or under it (a remark wrapping on
// under it leaves the last row out instead), a term is drawn right on from
// a word left of it (where the drawing links rows), or the description is
// prose (every row but the last ending in a line that runs on to the
// column's right edge over a line going on mid-sentence). Its walls stand
// over each row and under the last. Linear in the words.
std::vector<rowRegion> voteTouchingCells(const pageRows& rows, touchingCellsWork* work = nullptr);

}  // namespace paglex::extractor
