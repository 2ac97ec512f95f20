// Where the page's drawing parts a row. Cells of a table row drawn one
// after the other, each top down, leave the end of a line of one cell and
// the start of the line beside it on one baseline, often two word spaces
// apart: the geometry reads one line, the drawing shows two blocks.
// Paragraph growth treats such a break like a ruling.
#pragma once

#include <span>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// White wider than this (font sizes) is more than a word space.
inline constexpr double kDrawnBreakGap = 0.5;

// Sets `drawnApartLeft` and `drawnApartRight` of neighbours on one baseline
// more than `kDrawnBreakGap` apart where the drawing does not cross the
// white between them: no run of words drawn along the baseline spans it,
// nor a step back left from one run to the next drawn right after it (a
// run set from right to left); no word drawn next to either side stands in
// the gap (a note mark or exponent on a baseline of its own); the two are
// no list's number and item (`numberBeforeItsItem`) nor a number and the
// line it leads into (`numbersItsLine`). The words come in drawing order, after
// `linkDrawnRows`; the caller checks that the page is drawn coherently.
// Linear in the words, n log n in the runs.
void markDrawnBreaks(std::span<textWord* const> wordsInDrawingOrder);

}  // namespace paglex::extractor
