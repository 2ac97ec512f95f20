// Where the page's drawing parts a row. Cells of a table row drawn one
// after the other, each from its top line down, leave the end of a line of
// one cell and the start of the line beside it on one baseline, often no
// further apart than two word spaces: the geometry reads them as one line,
// the drawing shows two blocks. Paragraph growth treats such a break like a
// ruling.
#pragma once

#include <span>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// White wider than this (font sizes) is more than a word space.
inline constexpr double kDrawnBreakGap = 0.5;

// Sets `drawnApartLeft` and `drawnApartRight` of neighbours on one baseline
// more than `kDrawnBreakGap` apart where the drawing does not cross the
// white between them: no run of words drawn one after the other along the
// baseline spans it (the left word ends a run, the right one starts one),
// nor a step from one run to the next drawn right after it further left on
// the baseline (a run set from right to left, drawn from its right end
// back), and neither the word drawn right after the left one nor the one
// drawn right before the right one stands in the gap (a note mark or
// exponent on a baseline of its own), nor a list's number drawn apart
// from its item (`numberBeforeItsItem`). The words come in drawing order,
// after `linkDrawnRows`; the caller checks that the page is drawn
// coherently. Sorts the runs and steps of a baseline: linear in the words,
// and n log n in the runs.
void markDrawnBreaks(std::span<textWord* const> wordsInDrawingOrder);

}  // namespace paglex::extractor
