// Blocks standing over columns whose lines stop short of them (pull quotes,
// sidebar boxes, captions): they part no columns into sections above and
// below. One over the middle of three columns, reaching into those each
// side, reads with its middle column; one over a gutter belongs to neither
// column and is placed as the page drew it among the columns' paragraphs.
// A framed box set in one column, the column's text running on above and
// under it at the frame's full width (a sidebar), reads after the column's
// paragraphs under it.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/ruling.h"

namespace paglex::extractor {

// Lines of a column standing within this many of their font sizes above or
// under a block over its gutter show the column's width there (the lines
// right before and after those shortened beside it). Pinned from below:
// 0.8 fails BlockOrder.ABlockOverTheGutterOfTwoColumnsPartsNeither (the
// boxed sidebar's nearest full line stands 0.8 to 1 over it), 0.4 its
// quotes too and probes1 a4's quote over a newspaper's gutter (0.998 to
// 0.822 against its source). From above: 7 takes lines six font sizes off,
// a table's cells as narrow as those beside the block, for a column's width
// (PullQuotes.ABlockOverTheGutterOfTwoColumnsStandsInBoth); the corpus
// was read at 4. The same reach finds a column's lines right above and
// under a framed box set in it (`findColumnFloats`): probes1 a5's box stands
// about 1.4 font sizes under the line above it and 0.8 over the one under
// it (below 1.4 it reads inside its column again, 0.929 against its source
// from 1.000); no corpus page changes at 4.
inline constexpr double kColumnWidthNear = 4;

// The x extent of the column `p` is a pull quote in: between a gutter each
// side that `p` reaches over, each running on above and below `p`, the
// columns beside holding lines level with `p` that stop short of it. Each
// such pair of gutters takes one of `budget` (kMaxPullQuoteCandidates a
// page) before the columns are looked at; with none left, none is one.
std::optional<std::pair<double, double>> pullQuoteColumn(const textPara& p, const paraList& paras,
                                                         const columnGutters& gutters, std::size_t& budget);

// The heights of the columns `p` stands over a gutter of (from the lowest
// bottom to the highest top of the gutter's pieces above and below it),
// or none: `p` reaches over the gutter's white, the gutter runs on at its
// place above and below it, and each column holds lines level with `p`
// that stop short of it and, within kColumnWidthNear of it, lines that
// reach past its edge (the column's lines shortened beside it). Each
// gutter weighed takes one of `budget`, shared with `pullQuoteColumn`.
std::optional<std::pair<double, double>> overGutterColumns(const textPara& p, const paraList& paras,
                                                           const columnGutters& gutters, std::size_t& budget);

// A framed box set in a column: the frame's sides and bottom, and how far
// down the column under it runs (the top of the first paragraph under it
// reaching past its sides, -inf for none).
struct columnFloat {
  double left, right, bottom, columnLow;
};

// The frame each paragraph stands inside, for those inside a frame (two
// drawn vertical rules of one height side by side, a drawn rectangle's
// sides) set in the column beside a gutter (a side in its white), the
// column across the gutter holding a line as wide as the box's widest,
// whose column holds, within kColumnWidthNear of the frame above and under
// it, lines as wide as the frame (flush with its left side, none wider),
// the text running on across it (the word under it, in the font of the
// line above, would not fit on that line; that line ends no sentence): a
// sidebar floated into a paragraph, no margin note beside a page's text,
// no equation or listing in the flow. Empty where there is none. Each
// frame weighed takes one of kMaxPullQuoteCandidates a page and costs a
// pass over the lines; frames beside no gutter cost a look at the gutters
// only. n log n in the rules.
std::vector<std::optional<columnFloat>> findColumnFloats(const paraList& paras, const columnGutters& gutters,
                                                         const rulingList& rulings);

// Does q stand in the column under the framed box `f`, above where the
// column ends? Then q reads before the box.
bool underColumnFloat(const columnFloat& f, const textPara& q);

}  // namespace paglex::extractor
