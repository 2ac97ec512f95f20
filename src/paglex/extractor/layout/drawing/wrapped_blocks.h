// Blocks a paragraph wraps round. A figure set into a paragraph (LaTeX's
// wrapfig, a frame anchored in a word processor's paragraph) leaves the
// paragraph's lines short beside it and its caption beside those short
// lines, while the paragraph's lines above or below the figure run across
// the column. The paragraph's box then holds the caption, and paragraph
// growth and line building would read the caption's lines with the short
// lines level with them. The page draws the caption as a block of its own,
// before or after the paragraph's lines beside it: the drawing tells it
// apart where the geometry cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "paglex/extractor/layout/drawing/drawn_lines.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// What a search cost: lines weighed and looked at beside blocks.
struct wrappedBlocksWork {
  std::size_t steps = 0;
};

// Sets `wrappedBlock` of the words of each block the page draws that a
// paragraph wraps round, and of the blocks standing whole in the same
// white (the other cells of a table set into the paragraph), one number a
// white. A block is a stretch of lines the page draws one after the other,
// each a line pitch under the one before, overlapping it and starting left
// of its middle. A block B is wrapped round when it is drawn apart (the
// words drawn right before and right after it stand level with none of its
// lines) and the nearest line level with one of its lines, on its left (or
// its right), belongs to another block F, more than a word space clear of
// B; F's lines from there up and down stay that clear of B, two at least,
// until a line of F under B runs across B's middle. The words come in
// drawing order, after `linkDrawnRows`; the caller checks that the page is
// drawn coherently. Each block looks at the lines level with its lines and
// at F's lines beside it; the search stops (and says so in the layout
// notes) past a budget of steps linear in the words.
// `drawn`: the lines and blocks the page draws (`findDrawnLines` of the
// same words). Returns the number of the last block marked (0 for none).
std::uint32_t markWrappedBlocks(std::span<textWord* const> wordsInDrawingOrder, const drawnLines& drawn,
                                wrappedBlocksWork* work = nullptr);

}  // namespace paglex::extractor
