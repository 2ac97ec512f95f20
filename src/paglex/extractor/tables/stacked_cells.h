// A table whose cells of several lines the page drew column by column: a
// term, a description and remarks, the rows set at the line pitch with no
// white between them. The descriptions of all rows touch and grow into one
// paragraph, while the terms and the remarks, parted by the white under
// each shorter cell, grow apart. Where every paragraph beside such a
// paragraph on the left (terms of one line, a header line over the first
// aside) and on the right starts level with one of its lines and ends
// before the next such line, those lines are the same on both sides, and
// no line above them ends in a hyphen, the paragraph is cut above each of
// them into cells, and the cells read row by row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;

// Rows the cut needs, each with a paragraph starting level on either side:
// two rows could be two paragraphs beside a heading and a note. Pinned by
// DrawnRows.TouchingCellsOfSeveralLinesReadRowByRow ("two rows" stays
// whole, "three rows" is cut).
inline constexpr std::size_t kMinStackedRows = 3;

// Makes a table of three columns of each such paragraph that no table took
// (at least kMinStackedRows rows, one paragraph on each side starting
// level with each row's first line), the paragraph cut into one cell a
// row. Returns
// the steps taken (at most kMaxStackedCellStepsPerPara a paragraph).
// The table stands for its rows in the reading order, and the rows' cells
// read as paragraphs of their own (a term level with its description's
// first line runs into it); `unfoldStackedCells` puts them in its place.
std::uint64_t joinStackedCells(layoutArena& arena, paraList& paras);

// Each table of such rows (in reading order) becomes its cells, row by
// row, each row's left to right.
void unfoldStackedCells(paraList& paras);

}  // namespace paglex::extractor
