// Rows the page draws across wide gaps. The geometry cannot tell a table
// drawn row by row from two columns side by side; the drawing order can.
// Words on one baseline that the page draws one after the other, left to
// right, across more white than paragraph growth bridges, stay on one line
// when the row drawn just before or just after jumps across the same white:
// a key and its value, an item, its quantity and its price, code and its
// comment, a list marker and its item.
#pragma once

#include <span>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// The row drawn before or after lies below within this many font sizes:
// rows of a table, items of a list several lines long. Pinned both ways by
// cases of DrawnRows.AJumpHoldsWhenTheRowBesideJumpsAcrossTheSameWhite: 12
// fails "more than 8 font sizes below", 5 fails "6 font sizes below".
inline constexpr double kRowReach = 8;

// Sets `drawnNext` and `drawnPrev` of the words, and `rowJump` of those
// whose row the page draws on across such a gap (read by `rowContinuation`).
// The words come in drawing order; the caller checks that the page is drawn
// coherently. A column gutter stays a wall. Linear in the words.
void linkDrawnRows(std::span<textWord* const> wordsInDrawingOrder, const columnGutters* gutters);

}  // namespace paglex::extractor
