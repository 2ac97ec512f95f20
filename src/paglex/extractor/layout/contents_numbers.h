// A table of contents whose section numbers stand in a box of their own left
// of the titles, each entry one row ending in a page number flush at one
// right edge. The white after a number is wider than a word space, and a page
// drawing every number first makes them look like a column of figures. Read
// from the page's rows before paragraphs grow: the number leads into its
// title (`leadsInto`, `ledInBy`), so the drawing takes no break between them
// (`drawn_breaks`), paragraph growth reads the number with its line (across
// a gutter too) and a block's rebuild takes the numbers for no cell
// (`row_blocks`), however drawn.
#pragma once

#include <cstddef>

#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Marks the section number starting each contents entry as the lead-in of
// its title's first word: a row of a section number, a word starting with a
// letter within kListNumberReach on its baseline, and a page number last; at
// least kMinRegionRows such rows whose page numbers end within kFlushTolerance
// of one edge. An entry drawn number then title is left to the drawing,
// which reads it as a row already; so are words already leading in or led
// into. Returns the numbers marked; linear in the words but for a sort.
std::size_t markContentsNumbers(const pageRows& rows);

}  // namespace paglex::extractor
