// Rows that blocks side by side share, from the page's rows before paragraphs
// grow. A table set at the line space (remarks wrapped beside one-line
// cells, section rows) stands its rows as close as a paragraph's lines, and
// growth down a column would join a cell with the one under it. Where cells
// stand level across a white strip with lines alone on one side between
// them, walls over each row of cells, and under the last, keep the cells
// apart whatever the drawing says.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {

// White wider than this many font sizes parts two cells (pdfTeX's tables at
// 10 points part columns by 1.2). Pinned from above: 1.1 fails
// TableRowShapes.SectionRowsNamedByOneWordInTheFirstColumn (the rows of
// sections_word_booktabs_10 read down their columns); from below no test
// fails down to 0.3, but 0.8 lowers 62 real pages against mutool (ydoc.pdf
// p.53 1.000 to 0.773, filehook.pdf p.49 1.000 to 0.840) and raises 17.
inline constexpr double kCellGap = 1.0;

// Do rows j and k stand within a line step (kMaxLineStep) of each other?
inline bool withinLineStep(const pageRows& rows, std::size_t j, std::size_t k) {
  const pageRow &a = rows.rows[j], &b = rows.rows[k];
  return std::abs(a.bottom - b.bottom) <= kMaxLineStep * std::max(a.fontsize, b.fontsize);
}
// What a search cost: pieces of rows looked at.
struct sharedRowsWork {
  std::size_t steps = 0;
};

// The regions of rows blocks side by side share. A stretch of rows each at
// most a line step under the one above holds a table when three rows at
// least hold cells (pieces of words parted by more than a cell gap), whose
// pieces make its columns, with a line alone between them (a wrapped cell's
// next line, a section row); it is prose or a listing when a line alone had
// room on the line over it, a row goes on mid-sentence or from a cut word,
// or a column holds two pieces of one line. A narrow justified column's
// line spread a word a piece is one cell. The region's strips are the
// columns, its walls over each row and under the last. With `gutters`, each
// column beside one is searched on its own too. Cost linear in the words
// after a sort of each stretch's pieces.
std::vector<rowRegion> voteSharedRows(const pageRows& rows, sharedRowsWork* work = nullptr,
                                      const columnGutters* gutters = nullptr);

}  // namespace paglex::extractor
