// Blocks a paragraph wraps round. A figure set into a paragraph (LaTeX's
// wrapfig, a frame anchored in a word processor's paragraph) leaves the
// paragraph's lines short beside it and its caption beside them, while the
// lines above or below run across the column. Paragraph growth and line
// building would read the caption's lines with the short lines level with
// them; the page draws the caption as a block of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/rows/drawn_lines.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// What a search cost: lines weighed and looked at beside blocks.
struct wrappedBlocksWork {
  std::size_t steps = 0;
};

// Sets `wrappedBlock` of the words of each block of `drawn_lines` that a
// paragraph wraps round, and of the blocks standing whole in the same
// white, one number a white. A block B is wrapped round when it is drawn
// apart and the lines of another block F beside it stay a word space clear
// of it, two at least, until a line of F under B runs across B's middle.
// The words come in drawing order,
// after `linkDrawnRows`; the caller checks that the page is drawn
// coherently. Past a budget of steps linear in the words the search stops
// (with a layout note). `drawn`: `findDrawnLines` of the same words.
// Returns the number of the last block marked (0 for none); `closedUnder`,
// when given, receives the numbers of the whites closed by a line under the
// paragraph that ends beside them.
std::uint32_t markWrappedBlocks(std::span<textWord* const> wordsInDrawingOrder, const drawnLines& drawn,
                                wrappedBlocksWork* work = nullptr, std::vector<std::uint32_t>* closedUnder = nullptr);

// Drops the gutters whose one side, over the gutter's height, holds only
// words of the whites `closedUnder` (a table beside a paragraph's last
// lines), which is no column's edge. Whites closed by the paragraph's own
// lines keep their gutters (without them xcolor.pdf p.36 read its code
// after the tables beside it). Linear in the words a gutter.
void dropGuttersBesideWrappedBlocks(const pageRows& rows, std::span<const std::uint32_t> closedUnder,
                                    columnGutters& gutters);

}  // namespace paglex::extractor
