// Blocks side by side that start level, pair after pair: a text beside its
// translation, each paragraph of one side level with its counterpart's,
// the next pair starting under the longer of the two. Read pair by pair,
// each block whole, the left first.
#pragma once

#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"

namespace paglex::extractor {

// The regions of paired blocks. A band runs down the rows, each within a
// line step of the one over it, that leave free some of the white wider
// than a cell gap of its first row. On each side a line stands in from the
// side's flush edge to start a block; a region needs kMinRegionRows such
// starts level on both sides, no side a number alone on a row (line
// numbers beside code), some row holding one side alone (copies of one
// text run level all down), and prose on each side (a line going on
// mid-sentence, half the blocks wrapped). Its rows are the pairs. `steps`
// counts the words and rows looked at, at most kMaxPairedBlockStepsPerWord
// a word of the page.
std::vector<rowRegion> votePairedBlocks(const pageRows& rows, std::size_t* steps = nullptr);

}  // namespace paglex::extractor
