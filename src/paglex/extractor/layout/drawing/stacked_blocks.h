// Blocks of short lines side by side that the page draws row by row, though
// each reads whole: author blocks under a title (a name, a department, a
// university, a town, a mail address), each centred in its own stretch of
// the page. The rows jump across the white between the blocks as a table's
// rows do, and the geometry of one row cannot tell them apart; the blocks'
// faces can. A table's cells of one kind stand in one row, and a missing
// cell leaves the row's other kinds level. Blocks are stacks from a common
// top, of unequal length, each closed by a line in a face it uses nowhere
// else (the mail address in a typewriter face): the shorter block's last
// line stands level with the others' lines of another kind.
#pragma once

#include <cstddef>
#include <span>

#include "paglex/extractor/layout/column_gutters.h"

namespace paglex::extractor {

struct textWord;

// Clears `rowJump` of the words of rows that are the lines of such blocks
// and adds to `gutters` the white between each two of them, as high as the
// blocks: each block reads whole, down to what stands across under them.
// The words come in drawing order with their row jumps set
// (`linkDrawnRows`). Returns the number of pieces (a row's stretches
// between its jumps, and the lines drawn alone under them) it weighed:
// n log n in the words.
std::size_t releaseStackedBlocks(std::span<textWord* const> wordsInDrawingOrder, columnGutters& gutters);

}  // namespace paglex::extractor
