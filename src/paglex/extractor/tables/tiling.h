// Grids of crossing rulings and their tilings: the closed cells grid
// tables are filled from.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "paglex/extractor/layout/ruling.h"

namespace paglex::extractor {

// How far a box may reach past a bordered side of its tile. Pinned: 0.75 fails
// Tilings.TileKeysAndContainment, 3 GridTables.ALineCloseUnderItsRuleIsInItsTile.
inline constexpr double kTileSlack = 1.5;

struct gridTile : model::PdfRectangle {
  bool top = false, left = false, bottom = false, right = false;

  // A tile with fewer borders holds no cell. Pinned both ways: 2 and 4 fail
  // Tilings.TileKeysAndContainment.
  bool hasThreeBorders() const { return int{top} + int{left} + int{bottom} + int{right} >= 3; }
  // At least three borders, and the box reaches past no bordered side by
  // more than kTileSlack.
  bool contains(const model::PdfRectangle& box) const;
};

using tileRow = std::map<double, gridTile>;  // by the tile's left x
using tileMap = std::map<double, tileRow>;   // by the row's lower y

struct gridTiling : model::PdfRectangle {
  std::vector<double> xs;  // distinct left x of the tiles, ascending
  std::vector<double> ys;  // lower y of every row, top row first
  tileMap tiles;           // every row has an entry, possibly empty
};

// Cleans the page's rulings and finds the tilings of their grids. The
// grids' snapping may move the cleaned list's primaries (shared records).
std::pair<rulingList, std::vector<gridTiling>> toTilings(rulingList& rulings);

// For each ruling, the indices of the rulings it crosses (ascending); none
// with fewer than 3 verticals or horizontals, or over kMaxGridRulings.
std::optional<std::vector<std::vector<int>>> intersections(const rulingList& rulings);

// Per ruling, its component id through crossings and the component's size
// (0 for a ruling that crosses nothing).
struct connectionSets {
  std::vector<int> component;
  std::vector<int> size;
};
connectionSets connections(const std::vector<std::vector<int>>& crossings);

// The grids of a cleaned list, each its verticals then horizontals, snapped.
std::vector<rulingList> toGrids(const rulingList& rulings);

// The rulings with the outline closed (augmentGrid) when they form a grid
// of at least 3 by 3 aligned rulings.
std::optional<rulingList> isActualGrid(const rulingList& rulings);
bool aligned(const rulingList& rulings);
std::pair<rulingList, rulingList> augmentGrid(const rulingList& rulings);

gridTiling asTiling(rulingList& grid);
gridTile makeGridTile(const model::PdfRectangle& box, const ruling* left, const ruling* right, const ruling* bottom,
                      const ruling* top);

std::vector<double> tileColumnXs(const tileMap& tiles);
std::vector<double> tileRowYs(const tileMap& tiles);
std::vector<double> rowTileXs(const tileRow& row);

// The first ruling whose primary is within kEqualPositionTolerance of p and
// whose extent widened by 2 holds s, nullptr for none; through an index by
// primary, in time proportional to the rulings at the probed position.
class primSecLookup {
 public:
  explicit primSecLookup(const rulingList& rulings);
  const ruling* find(double p, double s) const;

 private:
  const rulingList& rulings_;
  std::vector<std::pair<double, std::size_t>> byPrimary_;
};

}  // namespace paglex::extractor
