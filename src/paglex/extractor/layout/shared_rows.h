// Rows that blocks side by side share, decided from the page's rows before
// paragraphs grow. A table set at the font's line space (a remarks column
// wrapped over lines beside one-line cells, section rows over the body)
// stands its rows as close as the lines of a paragraph: growth down a
// column would join a cell with the one under it. Where the page's rows
// show cells standing level across a white strip, with lines standing on
// one side of it alone between them, each row of cells is a row of the
// table: walls over each such row, and under the table's last, keep its
// cells apart, whatever the drawing says.
#pragma once

#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/page_rows.h"

namespace paglex::extractor {

// What a search cost: pieces of rows looked at.
struct sharedRowsWork {
  std::size_t steps = 0;
};

// The walls of the rows blocks side by side share. A stretch of page rows
// each at most a line step under the one above holds a table when a white
// strip crosses all its rows, three rows at least hold words on two sides
// of a strip, and a row between them holds words in one column only (a
// wrapped cell's next line, a section row). A stretch whose column goes on
// as running text from a row to the next (a line reaching the column's
// right edge, the next going on mid-sentence) is prose and has no rows.
// Each wall spans the stretch; `overRow` walls stand at the top of a row
// of cells, the last wall under the stretch's last row. Cost linear in the
// words after a sort of each stretch's pieces.
std::vector<cellRowWall> findSharedRowWalls(const pageRows& rows, sharedRowsWork* work = nullptr);

}  // namespace paglex::extractor
