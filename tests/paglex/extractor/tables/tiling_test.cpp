// Grids from crossing rulings and their tilings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "paglex/extractor/ruling_builders.h"
#include "paglex/extractor/tables/tiling.h"

namespace paglex::extractor {
namespace {

using testing::describe;
using testing::H;
using testing::V;

// Verticals at xs over [ys.front(), ys.back()] and horizontals at ys over
// [xs.front(), xs.back()].
rulingList ruledGrid(const std::vector<double>& xs, const std::vector<double>& ys) {
  // Both lists must be non-empty and ascending: front() and back() serve as the low and high ends
  // of the crossing rulings, and on an empty vector they are undefined.
  rulingList list;
  for (double x : xs) list.push_back(V(x, ys.front(), ys.back()));
  for (double y : ys) list.push_back(H(y, xs.front(), xs.back()));
  return list;
}

// "row y: Llx-Urx/Lly-Ury ..." per row, top row first.
std::string describe(const gridTiling& t) {
  std::string s;
  // Each y in t.ys is the lower edge of a row and also its key in t.tiles; at() throws if a listed
  // row has no entry, so a mismatch between the two fails the test.
  for (double y : t.ys) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "row %g:", y);
    s += buf;
    for (const auto& [x, tile] : t.tiles.at(y)) {
      // %g keeps six significant digits, so coordinates that differ only by rounding noise print
      // alike and the strings can be compared exactly.
      std::snprintf(buf, sizeof buf, " %g-%g/%g-%g", tile.Llx, tile.Urx, tile.Lly, tile.Ury);
      s += buf;
    }
    s += "\n";
  }
  return s;
}

TEST(Tilings, SyntheticGrids) {
  struct row {
    const char* name;
    rulingList rulings;
    // An empty list means that no tiling may be found.
    std::vector<std::string> want;  // one description per tiling
  };
  // The expected strings follow from where rulings end. In the second case the vertical at 100
  // spans only y 50 to 100, so nothing parts the lower row and its tile runs from 0 to 200. In the
  // third the horizontals start at -10, left of the first vertical at 0, which adds a column from
  // -10 to 0.
  const std::vector<row> rows = {
      {"2 x 2", ruledGrid({0, 100, 200}, {0, 50, 100}),
       {"row 50: 0-100/50-100 100-200/50-100\nrow 0: 0-100/0-50 100-200/0-50\n"}},
      {"middle vertical stopping half-way merges the cells below",
       {V(0, 0, 100), V(100, 50, 100), V(200, 0, 100), H(0, 0, 200), H(50, 0, 200), H(100, 0, 200)},
       {"row 50: 0-100/50-100 100-200/50-100\nrow 0: 0-200/0-50\n"}},
      {"horizontals 10 past the verticals on the left get an augment vertical",
       {V(0, 0, 100), V(100, 0, 100), V(200, 0, 100), H(0, -10, 200), H(50, -10, 200), H(100, -10, 200)},
       {"row 50: -10-0/50-100 0-100/50-100 100-200/50-100\nrow 0: -10-0/0-50 0-100/0-50 100-200/0-50\n"}},
      {"bottom row without its ruling under one cell keeps that cell",
       {V(0, 0, 100), V(100, 0, 100), V(200, 0, 100), H(0, 0, 100), H(50, 0, 200), H(100, 0, 200)},
       {"row 50: 0-100/50-100 100-200/50-100\nrow 0: 0-100/0-50 100-200/0-50\n"}},
      {"a cell open below over an open bottom cell is dropped",
       {V(0, 0, 100), V(100, 0, 100), V(200, 0, 100), H(0, 0, 100), H(50, 0, 100), H(100, 0, 200)},
       {"row 50: 0-100/50-100\nrow 0: 0-100/0-50\n"}},
      {"2 horizontals and 5 verticals are no grid", ruledGrid({0, 10, 20, 30, 40}, {0, 100}), {}},
      {"rulings that do not cross are no grid",
       {V(0, 0, 10), V(10, 0, 10), V(20, 0, 10), H(50, 0, 20), H(60, 0, 20), H(70, 0, 20)},
       {}},
      {"dashed rules are joined before the search",
       {V(0, 0, 40), V(0, 42, 100), V(100, 0, 100), V(200, 0, 60), V(200, 61, 100), H(0, 0, 99), H(0, 101, 200),
        H(50, 0, 200), H(100, 0, 200)},
       {"row 50: 0-100/50-100 100-200/50-100\nrow 0: 0-100/0-50 100-200/0-50\n"}},
  };
  for (const row& r : rows) {
    // The list holds its rulings by pointer, so a plain copy would share them with the case table;
    // the deep copy keeps the search away from the table's own rulings.
    rulingList in = testing::deepCopy(r.rulings);
    auto [cleaned, tilings] = toTilings(in);
    // This has to stop the test on a mismatch, because the loop below indexes want by the tiling's
    // number.
    ASSERT_EQ(tilings.size(), r.want.size()) << r.name << describe(cleaned);
    for (std::size_t i = 0; i < tilings.size(); ++i) {
      EXPECT_EQ(describe(tilings[i]), r.want[i]) << r.name << describe(cleaned);
    }
  }
  rulingList none;
  auto [cleaned, tilings] = toTilings(none);
  EXPECT_TRUE(cleaned.empty());
  EXPECT_TRUE(tilings.empty());
}

TEST(Tilings, TileFieldsAndBorders) {
  rulingList in = ruledGrid({0, 100, 200}, {0, 50, 100});
  auto [cleaned, tilings] = toTilings(in);
  ASSERT_EQ(tilings.size(), 1u);
  const gridTiling& t = tilings[0];
  EXPECT_EQ(static_cast<const model::PdfRectangle&>(t), (model::PdfRectangle{0, 0, 200, 100}));
  // xs holds left edges and ys lower edges, the top row first, so the outer edges at x 200 and y
  // 100 appear in neither.
  EXPECT_EQ(t.xs, (std::vector<double>{0, 100}));
  EXPECT_EQ(t.ys, (std::vector<double>{50, 0}));
  // The outer key is the tile's lower edge and the inner key its left edge, which makes this the
  // bottom right tile, 100-200 by 0-50.
  const gridTile& tile = t.tiles.at(0).at(100);
  EXPECT_TRUE(tile.top && tile.left && tile.bottom && tile.right);
  // Three verticals and three horizontals come back: cleaning neither joins nor drops one when
  // they lie 50 or more apart.
  EXPECT_EQ(cleaned.size(), 6u);
}

TEST(Tilings, RulingCap) {
  // 300 horizontals and 201 verticals are 501 rulings: no search at all.
  std::vector<double> xs, ys;
  for (int i = 0; i < 201; ++i) xs.push_back(i * 10);
  for (int i = 0; i < 300; ++i) ys.push_back(i * 10);
  rulingList over = ruledGrid(xs, ys);
  EXPECT_FALSE(intersections(over).has_value());
  EXPECT_TRUE(toTilings(over).second.empty());
  // One vertical fewer makes 200 + 300 = 500 rulings, which is still searched, so the cap is
  // inclusive. The grid is built anew because the horizontals end at xs.back().
  xs.pop_back();
  rulingList at = ruledGrid(xs, ys);
  auto [cleaned, tilings] = toTilings(at);
  ASSERT_EQ(tilings.size(), 1u);
  // 200 verticals bound 199 columns, and 300 horizontals bound 299 rows.
  EXPECT_EQ(tilings[0].xs.size(), 199u);
  EXPECT_EQ(tilings[0].ys.size(), 299u);
  std::size_t tiles = 0;
  for (const auto& [y, row] : tilings[0].tiles) tiles += row.size();
  EXPECT_EQ(tiles, 199u * 299u);
}

TEST(Tilings, Crossings) {
  // The ends of a crossing are inclusive at plus or minus 2.
  EXPECT_TRUE(V(100, 0, 50)->intersects(*H(52, 102, 200)));
  EXPECT_TRUE(H(-2, 102, 200)->intersects(*V(100, 0, 50)));
  // From here one direction at a time is just out of reach while the other is well inside, so each
  // limit is tested alone.
  EXPECT_FALSE(V(100, 0, 50)->intersects(*H(52.01, 0, 200)));
  EXPECT_FALSE(V(100, 0, 50)->intersects(*H(10, 102.01, 200)));
  // Parallel rulings do not cross, even when they coincide.
  EXPECT_FALSE(V(100, 0, 50)->intersects(*V(100, 0, 50)));
  // Fewer than 3 of a kind: no map.
  EXPECT_FALSE(intersections(rulingList{V(0, 0, 9), V(5, 0, 9), H(5, 0, 9), H(6, 0, 9), H(7, 0, 9)}).has_value());
}

TEST(Tilings, Alignment) {
  // Groups by extent within 2; at most 3 in 4 rulings may stand alone.
  EXPECT_FALSE(aligned(rulingList{V(0, 0, 10)}));
  // The extents differ by exactly 2 at both ends, which still counts as the same group.
  EXPECT_TRUE(aligned(rulingList{V(0, 0, 10), V(5, 2, 12)}));   // one group with a joiner
  EXPECT_FALSE(aligned(rulingList{V(0, 0, 10), V(5, 3, 12)}));  // two lone groups: 2/2
  EXPECT_TRUE(aligned(rulingList{V(0, 0, 10), V(1, 0, 10), V(2, 50, 60), V(3, 70, 80)}));  // 2 of 4 alone
  EXPECT_FALSE(aligned(rulingList{V(0, 0, 10), V(1, 20, 30), V(2, 50, 60), V(3, 70, 80)}));  // 4 of 4
  // 6 of 8 alone is still aligned.
  rulingList eight{V(0, 0, 10), V(1, 0, 10)};
  // These extents start 20 apart, from 20-30 up to 120-130, so each ruling forms a group of its
  // own; only the first two share one.
  for (int i = 1; i <= 6; ++i) eight.push_back(V(i + 1, i * 20, i * 20 + 10));
  EXPECT_TRUE(aligned(eight));
  // Now 7 of 9 stand alone, about 0.78 and over the limit, where 6 of 8 was exactly 0.75.
  eight.push_back(V(9, 500, 510));
  EXPECT_FALSE(aligned(eight));
}

TEST(Tilings, AugmentOnAllSides) {
  // The horizontals run from -15 to 130, past the outer verticals at 0 and 100, and the verticals
  // reach from -20 to 120, past the horizontals at 10 and 50. Each side therefore gains one
  // ruling: 3 + 2 verticals and 2 + 2 horizontals.
  rulingList grid{V(0, 0, 100), V(50, 0, 100), V(100, -20, 120), H(10, -15, 130), H(50, -15, 130)};
  auto [verts, horzs] = augmentGrid(grid);
  ASSERT_EQ(verts.size(), 5u);
  EXPECT_EQ(verts.front()->primary, -15);
  EXPECT_EQ(verts.front()->mark, markKind::augment);
  EXPECT_FALSE(verts.front()->color.present());
  // The added vertical takes the lowest end found among the verticals, here that of the one at
  // 100, not the 0 of its neighbour.
  EXPECT_EQ(verts.front()->secMin, -20);
  EXPECT_EQ(verts.back()->primary, 130);
  ASSERT_EQ(horzs.size(), 4u);
  EXPECT_EQ(horzs.front()->primary, -20);
  EXPECT_EQ(horzs.front()->secMin, -15);
  EXPECT_EQ(horzs.back()->primary, 120);
}

TEST(Tilings, TileKeysAndContainment) {
  tileMap tiles;
  tiles[100][10];
  tiles[100][50];
  // A row without tiles still counts as a row in tileRowYs but adds no column.
  tiles[300];
  tiles[200][10];
  tiles[200][30];
  EXPECT_EQ(tileRowYs(tiles), (std::vector<double>{300, 200, 100}));
  // Columns are the union over the rows in ascending order, so 10, present in two rows, is listed
  // once.
  EXPECT_EQ(tileColumnXs(tiles), (std::vector<double>{10, 30, 50}));
  EXPECT_EQ(rowTileXs(tiles[200]), (std::vector<double>{10, 30}));

  gridTile t;
  static_cast<model::PdfRectangle&>(t) = model::PdfRectangle{0, 0, 100, 50};
  t.left = t.right = true;
  EXPECT_FALSE(t.contains(model::PdfRectangle{10, 10, 20, 20}));  // two borders contain nothing
  t.top = true;
  EXPECT_TRUE(t.contains(model::PdfRectangle{-1.5, -30, 101.5, 51.5}));  // no bottom border: free below
  // The slack at a border is 1.5 inclusive: -1.5 passed above and -1.6 fails here.
  EXPECT_FALSE(t.contains(model::PdfRectangle{-1.6, 10, 20, 20}));
  EXPECT_FALSE(t.contains(model::PdfRectangle{10, 10, 20, 51.6}));

  ruling left = *V(0, 0, 50);
  gridTile made = makeGridTile(model::PdfRectangle{0, 0, 100, 52}, &left, nullptr, nullptr, nullptr);
  EXPECT_TRUE(made.left);  // covers within 2
  // The ruling ends at 50, 2.5 short of the top at 52.5, so it makes no border on either side it
  // is given for; a null ruling makes none either.
  made = makeGridTile(model::PdfRectangle{0, 0, 100, 52.5}, &left, &left, nullptr, nullptr);
  EXPECT_FALSE(made.left || made.right || made.top || made.bottom);
}

TEST(Tilings, OneColumnGridIsEmpty) {
  // Snapping can fold a grid's verticals into one position.
  rulingList grid{V(0, 0, 100), V(1, 0, 100), V(2, 0, 100), H(0, 0, 2), H(50, 0, 2), H(100, 0, 2)};
  rulingList snapped = grid.snapToGroups();
  // With a single vertical position left there is no pair to bound a column, and the result is a
  // default tiling rather than one of zero width.
  gridTiling t = asTiling(snapped);
  EXPECT_EQ(static_cast<const model::PdfRectangle&>(t), model::PdfRectangle{});
  EXPECT_TRUE(t.tiles.empty() && t.xs.empty() && t.ys.empty());
}

}  // namespace
}  // namespace paglex::extractor

namespace paglex::extractor {
namespace {

TEST(Tilings, ManyCollinearDashes) {
  // 30,000 dashes of one line: gaps of 5 keep them apart, gaps of 1 make
  // one rule. Either way no grid, and the search stays n log n.
  for (double gap : {5.0, 1.0}) {
    rulingList dashes;
    for (int i = 0; i < 30000; ++i) {
      double x = i * (10 + gap);
      // The heights cycle through 300, 300.5 and 301, close enough to be snapped to their mean,
      // 300.5, which is checked below.
      dashes.push_back(testing::H(300 + (i % 3) * 0.5, x, x + 10));
    }
    auto [cleaned, tilings] = toTilings(dashes);
    EXPECT_TRUE(tilings.empty());
    ASSERT_EQ(cleaned.size(), gap > 3 ? 30000u : 1u) << gap;
    EXPECT_NEAR(cleaned[0]->primary, 300.5, 1e-4);
    sortedRulings sorted(cleaned);
    // The span 0-5 lies under the first dash, 0-10, so the line between the two heights blocks it
    // for either gap.
    EXPECT_TRUE(sorted.blocks(*testing::H(290, 0, 5), *testing::H(310, 0, 5)));
    // The span 10.5-14 falls in the opening from 10 to 15 when the gap is 5, and nothing blocks
    // it. With a gap of 1 the dashes have become one rule, which covers it.
    EXPECT_EQ(sorted.blocks(*testing::H(290, 10.5, 14), *testing::H(310, 10.5, 14)), gap <= 3);
  }
}

}  // namespace
}  // namespace paglex::extractor
