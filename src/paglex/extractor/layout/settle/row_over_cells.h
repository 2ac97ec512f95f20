// A row drawn across the tops of cells. A table's header row is often drawn
// as one run along its baseline, and the cells below it one after the
// other, each whole and top down. Paragraph growth takes each header word
// into the cell beneath it; the drawing shows a row of its own.
#pragma once

#include <span>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

class layoutArena;

// Finds runs of words drawn along one baseline made of the top lines of
// paragraphs (tables aside), two or more of which hold a cell below: lines
// drawn whole, in one stretch, after the run, the leftmost cell right after
// it. The run becomes a paragraph of one line and the top lines leave their
// paragraphs. `drawn` holds the page's words by `drawOrder`, after
// `linkDrawnRows`; the caller checks that the page is drawn coherently.
// Runs across a column gutter of `gutters` stay. Linear in the words, with
// a binary search of `drawn` per cell.
void setRowsOverCellsApart(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                           const columnGutters* gutters);

}  // namespace paglex::extractor
