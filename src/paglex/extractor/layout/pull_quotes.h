// Pull quotes: a block set over the middle of three columns that reaches
// into the columns on each side, whose lines beside it stop short of it.
// It reads with the column it stands in the middle of, and does not part
// the columns it overlaps into sections above and below it.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

// The x extent of the column that `p` is a pull quote in the middle of:
// from the right edge of a gutter left of it to the left edge of one right
// of it, where `p` reaches over both gutters, each gutter runs on (found
// again at the same place) above and below `p`, and the columns on each
// side hold lines level with `p` that stop short of it. None otherwise.
// Each pair of gutters with runs around it that `p` reaches over takes one
// of `budget` (kMaxPullQuoteCandidates a page) before the
// columns beside are looked at; with none left, none is a pull quote.
std::optional<std::pair<double, double>> pullQuoteColumn(const textPara& p, const paraList& paras,
                                                         const columnGutters& gutters, std::size_t& budget);

}  // namespace paglex::extractor
