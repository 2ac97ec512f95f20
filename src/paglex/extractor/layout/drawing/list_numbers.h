// A list's number reads with its item however the page drew it. Two rules
// keep them together: where the page drew a number apart from its item on
// their baseline (every number, then every item), the white between them
// is no break of the drawing (`markDrawnBreaks`); where the numbers grew
// into paragraphs of their own beside the paragraph of their items, each
// number joins the line it stands level with (`joinListNumbers`).
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// How far right of its number an item starts within a hanging indent
// (font sizes). Pinned by markers_right_numbers_first, whose items start
// 0.6 font sizes after their numbers.
inline constexpr double kListNumberReach = 2;

// Is `number` a list's number and `item`, right of it on its baseline,
// its item's first word, starting within kListNumberReach of it?
bool numberBeforeItsItem(const textWord& number, const textWord& item);

// A numbered list whose numbers grew into paragraphs of their own (each
// line one word, "1.", "2."), beside the paragraph of its items hanging
// right of them (the page drew every item, then every number): each
// number joins the line of the items it stands level with, where that
// line starts at the paragraph's left edge and nothing stands between
// them, when at least kMinLabelRows numbers, one a line, stand so beside
// one paragraph (a paragraph of numbers joins whole or not at all). A line
// going on with the sentence of the line above starts no item: the line
// above ends in a hyphen, or, the paragraph justified, runs to its right
// edge without ending a sentence (footnote marks in the margin beside a
// paragraph's lines stay out of them).
// Where the drawing decides, section numbers ("5.2") count as well, each
// where the page drew it just before the first word of its line (a table
// of contents whose numbers stand in a box of their own left of the
// titles); a column of figures beside prose, drawn apart, joins nothing.
// Returns the steps taken (at most kMaxLabelRowStepsPerPara a paragraph).
std::uint64_t joinListNumbers(paraList& paras, const pageDrawing* drawing = nullptr);

}  // namespace paglex::extractor
