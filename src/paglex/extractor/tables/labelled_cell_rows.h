// Rows of a grid led by labels: a column of one-line labels (a timetable's
// times) down the left, each heading a row of cells of several lines. The
// text tables would read the cells' first lines across, then their second;
// a reader reads each row's label, then each cell whole, left to right.
// Cells of one line alone, in rows set apart, make such a grid where a row
// leaves a column empty: the text tables would not read past that row.
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;

// Finds such grids among `paras` (before the tables are looked for): each
// becomes a table whose cells read as paragraphs, row by row, returned;
// its paragraphs leave `paras`. A paragraph's place in a row decides, not
// a gutter. At most kMaxLabelledRowStepsPerPara `steps` a paragraph.
paraList readLabelledCellRows(layoutArena& arena, paraList& paras, std::uint64_t& steps);

}  // namespace paglex::extractor
