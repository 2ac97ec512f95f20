// One finder of the page's row regions from the votes on them.
#include "paglex/extractor/layout/row_region_finder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/debug.h"
#include "paglex/extractor/layout/rows/drawn_cells.h"
#include "paglex/extractor/layout/rows/row_ends.h"
#include "paglex/extractor/layout/rows/stacked_blocks.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/paired_blocks.h"
#include "paglex/extractor/layout/shared_rows.h"
#include "paglex/extractor/layout/touching_cells.h"

namespace paglex::extractor {
namespace {

// The page's rows the band from `top` down to `bottom` meets, as
// [first, end); an empty range where it meets none.
std::pair<std::size_t, std::size_t> rowsInBand(const pageRows& rows, double top, double bottom) {
  std::size_t first = rows.rows.size(), end = 0;
  for (std::size_t k = 0; k < rows.rows.size(); ++k) {
    const pageRow& r = rows.rows[k];
    if (r.bottom > top || r.top < bottom) continue;
    first = std::min(first, k);
    end = k + 1;
  }
  return first < end ? std::pair(first, end) : std::pair(std::size_t{0}, std::size_t{0});
}

// Sets each region's page rows to those its words stand on, the words
// [firstDrawn, endDrawn) of `drawn`. Linear in the words.
void setRowsOfWords(const pageRows& rows, std::span<textWord* const> drawn, std::vector<rowRegion>& regions) {
  for (rowRegion& r : regions) {
    std::tie(r.firstRow, r.endRow) = std::pair(rows.rows.size(), std::size_t{0});
    for (std::size_t k = r.firstDrawn; k < std::min(r.endDrawn, drawn.size()); ++k) {
      const std::size_t row = drawn[k]->pageRow;
      if (row >= rows.rows.size()) continue;  // a lead-in in a gutter is in no row
      r.firstRow = std::min(r.firstRow, row);
      r.endRow = std::max(r.endRow, row + 1);
    }
    if (r.endRow <= r.firstRow) r.firstRow = r.endRow = 0;
  }
}

const char* nameOf(regionMode mode) {
  return mode == regionMode::acrossRows ? "across its rows" : "down its blocks";
}

// "row region: page rows 4-9, 5 rows × 3 strips, read across its rows,
// voted by shared rows, drawn cells (walls: 12 across, 1 down)"; a region
// read down names the gutters between its blocks instead.
void noteRegion(const rowRegion& r) {
  std::string votes;
  for (regionVote v : r.votes) votes += (votes.empty() ? "" : ", ") + std::string(nameOf(v));
  const std::string band =
      r.endRow > r.firstRow ? std::to_string(r.firstRow) + "-" + std::to_string(r.endRow - 1) : std::string("none");
  const std::string walls = r.mode == regionMode::downBlocks
                                ? "gutters: " + std::to_string(r.strips.size() - 1)
                                : "walls: " + std::to_string(r.rowWalls.size()) + " across, " +
                                      std::to_string(r.columnWalls.size()) + " down";
  layoutNote("row region: page rows " + band + ", " + std::to_string(r.rowCount()) + " rows x " +
             std::to_string(r.strips.size()) + " strips, read " + nameOf(r.mode) + ", voted by " + votes + " (" +
             walls + ")");
}

}  // namespace

std::vector<rowRegion> findRowRegions(const pageRows& rows, pageDrawing& drawing, const drawnLines* drawn,
                                      const drawnJumps* jumps, const columnGutters* gutters,
                                      const sortedRulings* verticals) {
  std::vector<rowRegion> regions = voteSharedRows(rows, nullptr, gutters);
  for (rowRegion& cells : voteTouchingCells(rows)) regions.push_back(std::move(cells));
  for (rowRegion& pairs : votePairedBlocks(rows)) regions.push_back(std::move(pairs));
  if (drawn != nullptr) {
    for (rowRegion& sheet : voteDrawnCells(drawing.words, *drawn)) {
      std::tie(sheet.firstRow, sheet.endRow) = rowsInBand(rows, sheet.top, sheet.bottom);
      drawing.cellRowWalls.insert(drawing.cellRowWalls.end(), sheet.rowWalls.begin(), sheet.rowWalls.end());
      regions.push_back(std::move(sheet));
    }
  }
  const std::size_t walled = regions.size();
  for (rowRegion& labels : voteLabelsBesideValues(rows, gutters)) {
    const bool shares = std::any_of(regions.begin(), regions.begin() + static_cast<std::ptrdiff_t>(walled),
                                    [&](const rowRegion& r) { return r.firstRow < labels.endRow && labels.firstRow < r.endRow; });
    if (!shares) regions.push_back(std::move(labels));
  }
  // Regions sharing a page row are one; blocks of labels side by side
  // (a page's two columns) stay each a paragraph of its own.
  std::stable_sort(regions.begin(), regions.end(),
                   [](const rowRegion& a, const rowRegion& b) { return a.firstRow < b.firstRow; });
  std::vector<rowRegion> out;
  for (rowRegion& r : regions) {
    if (!out.empty() && r.firstRow < out.back().endRow && r.words.empty() && out.back().words.empty()) {
      out.back().absorb(r);
    } else {
      out.push_back(std::move(r));
    }
  }
  // Blocks read down stand apart from the regions read across.
  if (jumps != nullptr) {
    std::vector<rowRegion> blocks = voteStackedBlocks(drawing.words, *jumps);
    setRowsOfWords(rows, drawing.words, blocks);
    for (rowRegion& r : blocks) out.push_back(std::move(r));
    std::stable_sort(out.begin(), out.end(),
                     [](const rowRegion& a, const rowRegion& b) { return a.firstRow < b.firstRow; });
  }
  // A row whose end reads with its start is a region of its own where no
  // other vote holds it.
  std::vector<rowRegion> ends = voteRowEnds(rows, gutters, verticals);
  std::vector<int> held(rows.rows.size() + 1, 0);  // regions starting less those ending at each row
  for (const rowRegion& r : out) {
    if (r.firstRow >= r.endRow || r.endRow > rows.rows.size()) continue;
    ++held[r.firstRow];
    --held[r.endRow];
  }
  for (std::size_t k = 1; k < held.size(); ++k) held[k] += held[k - 1];
  std::erase_if(ends, [&](const rowRegion& e) { return held[e.firstRow] > 0; });
  if (!ends.empty()) {
    for (rowRegion& r : ends) out.push_back(std::move(r));
    std::stable_sort(out.begin(), out.end(),
                     [](const rowRegion& a, const rowRegion& b) { return a.firstRow < b.firstRow; });
  }
  if (common::DebugEnabled()) {
    for (const rowRegion& r : out) noteRegion(r);
  }
  return out;
}

}  // namespace paglex::extractor
