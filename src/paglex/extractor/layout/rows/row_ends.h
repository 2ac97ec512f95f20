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
// start only across a gutter), and:
// - the end is set apart: in faces none of the start's words is set in (a
//   bold title, its date in the text's face; columns of an index, a list
//   set in two columns are in one face), no larger and no wider (a heading
//   over a column beside a line of the next, an item beside its bullet are
//   none), not going on past a comma or a hyphen, not led to by leader dots
//   (a label's value), not a comment (code's); and alone: no word under or over it within
//   growth's reach (`kVerticalReach`), none right of it on the rows over
//   and under (a cell of a table's last column, a line of a paragraph
//   beside a sidebar's short lines, a page's right column all have
//   neighbours there);
// - the start is no prose: it does not go on from the row above, nor does
//   the line under it go on mid-sentence or the start end in a hyphen;
// - the page draws start and end one right after the other (either first),
//   as it draws one line across white; so only where the drawing ranks the
//   words. Columns drawn one after the other (an index's, code beside what
//   it prints, a column of dates drawn after the whole list) are none.
// A row one of the other votes holds stands aside (`findRowRegions`). The
// region holds the row and the lines going on flush under its start in its
// size (the place under a title), however few: the fewest rows of a region
// (`kMinRegionRows`) weigh rows blocks share, and here one row's own shape
// decides (chrome_resume_sidebar's titles and dates).
// `verticals` (null for none): the page's vertical rulings; a ruling between
// start and end makes them cells of a ruled table. Linear in the words: the
// rows walked over and under the ends stop within a budget of the page's
// words, and `work` (if not null) counts the rows and words looked at.
std::vector<rowRegion> voteRowEnds(const pageRows& rows, const columnGutters* gutters,
                                   const sortedRulings* verticals = nullptr, std::size_t* work = nullptr);

}  // namespace paglex::extractor
