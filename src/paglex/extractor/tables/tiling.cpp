// Crossings, grids and tilings of a page's rulings.
#include "paglex/extractor/tables/tiling.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/limits.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/union_find.h"

namespace paglex::extractor {
namespace {

// Share of rulings that may stand alone in their extent for a direction to
// count as aligned. Pinned both ways: 0.375 and 0.9 fail Tilings.Alignment.
constexpr double kMaxUnalignedShare = 0.75;

// The result is wrapped in its own shared record because a rulingList holds pointers, so the lists
// augmentGrid returns keep the added ruling alive.
rulingPtr addedRuling(rulingKind kind, double primary, double secMin, double secMax) {
  return std::make_shared<ruling>(augmentRuling(kind, primary, secMin, secMax));
}

}  // namespace

// A side without a border sets no limit, so a box may run out through it by any distance. With a
// left border at x 100 a box starting at 98.5 still passes and one at 98.4 does not; without that
// border both pass.
bool gridTile::contains(const model::PdfRectangle& box) const {
  return hasThreeBorders() && !(left && box.Llx < Llx - kTileSlack) && !(right && box.Urx > Urx + kTileSlack) &&
         !(bottom && box.Lly < Lly - kTileSlack) && !(top && box.Ury > Ury + kTileSlack);
}

// The sets are indexed by position in the list passed in, so callers must read them against that
// same list in the same order. A ruling of neither kind keeps its slot, with an empty set.
std::optional<std::vector<std::vector<int>>> intersections(const rulingList& rulings) {
  std::vector<int> verts, horzs;
  for (std::size_t i = 0; i < rulings.size(); ++i) {
    if (rulings[i]->kind == rulingKind::vertical) {
      verts.push_back(static_cast<int>(i));
    } else if (rulings[i]->kind == rulingKind::horizontal) {
      horzs.push_back(static_cast<int>(i));
    }
  }
  // Three rulings each way close a tile. Pinned: 2 fails Tilings.Crossings, 4
  // Tilings.SyntheticGrids.
  if (verts.size() < 3 || horzs.size() < 3) return std::nullopt;
  // Checked before the loops below, which test every vertical against every horizontal and so grow
  // with the product of the two counts.
  if (verts.size() + horzs.size() > common::limits::kMaxGridRulings) {
    layoutNote("intersections: too many rulings");
    return std::nullopt;
  }
  std::vector<std::vector<int>> crossings(rulings.size());
  for (int v : verts) {
    for (int h : horzs) {
      if (rulings[static_cast<std::size_t>(v)]->intersects(*rulings[static_cast<std::size_t>(h)])) {
        crossings[static_cast<std::size_t>(v)].push_back(h);
        crossings[static_cast<std::size_t>(h)].push_back(v);
      }
    }
  }
  // A horizontal met its verticals in vertical order; sort for ascending sets.
  for (auto& set : crossings) std::sort(set.begin(), set.end());
  return crossings;
}

// Joins each ruling with those it crosses and labels it with the root of its set. With 0 and 1
// both crossing 2, and 3 crossing nothing, rulings 0 to 2 share one id and have size 3, while 3
// has its own id and size 0.
connectionSets connections(const std::vector<std::vector<int>>& crossings) {
  const std::size_t n = crossings.size();
  unionFind linked(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (int j : crossings[i]) linked.join(i, static_cast<std::size_t>(j));
  }
  connectionSets sets;
  sets.component.resize(n);
  sets.size.assign(n, 0);
  std::vector<int> count(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    sets.component[i] = static_cast<int>(linked.root(i));
    ++count[static_cast<std::size_t>(sets.component[i])];
  }
  // A lone ruling has a count of 1 in its own component. Its size stays 0, which is how toGrids
  // tells it from the rulings to keep.
  for (std::size_t i = 0; i < n; ++i) {
    if (!crossings[i].empty()) sets.size[i] = count[static_cast<std::size_t>(sets.component[i])];
  }
  return sets;
}

std::vector<rulingList> toGrids(const rulingList& rulings) {
  std::vector<rulingList> grids;
  auto crossings = intersections(rulings);
  if (!crossings) return grids;
  const connectionSets sets = connections(*crossings);

  // Rulings that cross something, largest components first, then in
  // reading order.
  std::vector<int> order;
  for (std::size_t i = 0; i < rulings.size(); ++i) {
    if (sets.size[i] > 0) order.push_back(static_cast<int>(i));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    int sa = sets.size[static_cast<std::size_t>(a)], sb = sets.size[static_cast<std::size_t>(b)];
    if (sa != sb) return sa > sb;
    return rulings.comp(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
  });

  // One group per component, in order of its first ruling: largest first,
  // as a group holds its whole component.
  std::vector<std::vector<int>> groups;
  // Indexed by component id, which is itself a ruling index, so one slot per ruling is enough; -1
  // marks a component with no group yet.
  std::vector<int> groupOf(rulings.size(), -1);
  for (int i : order) {
    int c = sets.component[static_cast<std::size_t>(i)];
    int& g = groupOf[static_cast<std::size_t>(c)];
    if (g < 0) {
      g = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    groups[static_cast<std::size_t>(g)].push_back(i);
  }

  for (std::vector<int>& g : groups) {
    std::stable_sort(g.begin(), g.end(), [&](int a, int b) {
      return rulings.comp(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    });
    rulingList members;
    members.reserve(g.size());
    for (int i : g) members.push_back(rulings[static_cast<std::size_t>(i)]);
    // The outline is closed and judged before snapping, and a group that is no grid is dropped
    // without affecting the others.
    if (auto grid = isActualGrid(members)) grids.push_back(grid->snapToGroups());
  }
  return grids;
}

// The counts are taken after augmentGrid, so an added edge can supply a missing ruling. Verticals
// at 100 and 200 with horizontals running from 50 to 200 gain a vertical at 50 and reach three.
std::optional<rulingList> isActualGrid(const rulingList& rulings) {
  auto [verts, horzs] = augmentGrid(rulings);
  // Pinned from above: 4 fails Tilings.SyntheticGrids; 2 fails no test.
  if (verts.size() < 3 || horzs.size() < 3 || !aligned(verts) || !aligned(horzs)) return std::nullopt;
  verts.insert(verts.end(), horzs.begin(), horzs.end());
  return verts;
}

// Groups rulings by extent and measures how many share theirs with no other. One pair and six
// loners give 6/8 = 0.75, which passes; one pair and seven loners give 7/9, about 0.78, which
// fails, as do rulings that all differ.
bool aligned(const rulingList& rulings) {
  if (rulings.size() < 2) return false;
  struct group {
    const ruling* representative;
    int joiners;
  };
  std::vector<group> groups{{rulings.front().get(), 0}};
  for (std::size_t i = 1; i < rulings.size(); ++i) {
    const ruling& r = *rulings[i];
    // Each ruling is compared with the first of a group, not the latest to join, so a group's
    // extents can't drift away step by step.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const group& g) {
      return std::fabs(g.representative->secMin - r.secMin) <= kRulingTolerance &&
             std::fabs(g.representative->secMax - r.secMax) <= kRulingTolerance;
    });
    if (it != groups.end()) {
      ++it->joiners;
    } else {
      groups.push_back(group{&r, 0});
    }
  }
  auto alone = std::count_if(groups.begin(), groups.end(), [](const group& g) { return g.joiners == 0; });
  return static_cast<double>(alone) / static_cast<double>(rulings.size()) <= kMaxUnalignedShare;
}

// Where one direction reaches out past the outermost ruling of the other, a ruling is added at
// that reach. Verticals from x 100 to 300 under horizontals from 50 to 300 gain one at 50 and none
// on the right. Both boxes are taken before anything is added, so one added edge does not
// influence the test for the next.
std::pair<rulingList, rulingList> augmentGrid(const rulingList& rulings) {
  auto [verts, horzs] = rulings.vertsHorzs();
  if (verts.empty() || horzs.empty()) return {verts, horzs};
  const model::PdfRectangle vb = verts.bbox();
  const model::PdfRectangle hb = horzs.bbox();
  if (hb.Llx < vb.Llx - kRulingTolerance) {
    verts.insert(verts.begin(), addedRuling(rulingKind::vertical, hb.Llx, vb.Lly, vb.Ury));
  }
  if (hb.Urx > vb.Urx + kRulingTolerance) verts.push_back(addedRuling(rulingKind::vertical, hb.Urx, vb.Lly, vb.Ury));
  if (vb.Lly < hb.Lly - kRulingTolerance) {
    horzs.insert(horzs.begin(), addedRuling(rulingKind::horizontal, vb.Lly, hb.Llx, hb.Urx));
  }
  if (vb.Ury > hb.Ury + kRulingTolerance) {
    horzs.push_back(addedRuling(rulingKind::horizontal, vb.Ury, hb.Llx, hb.Urx));
  }
  return {verts, horzs};
}

// A border counts only when its ruling covers the whole side, within tolerance. The lookup that
// supplies the rulings tests a single point, so a ruling that passes the corner but stops halfway
// is turned down here. A null ruling means no border.
gridTile makeGridTile(const model::PdfRectangle& box, const ruling* left, const ruling* right, const ruling* bottom,
                      const ruling* top) {
  auto coversY = [&](const ruling* r) {
    return r != nullptr && box.Lly >= r->secMin - kRulingTolerance && box.Ury <= r->secMax + kRulingTolerance;
  };
  auto coversX = [&](const ruling* r) {
    return r != nullptr && box.Llx >= r->secMin - kRulingTolerance && box.Urx <= r->secMax + kRulingTolerance;
  };
  gridTile t;
  static_cast<model::PdfRectangle&>(t) = box;
  t.left = coversY(left);
  t.right = coversY(right);
  t.bottom = coversX(bottom);
  t.top = coversX(top);
  return t;
}

// Keeps a reference to the list but copies the primaries, so the list must outlive the lookup and
// must not be reordered or moved while it is in use.
primSecLookup::primSecLookup(const rulingList& rulings) : rulings_(rulings) {
  byPrimary_.reserve(rulings.size());
  for (std::size_t i = 0; i < rulings.size(); ++i) byPrimary_.emplace_back(rulings[i]->primary, i);
  std::stable_sort(byPrimary_.begin(), byPrimary_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

const ruling* primSecLookup::find(double p, double s) const {
  // A window a little wider than the tolerance, then the exact test.
  const double slack = 2 * kEqualPositionTolerance + std::fabs(p) * 1e-12;
  auto it = std::lower_bound(byPrimary_.begin(), byPrimary_.end(), p - slack,
                             [](const auto& e, double v) { return e.first < v; });
  const ruling* best = nullptr;
  std::size_t bestIndex = 0;
  // The walk goes by primary, yet the lowest list index must win: if index 4 matches first and
  // index 1 later, 1 replaces it, as a scan from the front of the list would have chosen.
  for (; it != byPrimary_.end() && it->first <= p + slack; ++it) {
    const ruling& r = *rulings_[it->second];
    if (std::fabs(r.primary - p) <= kEqualPositionTolerance && r.secMin - kRulingTolerance <= s &&
        s <= r.secMax + kRulingTolerance && (best == nullptr || it->second < bestIndex)) {
      best = &r;
      bestIndex = it->second;
    }
  }
  return best;
}

// Sorts the caller's grid in place, then cuts it into one raw tile per pair of neighbouring
// positions. These are merged first along the rows, then down the columns. Both position lists
// must ascend, since their ends become the tiling's box.
gridTiling asTiling(rulingList& grid) {
  grid.sortStrict();
  auto [verts, horzs] = grid.vertsHorzs();
  const std::vector<double> xs = verts.primaries();
  const std::vector<double> ys = horzs.primaries();
  gridTiling tiling;
  if (xs.size() < 2 || ys.size() < 2) return tiling;
  static_cast<model::PdfRectangle&>(tiling) = model::PdfRectangle{xs.front(), ys.front(), xs.back(), ys.back()};

  const primSecLookup vLookup(verts), hLookup(horzs);
  const std::size_t rows = ys.size() - 1, cols = xs.size() - 1;

  // Along each row, a tile with a left border absorbs the tiles to its
  // right until one has a right border.
  std::vector<tileRow> merged(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    std::vector<gridTile> raw(cols);
    for (std::size_t j = 0; j < cols; ++j) {
      // All four borders are looked up from the tile's lower or left end. A tile's right border
      // and its neighbour's left border come from the same probe, so they always agree.
      raw[j] = makeGridTile(model::PdfRectangle{xs[j], ys[i], xs[j + 1], ys[i + 1]}, vLookup.find(xs[j], ys[i]),
                            vLookup.find(xs[j + 1], ys[i]), hLookup.find(ys[i], xs[j]), hLookup.find(ys[i + 1], xs[j]));
    }
    for (std::size_t j = 0; j < cols;) {
      // Only tiles before the row's first left border are skipped here, because a merge that stops
      // at a right border leaves a next tile with a left one.
      if (!raw[j].left) {
        ++j;
        continue;
      }
      gridTile t = raw[j];
      std::size_t k = j + 1;
      // With positions 0, 100, 200 and 300 and no border at 100, the first tile grows to 200 and
      // the scan resumes at the third. A rule over any part of the span counts for the merged top
      // or bottom. If no right border turns up, the tile stays open and is not kept.
      for (; !t.right && k < cols; ++k) {
        t.Urx = raw[k].Urx;
        t.top = t.top || raw[k].top;
        t.bottom = t.bottom || raw[k].bottom;
        t.right = raw[k].right;
      }
      merged[i][t.Llx] = t;
      j = k;
    }
  }

  // Down the columns, a tile without a bottom border absorbs the one below
  // of the same width. Only closed tiles are kept.
  std::vector<std::set<double>> absorbed(rows);
  // Creates an entry even for a row that ends up with no tiles, so the row still appears in ys.
  for (std::size_t i = 0; i < rows; ++i) tiling.tiles[ys[i]];
  // Runs from the top row down, so a tile is marked as absorbed before its own row is reached.
  for (std::size_t i = rows; i-- > 0;) {
    for (const auto& [x, start] : merged[i]) {
      if (absorbed[i].count(x) != 0) continue;
      gridTile t = start;
      for (std::size_t r = i; !t.bottom && r > 0; --r) {
        auto below = merged[r - 1].find(t.Llx);
        // Exact comparison works because both edges were copied from the same xs.
        if (below == merged[r - 1].end() || below->second.Urx != t.Urx) break;
        t.Lly = below->second.Lly;
        t.bottom = below->second.bottom;
        absorbed[r - 1].insert(x);
      }
      // A tile starting in the lowest row counts as closed below even without a ruling along its
      // foot.
      if (i == 0) t.bottom = true;
      // The key is the lower y of the row where the tile starts, not its own Lly. A tile from the
      // row at 40 that grew down to 20 is still filed under 40.
      if (t.top && t.left && t.bottom && t.right) tiling.tiles[ys[i]][t.Llx] = t;
    }
  }
  tiling.xs = tileColumnXs(tiling.tiles);
  tiling.ys = tileRowYs(tiling.tiles);
  return tiling;
}

// One tiling is returned per grid, in toGrids' order, even if it has no tiles.
std::pair<rulingList, std::vector<gridTiling>> toTilings(rulingList& rulings) {
  std::pair<rulingList, std::vector<gridTiling>> out;
  if (rulings.empty()) return out;
  out.first = rulings.tidied();
  for (rulingList& grid : toGrids(out.first)) out.second.push_back(asTiling(grid));
  return out;
}

// The set merges columns shared between rows: rows starting at {0, 100} and {0, 50} give 0, 50,
// 100. The right edge of the last column is not included.
std::vector<double> tileColumnXs(const tileMap& tiles) {
  std::set<double> xs;
  for (const auto& [y, row] : tiles) {
    for (const auto& [x, tile] : row) xs.insert(x);
  }
  return std::vector<double>(xs.begin(), xs.end());
}

// The map ascends by y and PDF y grows upwards, so walking it backwards gives the top row first.
std::vector<double> tileRowYs(const tileMap& tiles) {
  std::vector<double> ys;
  ys.reserve(tiles.size());
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) ys.push_back(it->first);
  return ys;
}

// The row's map is already ordered by left x, so no sort is needed.
std::vector<double> rowTileXs(const tileRow& row) {
  std::vector<double> xs;
  xs.reserve(row.size());
  for (const auto& [x, tile] : row) xs.push_back(x);
  return xs;
}

}  // namespace paglex::extractor
