// A list's number reads with its item however the page drew it: the white
// between a number drawn apart from its item is no break of the drawing
// (`markDrawnBreaks`), and numbers grown into paragraphs of their own join
// the lines of their items (`joinListNumbers`).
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

// Numbers grown into paragraphs of their own (one word a line, "1.", "2.")
// beside the paragraph of their items (the page drew every item, then every
// number): each joins the line of the items level with it, where that line
// starts at the paragraph's left edge and nothing stands between them, when
// kMinRegionRows numbers at least, one a line, stand so beside one paragraph
// (a paragraph of numbers joins whole or not at all). A line going on with
// the sentence above starts no item: the line above ends in a hyphen, or,
// the paragraph justified, runs to its right edge without ending a
// sentence (footnote marks beside a paragraph stay out). Where the drawing
// decides, section numbers ("5.2") count too, each drawn just before the
// first word of its line (a contents' numbers in a box of their own).
// Returns the steps taken (at most kMaxLabelRowStepsPerPara a paragraph).
std::uint64_t joinListNumbers(paraList& paras, const pageDrawing* drawing = nullptr);

}  // namespace paglex::extractor
