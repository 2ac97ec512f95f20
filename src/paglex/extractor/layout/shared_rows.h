// Rows that blocks side by side share, from the page's rows before paragraphs
// grow. A table set at the line space (remarks wrapped beside one-line
// cells, section rows) stands its rows as close as a paragraph's lines, and
// growth down a column would join a cell with the one under it. Where cells
// stand level across a white strip with lines alone on one side between
// them, walls over each row of cells, and under the last, keep the cells
// apart whatever the drawing says.
#pragma once

#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"

namespace paglex::extractor {

// White wider than this many font sizes parts two cells (pdfTeX's tables at
// 10 points part columns by 1.2). Pinned from above: 1.1 fails
// TableRowShapes.SectionRowsNamedByOneWordInTheFirstColumn (the rows of
// sections_word_booktabs_10 read down their columns); from below no test
// fails down to 0.3, but 0.8 lowers 62 real pages against mutool (ydoc.pdf
// p.53 1.000 to 0.773, filehook.pdf p.49 1.000 to 0.840) and raises 17.
inline constexpr double kCellGap = 1.0;
// What a search cost: pieces of rows looked at.
struct sharedRowsWork {
  std::size_t steps = 0;
};

// The regions of rows blocks side by side share. A stretch of rows each at
// most a line step under the one above holds a table when three rows at
// least hold cells (pieces of words parted by more than a cell gap), whose
// pieces make the stretch's columns, with a line alone between them: a
// wrapped cell's next line (the line over it left no room for its first
// word; numbers under a full line of numbers are a grid's next row
// instead) or a section row (from the left edge across columns but the
// last, or in the first column alone in another face than the cells round
// it). It is prose or a listing when a line alone had room on the line over
// it, a row of cells goes on mid-sentence from a line that filled its
// column or from a cut word, a wrapping column starts a row mid-sentence,
// or a column holds two pieces of one line (a justified line spaced wide).
// A narrow justified
// column spreads a line a word a piece from its left edge to its right
// edge: such a line is one cell (alone in its row, a wrapped cell's next
// line), and in its column a line ending short of the edge ends its cell,
// so the next row may start in lower case. A line of prose right under the
// last row of cells (to the stretch's right edge, the line under it going
// on mid-sentence) ends the stretch there. A region runs from the
// stretch's first row of cells to its end, its strips the columns, its
// walls across them: `overRow` ones over each row, the last under the last
// row. With `gutters` (at most kMaxGuttersInReadingOrder), each column
// beside a gutter is searched on its own too, its rows run on past the
// other column's end, for a table with a spread line in one column of two
// (a column's listings, contents and index entries beside their numbers
// stand as rows of cells too). Cost linear in the words (the page's search
// and two sides of each gutter) after a sort of each stretch's pieces.
std::vector<rowRegion> voteSharedRows(const pageRows& rows, sharedRowsWork* work = nullptr,
                                      const columnGutters* gutters = nullptr);

}  // namespace paglex::extractor
