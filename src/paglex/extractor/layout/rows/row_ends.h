// A row's end set flush right apart from its start (a date on a job title's
// line): growth would grow the start with the lines under it (the place
// under the title) and leave the end a paragraph of its own, read after
// them. Decided before growth, the row is a region of its own whose words
// grow into one line, read left to right: a run the page draws across wide
// white that no row beside holds (`rows/row_links`), held by its own shape.
#pragma once

#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"
#include "paglex/extractor/layout/ruling.h"

namespace paglex::extractor {

// The regions of one row each, from the page's rows before paragraphs
// grow. A row votes when, cut by white wider than a line continues across
// (`kContinuationGap`), its last piece (the end) and the one before it (the
// start) stand on one side of every gutter and ruling (pieces before the
// start only across a gutter), the end set apart and alone, the start no
// prose, and the page draws the two one right after the other (so only
// where the drawing ranks the words: columns drawn one after the other, an
// index's or a column of dates drawn after the whole list, are none); each
// test is said where it is made. A row one of the other votes holds stands
// aside (`findRowRegions`). The region holds the row and the lines going on
// flush under its start, however few: the fewest rows of a region
// (`kMinRegionRows`) weigh rows blocks share, and here one row's own shape
// decides (chrome_resume_sidebar's titles and dates).
// `verticals` (null for none): the page's vertical rulings; a ruling between
// start and end makes them cells of a ruled table. Linear in the words: the
// rows walked over and under the ends stop within a budget of the page's
// words, and `work` (if not null) counts the rows and words looked at.
std::vector<rowRegion> voteRowEnds(const pageRows& rows, const columnGutters* gutters,
                                   const sortedRulings* verticals = nullptr, std::size_t* work = nullptr);

}  // namespace paglex::extractor
