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
// start) stand on one side of every gutter and of `verticals` (null for
// none), the end set apart and alone, the start no prose, and the page
// draws the two one right after the other; each test is said where it is
// made. The region holds the row and the lines going on flush under its
// start, however few: one row's own shape decides (chrome_resume_sidebar's
// titles and dates). Linear in the words, within a budget of them; `work`
// (if not null) counts the rows and words looked at.
std::vector<rowRegion> voteRowEnds(const pageRows& rows, const columnGutters* gutters,
                                   const sortedRulings* verticals = nullptr, std::size_t* work = nullptr);

}  // namespace paglex::extractor
