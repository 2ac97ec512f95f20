// Blocks of short lines side by side that the page draws row by row, though
// each reads whole: author blocks under a title (a name, a department, a
// town, a mail address). The rows jump across the white between the blocks
// as a table's rows do; the blocks' faces tell them apart. A table's cells
// of one kind stand in one row, while blocks are stacks from a common top,
// of unequal length, each closed by a line in a face it uses nowhere else
// (the mail address in a typewriter face). Blocks the page draws whole, one
// after the other from a common row, read whole by the drawing's own
// account, and may be of one length where a larger line heads each (a name
// over its affiliation): a table's header row is in the cells' size. A page
// holds one row of such blocks; rows of them are a grid of cells.
#pragma once

#include <cstddef>
#include <span>

#include "paglex/extractor/layout/column_gutters.h"

namespace paglex::extractor {

struct textWord;

// Clears `rowJump` of the words of rows that are the lines of such blocks
// and adds to `gutters` the white between each two of them, as high as the
// blocks (for blocks drawn whole, the gutters only). The words come in drawing order after `linkDrawnRows`. Returns
// the number of pieces (a row's stretches between its jumps, and the lines
// drawn alone under them) it weighed: n log n in the words.
std::size_t releaseStackedBlocks(std::span<textWord* const> wordsInDrawingOrder, columnGutters& gutters);

}  // namespace paglex::extractor
