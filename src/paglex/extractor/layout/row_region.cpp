// A row region's cells, strips and votes.
#include "paglex/extractor/layout/row_region.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace paglex::extractor {

// Builds the grid of a row region: cells gathered by row, strips taken from their extents across,
// and two regions joined into one. addToCell looks back only over the cells at the end of the list
// that carry the same row, so a row's cells must be added together. stripsFromCells then derives
// the strips, and placeCellsInStrips gives each cell a half-open range of them and sorts the cells
// by row. rowCount reads the last cell's row, so absorb needs both regions' cells in row order
// beforehand.
void rowRegion::addToCell(std::size_t row, double Llx, double Lly, double Urx, double Ury) {
  for (auto c = cells.rbegin(); c != cells.rend() && c->row == row; ++c) {
    if (c->Urx < Llx || Urx < c->Llx) continue;
    c->Llx = std::fmin(c->Llx, Llx);
    c->Lly = std::fmin(c->Lly, Lly);
    c->Urx = std::fmax(c->Urx, Urx);
    c->Ury = std::fmax(c->Ury, Ury);
    return;
  }
  cells.push_back(regionCell{row, 0, 0, Llx, Lly, Urx, Ury});
}

namespace {

// The strips left to right, those that overlap made one.
std::vector<regionStrip> merged(std::vector<regionStrip> strips) {
  std::sort(strips.begin(), strips.end(), [](const regionStrip& a, const regionStrip& b) { return a.Llx < b.Llx; });
  std::vector<regionStrip> out;
  for (const regionStrip& s : strips) {
    // Strips that only touch are joined: 10 to 20 and 20 to 30 become 10 to 30, while one starting
    // at 21 stays apart.
    if (out.empty() || s.Llx > out.back().Urx) {
      out.push_back(s);
    } else {
      // A strip may end inside the one before: 0 to 50 followed by 10 to 20 must keep 50.
      out.back().Urx = std::fmax(out.back().Urx, s.Urx);
    }
  }
  return out;
}

}  // namespace

void rowRegion::stripsFromCells() {
  std::vector<regionStrip> extents;
  extents.reserve(cells.size());
  for (const regionCell& c : cells) extents.push_back(regionStrip{c.Llx, c.Urx});
  strips = merged(std::move(extents));
  placeCellsInStrips();
}

void rowRegion::placeCellsInStrips() {
  for (regionCell& c : cells) {
    // Both searches need strips that are disjoint and run left to right. Over strips 0-10, 20-30
    // and 40-50, a cell from 22 to 45 gets the range [1, 3).
    const auto first = std::partition_point(strips.begin(), strips.end(),
                                            [&c](const regionStrip& s) { return s.Urx < c.Llx; });
    const auto end = std::partition_point(first, strips.end(), [&c](const regionStrip& s) { return s.Llx <= c.Urx; });
    c.firstStrip = static_cast<std::size_t>(first - strips.begin());
    c.endStrip = std::max(c.firstStrip, static_cast<std::size_t>(end - strips.begin()));
  }
  // Each row's cells left to right.
  std::stable_sort(cells.begin(), cells.end(), [](const regionCell& a, const regionCell& b) {
    return a.row != b.row ? a.row < b.row : a.Llx < b.Llx;
  });
}

void rowRegion::absorb(const rowRegion& other) {
  firstRow = std::min(firstRow, other.firstRow);
  endRow = std::max(endRow, other.endRow);
  top = std::fmax(top, other.top);
  bottom = std::fmin(bottom, other.bottom);
  fontsize = std::fmax(fontsize, other.fontsize);
  // The two votes' rows, each kept whole, ordered down the page by their tops.
  const std::size_t ownRows = rowCount();
  // The other region's rows follow this one's: with 3 rows here, its row 1 takes slot 4. A row
  // without cells keeps minus infinity and sorts last.
  std::vector<double> rowTops(ownRows + other.rowCount(), -INFINITY);
  for (const regionCell& c : cells) rowTops[c.row] = std::fmax(rowTops[c.row], c.Ury);
  for (const regionCell& c : other.cells) {
    rowTops[ownRows + c.row] = std::fmax(rowTops[ownRows + c.row], c.Ury);
    cells.push_back(c);
    cells.back().row += ownRows;
  }
  std::vector<std::size_t> order(rowTops.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&rowTops](std::size_t a, std::size_t b) { return rowTops[a] > rowTops[b]; });
  std::vector<std::size_t> rank(order.size());
  // Inverts the order: {2, 0, 1} gives ranks {1, 2, 0}, so old row 2 becomes row 0.
  for (std::size_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
  for (regionCell& c : cells) c.row = rank[c.row];
  std::vector<regionStrip> both = strips;
  both.insert(both.end(), other.strips.begin(), other.strips.end());
  // Merging can join strips and shift their places, so every cell's range is found anew below,
  // which also restores the row order.
  strips = merged(std::move(both));
  placeCellsInStrips();
  for (regionVote v : other.votes) {
    if (std::find(votes.begin(), votes.end(), v) == votes.end()) votes.push_back(v);
  }
  rowWalls.insert(rowWalls.end(), other.rowWalls.begin(), other.rowWalls.end());
  columnWalls.insert(columnWalls.end(), other.columnWalls.begin(), other.columnWalls.end());
  words.insert(words.end(), other.words.begin(), other.words.end());
  cellWords.insert(cellWords.end(), other.cellWords.begin(), other.cellWords.end());
}

const char* nameOf(regionVote vote) {
  switch (vote) {
    case regionVote::sharedRows:
      return "shared rows";
    case regionVote::drawnCells:
      return "drawn cells";
    case regionVote::stackedBlocks:
      return "stacked blocks";
    case regionVote::touchingCells:
      return "touching cells";
    case regionVote::pairedBlocks:
      return "paired blocks";
    case regionVote::labelsBesideValues:
      return "labels beside values";
    case regionVote::rowEnd:
      return "a row's end flush right";
  }
  return "?";
}

}  // namespace paglex::extractor
