// Blocks standing over columns whose lines stop short of them (pull quotes,
// sidebar boxes, captions): they part no columns into sections above and
// below. One over the middle of three columns, reaching into those each
// side, reads with its middle column; one over a gutter belongs to neither
// column and is placed as the page drew it among the columns' paragraphs.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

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
// was read at 4.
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

}  // namespace paglex::extractor
