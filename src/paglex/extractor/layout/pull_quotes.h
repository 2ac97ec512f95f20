// Blocks standing over columns whose lines stop short of them (pull quotes,
// sidebar boxes, captions) part no columns into sections above and below:
// one over the middle of three columns reads with it, one over a gutter is
// placed as the page drew it. A framed box set in one column, the column's
// text running on round it (a sidebar), reads after the column's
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

// The x extent of the column `p` is a pull quote in: between two gutters
// `p` reaches over, running on above and below it, the columns beside
// stopping short of it. Each pair weighed takes one of `budget`.
std::optional<std::pair<double, double>> pullQuoteColumn(const textPara& p, const paraList& paras,
                                                         const columnGutters& gutters, std::size_t& budget);

// The heights of the columns `p` stands over a gutter of, or none: the
// gutter runs on above and below `p`, and each column's lines stop short
// of `p` beside it but reach past its edge within kColumnWidthNear of it.
// Each gutter weighed takes one of `budget`, shared with `pullQuoteColumn`.
std::optional<std::pair<double, double>> overGutterColumns(const textPara& p, const paraList& paras,
                                                           const columnGutters& gutters, std::size_t& budget);

// A framed box set in a column: the frame's sides and bottom, and how far
// down the column under it runs (the top of the first paragraph under it
// reaching past its sides, -inf for none).
struct columnFloat {
  double left, right, bottom, columnLow;
};

// The frame each paragraph stands inside, for those inside a frame (two
// vertical rules of one height side by side) set in the column beside a
// gutter, the column's text running on across it at its full width: a
// sidebar floated into a paragraph, no margin note, equation or listing.
// Empty where there is none. Each frame weighed takes one of
// kMaxPullQuoteCandidates a page and a pass over the lines.
std::vector<std::optional<columnFloat>> findColumnFloats(const paraList& paras, const columnGutters& gutters,
                                                         const rulingList& rulings);

// Does q stand in the column under the framed box `f`, above where the
// column ends? Then q reads before the box.
bool underColumnFloat(const columnFloat& f, const textPara& q);

}  // namespace paglex::extractor
