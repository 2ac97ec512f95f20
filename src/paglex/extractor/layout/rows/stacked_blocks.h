// Blocks of short lines side by side that the page draws row by row, though
// each reads whole: author blocks under a title. A table's cells of one kind
// stand in one row, while blocks are stacks from a common top, of unequal
// length, each closed by a line in a face it uses nowhere else (the mail
// address in a typewriter face). Blocks the page draws whole from a common
// row read whole, and may be of one length where a larger line heads each.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/rows/row_links.h"
#include "paglex/extractor/layout/row_region.h"

namespace paglex::extractor {

struct textWord;

// The regions of such blocks, each read down its blocks (one cell a block,
// one strip a block), from the words in drawing order and the jumps the
// page draws (`linkDrawnRuns`); `firstRow` and `endRow` are left to the
// caller. `weighed`, where given, counts the pieces weighed (a row's
// stretches between its jumps, and the lines drawn alone under them):
// n log n in the words.
std::vector<rowRegion> voteStackedBlocks(std::span<textWord* const> wordsInDrawingOrder, const drawnJumps& jumps,
                                         std::size_t* weighed = nullptr);

// Adds to `gutters` the white between each two blocks of the regions read
// down, as high as the blocks: the left block reads before the right one,
// and no text table spans them.
void addGuttersBetweenBlocks(std::span<const rowRegion> regions, columnGutters& gutters);

}  // namespace paglex::extractor
