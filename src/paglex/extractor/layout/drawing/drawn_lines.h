// The lines and blocks of lines a page draws: words drawn one after the
// other along a baseline make a line, lines drawn one after the other, each
// a line pitch under the one before, a block (read by `wrapped_blocks`,
// `drawn_cells`).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// A line as drawn: words drawn one after the other on the line's depth,
// each right of the one before within the white line building bridges.
struct drawnLine {
  PdfRectangle box;
  double depth, fontsize;
  std::size_t first, last;  // places in the drawing of its first and last words
  std::size_t block;
  bool afterBreak;  // drawn right after a word with no sound box
};

// Lines drawn one after the other, each continuing the one before.
struct drawnBlock {
  PdfRectangle box;
  double fontsize;
  std::size_t first, end;  // its lines
};

struct drawnLines {
  std::vector<drawnLine> lines;    // in drawing order
  std::vector<drawnBlock> blocks;  // in drawing order
};

// The lines and blocks of the words, in drawing order, after
// `linkDrawnRows`. A few plain comparisons a word.
drawnLines findDrawnLines(std::span<textWord* const> wordsInDrawingOrder);

// Does `next`, drawn right after `above`, continue its block: at most a
// line pitch under it, overlapping it and starting left of its middle?
bool continuesBlock(const drawnLine& above, const drawnLine& next);

}  // namespace paglex::extractor
