// Blocks of labels beside their values (a form, a price list, code with a
// comment right of each line) whose columns grew into paragraphs of their
// own: paragraph growth does not bridge the white between a label and its
// value, so the labels stack into one paragraph and the values into
// another, and a text table takes two paragraphs for no table. Where every
// line of one paragraph has a line of the other on its baseline and the
// reverse, and the left one reads as labels of the right one's values
// (`labelsOfValues`), the two become one paragraph whose lines are the
// rows, whatever the order the page drew them in.
#pragma once

#include <cstdint>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

class layoutArena;

// Joins such paragraphs, a block of several columns (an item, its
// quantity, price and total) into one; paragraphs on the two sides of a
// column gutter stay apart. Returns the steps taken (at most
// kMaxLabelRowStepsPerPara a paragraph).
std::uint64_t joinLabelRows(layoutArena& arena, paraList& paras, const columnGutters* gutters);

// A numbered list whose numbers grew into paragraphs of their own (each
// line one word, "1.", "2."), beside the paragraph of its items hanging
// right of them (the page drew every item, then every number): each
// number joins the line of the items it stands level with, where that
// line starts at the paragraph's left edge and nothing stands between
// them, when at least kMinLabelRows numbers, one a line, stand so beside
// one paragraph (a paragraph of numbers joins whole or not at all). Returns the
// steps taken (at most kMaxLabelRowStepsPerPara a paragraph).
std::uint64_t joinListNumbers(paraList& paras);

}  // namespace paglex::extractor
