// Rows the page draws across wide gaps, which the geometry cannot tell from
// two columns side by side. Words on one baseline drawn one after the
// other across more white than paragraph growth bridges stay on one line
// when the row drawn just before or after jumps across the same white: a
// key and its value, an item and its price, code and its comment.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/row_region.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// The row drawn before or after lies below within this many font sizes
// (items of a list several lines long). Pinned both ways by
// DrawnRows.AJumpHoldsWhenTheRowBesideJumpsAcrossTheSameWhite: 12 fails
// "more than 8 font sizes below", 5 fails "6 font sizes below".
inline constexpr double kRowReach = 8;

// Of each word in drawing order, whether the page draws its row on across
// such a gap to the word drawn next, held by a row beside.
using drawnJumps = std::vector<bool>;

// Sets `drawnNext` and `drawnPrev` of the words and returns the jumps. The
// words come in drawing order; the caller checks that the page is drawn
// coherently. A column gutter stays a wall. Linear in the words.
drawnJumps linkDrawnRuns(std::span<textWord* const> wordsInDrawingOrder, const columnGutters* gutters);

// Sets `rowJump` of the words whose jump stands in no region read down its
// blocks (`regions`; read by `rowContinuation`), and `endsWrappedRun` of
// the last word of each run that jumps no row. Linear in the words, n log n
// in the regions.
void linkDrawnRows(std::span<textWord* const> wordsInDrawingOrder, const drawnJumps& jumps,
                   std::span<const rowRegion> regions = {});

}  // namespace paglex::extractor
