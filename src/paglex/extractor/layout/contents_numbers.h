// A table of contents whose section numbers stand in a box of their own
// left of the titles: each entry one row, its section number first and its
// page number last, the page numbers ending flush at one right edge. The
// white between a number and its title is wider than a word space, and a
// page that draws every number first makes the numbers look like a column
// of figures beside prose. Read from the page's rows before paragraphs
// grow: the number leads into its title (`leadsInto`, `ledInBy`), so that
// the drawing takes no break between them (`drawn_breaks`), paragraph
// growth reads the number with its line (across a gutter too, as a line
// number) and a block's rebuild takes the numbers drawn down their column
// for no cell (`row_blocks`), however the page drew them.
#pragma once

#include <cstddef>

#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Marks the section number that starts each contents entry of the page's
// rows as the lead-in of its title's first word: a row whose first word is
// a section number, its next word starting with a letter within
// kListNumberReach font sizes right of it on its baseline, and its last
// word a page number; at least kMinLabelRows such rows whose page numbers
// end within kFlushTolerance of one right edge. A column of figures beside
// prose (no line ending in a page number) or a grid of figures (no title)
// is none. An entry whose title the page drew right after its number is
// left to the drawing, which reads it as a row already (and reads the
// entries numbered otherwise, a chapter's "1", with it); so are words
// already leading in or led into. Returns the numbers marked; linear in
// the words but for a sort of the entries.
std::size_t markContentsNumbers(const pageRows& rows);

// Does `number` start the contents entry whose title starts with `title`?
inline bool numbersContentsEntry(const textWord& number, const textWord& title) {
  return number.leadsInto == &title && isSectionNumber(number);
}

}  // namespace paglex::extractor
