// One finder of the page's row regions from the votes on them.
#include "paglex/extractor/layout/row_region_finder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/debug.h"
#include "paglex/extractor/layout/drawing/drawn_cells.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/shared_rows.h"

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

const char* nameOf(regionMode mode) {
  return mode == regionMode::acrossRows ? "across its rows" : "down its blocks";
}

// "row region: page rows 4-9, 5 rows × 3 strips, read across its rows,
// voted by shared rows, drawn cells (walls: 12 across, 1 down)".
void noteRegion(const rowRegion& r) {
  std::string votes;
  for (regionVote v : r.votes) votes += (votes.empty() ? "" : ", ") + std::string(nameOf(v));
  const std::string band =
      r.endRow > r.firstRow ? std::to_string(r.firstRow) + "-" + std::to_string(r.endRow - 1) : std::string("none");
  layoutNote("row region: page rows " + band + ", " +
             std::to_string(r.rowCount()) + " rows x " + std::to_string(r.strips.size()) + " strips, read " +
             nameOf(r.mode) + ", voted by " + votes + " (walls: " + std::to_string(r.rowWalls.size()) + " across, " +
             std::to_string(r.columnWalls.size()) + " down)");
}

}  // namespace

std::vector<rowRegion> findRowRegions(const pageRows& rows, pageDrawing& drawing, const drawnLines* drawn,
                                      const columnGutters* gutters) {
  std::vector<rowRegion> regions = voteSharedRows(rows);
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
  if (common::DebugEnabled()) {
    for (const rowRegion& r : out) noteRegion(r);
  }
  return out;
}

}  // namespace paglex::extractor
