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
// each at most a line step under the one above holds a table when three
// rows at least hold cells (pieces of words parted by more than a cell
// gap), their pieces making the stretch's columns, and a line stands
// alone between them: the next line of a wrapped cell (the line over it
// in its column left no room for its first word; numbers under a full
// line of numbers are a grid's next row instead, a month's last days) or
// a section row (from the left edge across two columns, not the last, or
// in the first column alone in another face than the cells round it).
// The stretch is refused
// as prose or a listing when a line alone had room on the line over it,
// a row of cells goes on from a line that filled its column mid-sentence
// or from a cut word, a column that wraps starts a row mid-sentence, or a
// column holds two pieces of one line (a justified line spaced wide).
// Each wall spans the stretch; `overRow` walls stand at the top of each
// row of the table, the last wall under the stretch's last row. Cost
// linear in the words after a sort of each stretch's pieces.
std::vector<cellRowWall> findSharedRowWalls(const pageRows& rows, sharedRowsWork* work = nullptr);

}  // namespace paglex::extractor
