// Rows of a grid led by labels: a column of one-line labels (the times of
// a timetable) down the left, each label heading a row of cells beside it
// (events of several lines, some rooms empty). Paragraph growth and the
// text tables would read such cells across, a first line of each cell, then
// their second lines; a reader reads each row's label, then each of its
// cells whole, left to right.
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;

// Finds such grids among `paras` (a page's paragraphs before its tables are
// looked for): each becomes a table whose cells read as paragraphs, row by
// row, returned; its paragraphs leave `paras`. The room columns of a grid
// may stand as far apart as a page's columns: a paragraph's place in a
// row, not a gutter, decides. Counts its steps in `steps`, at most
// kMaxLabelledRowStepsPerPara a paragraph.
paraList readLabelledCellRows(layoutArena& arena, paraList& paras, std::uint64_t& steps);

}  // namespace paglex::extractor
