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

// The regions of paired blocks. A band starts at a row with white wider
// than a cell gap between its words and runs down the rows, each within a
// line step of the one over it, that leave some of that white free; each
// band is weighed once (the white it starts from at most). On each side a line starts a
// block where it stands in from that side's flush edge (small numbers
// before it, line numbers, left out); a region needs every such start on
// one side level with one on the other, at least kMinRegionRows of them,
// each side's lines of a pair running on with no empty row between them,
// no side a number alone on a row (line numbers beside code), some row
// holding one side alone (copies of one text side by side run
// level row for row all down), and on each side a next line going on
// mid-sentence and half the blocks at least wrapped (prose, not code
// indented alike, nor names or marks beside paragraphs). Its rows are the pairs,
// walls over each and under the last. `steps` counts the words and rows
// looked at, at most kMaxPairedBlockStepsPerWord a word of the page.
std::vector<rowRegion> votePairedBlocks(const pageRows& rows, std::size_t* steps = nullptr);

}  // namespace paglex::extractor
