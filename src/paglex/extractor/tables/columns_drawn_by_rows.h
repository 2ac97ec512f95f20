// Columns the page drew row by row: a table set at the line space grows
// into one paragraph a column, side by side, whose lines share the page's
// rows. Where the page drew each row across those columns, a line of one
// then the line level with it in the next, the rows are the table's.
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;

// What the search makes of a page's paragraphs: the tables of the sets of
// columns the page drew row by row, and the paragraphs they did not take.
struct tablesByRows {
  paraList tables, rest;
};

// Each set of columns the page drew row by row made one table of a row a
// shared baseline, a cell a column's lines there. A set is the paragraphs
// that lines drawn right on from a line level on their left link, each with
// half its lines at least so linked, two at least holding several lines and
// kMinRegionRows rows holding lines of two; a set with a paragraph of prose
// (lines running on to its right edge and going on mid-sentence on the
// next) stays as it is. Only where the drawing ranks every word (coherent,
// or drawn across). Linear in the words after a sort of the lines; `steps`
// counts the lines and the words looked at.
tablesByRows readColumnsDrawnByRows(layoutArena& arena, const paraList& paras, const pageDrawing& drawing,
                                    std::uint64_t& steps);

}  // namespace paglex::extractor
