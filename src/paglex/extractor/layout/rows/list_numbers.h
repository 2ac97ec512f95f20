// A list's number reads with its item however the page drew it: the column
// of a list's numbers standing apart from their items is found in the
// page's rows before paragraphs grow, each number leading into its item's
// first word, so growth puts it in its item's paragraph and line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// How far right of its number an item starts within a hanging indent
// (font sizes). Pinned by markers_right_numbers_first, whose items start
// 0.6 font sizes after their numbers.
inline constexpr double kListNumberReach = 2;

// Is `number` a list's number and `item`, right of it on its baseline,
// its item's first word, starting within kListNumberReach of it?
bool numberBeforeItsItem(const textWord& number, const textWord& item);

// Does `number`, a list's or a section's, lead into `first`, its item's or
// its contents title's first word (`markListNumbers`, `markContentsNumbers`)?
inline bool numbersItsLine(const textWord& number, const textWord& first) {
  return number.leadsInto == &first && (isListNumber(number) || isSectionNumber(number));
}

struct listNumbersMarked {
  std::size_t numbers = 0;  // numbers led into their items
  std::uint64_t steps = 0;  // rows and words looked at
};

// Marks the numbers of lists as lead-ins of their items' first words: a
// list's number first of its row or across a gutter (`gutters`, null for
// none), kMinRegionRows items at least, flush at one left edge, the numbers
// flush at one edge, no item going on with the sentence above; section
// numbers drawn just before their titles too; then a listing's line
// numbers. Each test is said where it is made. Words already leading in or
// led into are left as they are. Linear in the words but for sorts, at most
// kMaxLabelRowStepsPerPara steps a word.
listNumbersMarked markListNumbers(const pageRows& rows, const pageDrawing& drawing,
                                  const columnGutters* gutters = nullptr);

}  // namespace paglex::extractor
