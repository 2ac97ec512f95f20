// Pull quotes: a block over the middle of three columns reaching into those
// each side, whose lines stop short of it. It reads with its middle column
// and parts no columns it overlaps into sections above and below.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/para.h"

namespace paglex::extractor {

// The x extent of the column `p` is a pull quote in: between a gutter each
// side that `p` reaches over, each running on above and below `p`, the
// columns beside holding lines level with `p` that stop short of it. Each
// such pair of gutters takes one of `budget` (kMaxPullQuoteCandidates a
// page) before the columns are looked at; with none left, none is one.
std::optional<std::pair<double, double>> pullQuoteColumn(const textPara& p, const paraList& paras,
                                                         const columnGutters& gutters, std::size_t& budget);

}  // namespace paglex::extractor
