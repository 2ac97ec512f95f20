// Grid tables: the closed tiles of a ruled grid filled with the paragraphs
// inside them, thin rows and columns dropped, and each filled tile cut
// along the gaps between lines that all tiles of its row share.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/numeric.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// A tiling with more than this share of empty tiles is no table. Pinned:
// 0.35 fails GridTables.FirstRowIsNeverCut, 0.85 GridTables.FilledTiles.
constexpr double kMaxEmptyShare = 0.7;

// Paragraphs by their tops, those whose first lines share a baseline left
// to right whatever their tops (glyphs of different heights on one line).
void orderTopDownLeftToRight(paraList& paras) {
  std::stable_sort(paras.begin(), paras.end(), [](const textPara* a, const textPara* b) {
    if (a->Ury != b->Ury) return a->Ury > b->Ury;
    return a->Llx < b->Llx;
  });
  for (std::size_t i = 0; i < paras.size();) {
    std::size_t j = i + 1;
    while (j < paras.size() && !paras[i]->lines.empty() && !paras[j]->lines.empty() &&
           onOneBaseline(*paras[i]->lines.front(), *paras[j]->lines.front())) {
      ++j;
    }
    std::stable_sort(paras.begin() + static_cast<std::ptrdiff_t>(i), paras.begin() + static_cast<std::ptrdiff_t>(j),
                     [](const textPara* a, const textPara* b) { return a->Llx < b->Llx; });
    i = j;
  }
}

// The first band [ys[i + 1], ys[i]] of strictly descending edges that holds
// [lo, hi]; ys.size() - 1 when none does. Only the band whose top is the
// lowest edge at or above hi, or the one above it, can hold it.
std::size_t firstBand(const std::vector<double>& ys, double lo, double hi) {
  const std::size_t rows = ys.size() - 1;
  const auto above = static_cast<std::size_t>(
      std::partition_point(ys.begin(), ys.end(), [&](double y) { return y >= hi; }) - ys.begin());
  if (above == 0) return rows;
  const std::size_t i = above - 1;
  auto holds = [&](std::size_t k) { return k < rows && ys[k + 1] <= lo && hi <= ys[k]; };
  if (i > 0 && holds(i - 1)) return i - 1;
  return holds(i) ? i : rows;
}

// How high a line reaches in a tile whose top edge is `rule` (textExtent).
double letterTop(const textLine& l, double rule) {
  const bool under = l.Lly <= rule - kLetterHeight * l.fontsize;
  return under ? std::fmin(l.Ury, rule) : l.Ury;
}

// A tile of the tiling with the paragraphs found in it.
struct filledTile {
  const gridTile* tile;
  int column, row;
  paraList paras;
};

// The tile of `at` whose box holds the point, nullptr for none; one
// look-up a row.
const filledTile* tileAt(const std::vector<filledTile>& tiles, const gridTiling& tiling,
                         const std::unordered_map<const gridTile*, std::size_t>& at, double x, double y) {
  for (const auto& [rowY, row] : tiling.tiles) {
    auto it = row.upper_bound(x);
    if (it == row.begin()) continue;
    const gridTile& t = std::prev(it)->second;
    if (t.Llx <= x && x <= t.Urx && t.Lly <= y && y <= t.Ury) {
      auto found = at.find(&t);
      return found == at.end() ? nullptr : &tiles[found->second];
    }
  }
  return nullptr;
}

// Does the tile hold the line, its letters measured against its top rule,
// and is it thick enough to be kept (kMinRowSize)?
bool holdsLine(const gridTile& tile, const textLine& l) {
  if (tile.Ury - tile.Lly < kMinRowSize || tile.Urx - tile.Llx < kMinRowSize) return false;
  PdfRectangle extent = l.bbox();
  extent.Ury = std::fmax(extent.Lly, letterTop(l, tile.Ury));
  return tile.contains(extent);
}

// A paragraph no tile holds whole but whose lines each lie in a tile (a
// column of cells grown into one paragraph across the row rules) is cut at
// the rules, a paragraph of its lines for each tile. One with a line out
// of its tile (a glyph chart's row set as one line) stays whole out of the
// grid. `originals` receives the paragraphs cut.
void cutParagraphsAtRules(layoutArena& arena, const tileIndex& index, const gridTiling& tiling,
                          std::vector<filledTile>& tiles, std::vector<textPara*>& originals) {
  std::unordered_map<const gridTile*, std::size_t> at;
  std::unordered_set<const textPara*> whole;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    at.emplace(tiles[i].tile, i);
    whole.insert(tiles[i].paras.begin(), tiles[i].paras.end());
  }
  std::vector<std::pair<std::size_t, textLine*>> parts;
  for (std::size_t i = 0; i < index.size(); ++i) {
    textPara* p = index.para(i);
    if (p->isCell || whole.count(p) != 0 || p->lines.empty()) continue;
    if (p->Urx < tiling.Llx || p->Llx > tiling.Urx || p->Ury < tiling.Lly || p->Lly > tiling.Ury) continue;
    parts.clear();
    bool allHeld = true;
    for (textLine* l : p->lines) {
      const filledTile* t = tileAt(tiles, tiling, at, (l->Llx + l->Urx) / 2, (l->Lly + l->Ury) / 2);
      allHeld = t != nullptr && holdsLine(*t->tile, *l);
      if (!allHeld) break;
      parts.emplace_back(static_cast<std::size_t>(t - tiles.data()), l);
    }
    if (!allHeld) continue;
    originals.push_back(p);
    std::unordered_map<std::size_t, textPara*> cut;
    for (const auto& [tileAtIndex, line] : parts) {
      textPara*& part = cut[tileAtIndex];
      if (part == nullptr) {
        part = arena.newPara();
        static_cast<PdfRectangle&>(*part) = line->bbox();
        part->drawOrder = p->drawOrder;
        tiles[tileAtIndex].paras.push_back(part);
      }
      part->lines.push_back(line);
      static_cast<PdfRectangle&>(*part) = unionRect(*part, line->bbox());
    }
  }
}

// Does some line overlap the cell's box (touching edges included)?
bool hasLines(const compositeCell& c, const std::vector<textLine*>& lines) {
  return std::ranges::any_of(lines, [&](const textLine* l) {
    return l->Llx <= c.Urx && c.Llx <= l->Urx && c.Lly <= l->Ury && l->Lly <= c.Ury;
  });
}

// The corridors between bands of lines that every cell of a row has text
// in, top first; none when some band misses a cell.
std::optional<std::vector<double>> cellRowCorridors(const std::vector<const compositeCell*>& cells) {
  std::vector<textLine*> lines;
  for (const compositeCell* c : cells) {
    const std::vector<textLine*> ls = c->paras.lines();
    lines.insert(lines.end(), ls.begin(), ls.end());
  }
  // The tolerance makes this no strict weak order: a stable sort only.
  std::stable_sort(lines.begin(), lines.end(), [](const textLine* a, const textLine* b) {
    if (equalPositions(a->depth, b->depth)) return a->Llx < b->Llx;
    return a->depth < b->depth;
  });
  std::vector<double> corridors;
  std::vector<std::vector<textLine*>> groups(1);
  if (!lines.empty()) {
    const textLine* q = lines.front();
    groups.back().push_back(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) {
      textLine* r = lines[i];
      if (q->Lly > r->Ury) {
        corridors.push_back((r->Ury + q->Lly) * 0.5);
        groups.emplace_back();
      }
      groups.back().push_back(r);
      if (r->Lly < q->Lly) q = r;
    }
  }
  for (const std::vector<textLine*>& group : groups) {
    for (const compositeCell* c : cells) {
      if (!hasLines(*c, group)) return std::nullopt;
    }
  }
  // A corridor that runs through prose in every cell of the row parts no
  // entries: boxes of running text side by side, each read whole. One that
  // parts a cell's entries (or its paragraphs) stays.
  // The corridors descend: each prose paragraph marks the run of them
  // inside it, n log n in the paragraphs.
  std::vector<std::size_t> through(corridors.size(), 0);
  std::vector<int> starts(corridors.size() + 1);
  for (const compositeCell* c : cells) {
    std::ranges::fill(starts, 0);
    for (const textPara* p : c->paras) {
      if (!prose(*p)) continue;
      const auto from = std::ranges::upper_bound(corridors, p->Ury, std::greater<>());
      const auto to = std::ranges::lower_bound(corridors, p->Lly, std::greater<>());
      if (from >= to) continue;
      ++starts[static_cast<std::size_t>(from - corridors.begin())];
      --starts[static_cast<std::size_t>(to - corridors.begin())];
    }
    int open = 0;
    for (std::size_t k = 0; k < corridors.size(); ++k) {
      open += starts[k];
      through[k] += open > 0 ? 1 : 0;
    }
  }
  std::vector<double> kept;
  for (std::size_t k = 0; k < corridors.size(); ++k) {
    if (through[k] < cells.size()) kept.push_back(corridors[k]);
  }
  return kept;
}

// Each row's corridors (cellRowCorridors), by row.
std::map<int, std::vector<double>> rowCorridorsOf(const textTable& t) {
  std::map<int, std::vector<double>> corridors;
  for (int y = 1; y < t.h; ++y) {
    std::vector<const compositeCell*> row;
    for (int x = 0; x < t.w; ++x) {
      auto it = t.composites.find(cellKey(x, y));
      if (it != t.composites.end()) row.push_back(&it->second);
    }
    if (row.empty()) continue;
    corridors[y] = cellRowCorridors(row).value_or(std::vector<double>{});
  }
  return corridors;
}

// A grid table's cell of `paras` in the tile `box`, its box grown to hold them.
void putComposite(textTable& t, int x, int y, const paraList& paras, const PdfRectangle& box) {
  if (!inKeyRange(x, y)) return;
  compositeCell cell;
  static_cast<PdfRectangle&>(cell) = box;
  for (const textPara* p : paras) static_cast<PdfRectangle&>(cell) = unionRect(cell, p->bbox());
  cell.paras = paras;
  t.composites[cellKey(x, y)] = std::move(cell);
}

// Drops rows after the first and columns before the last that are thinner
// than minSize and empty; a table with none is handed on.
textTable reduceTiling(textTable&& t, const std::vector<double>& xs, const std::vector<double>& ys, double minSize) {
  std::vector<int> rowTo(static_cast<std::size_t>(t.h), -1), columnTo(static_cast<std::size_t>(t.w), -1);
  int rows = 0, columns = 0;
  for (int y = 0; y < t.h; ++y) {
    const auto i = static_cast<std::size_t>(y);
    const bool drop = y >= 1 && i < ys.size() && std::fabs(ys[i - 1] - ys[i]) < minSize && t.emptyRow(y);
    if (!drop) rowTo[i] = rows++;
  }
  for (int x = 0; x < t.w; ++x) {
    const auto i = static_cast<std::size_t>(x);
    const bool drop = x < t.w - 1 && i + 1 < xs.size() && std::fabs(xs[i + 1] - xs[i]) < minSize && t.emptyColumn(x);
    if (!drop) columnTo[i] = columns++;
  }
  if (rows == t.h && columns == t.w) return std::move(t);
  textTable reduced;
  reduced.w = columns;
  reduced.h = rows;
  for (const auto& [key, cell] : t.composites) {
    const auto x = static_cast<std::size_t>(cellColumn(key)), y = static_cast<std::size_t>(cellRow(key));
    if (x >= columnTo.size() || y >= rowTo.size() || columnTo[x] < 0 || rowTo[y] < 0 || cell.paras.empty()) continue;
    putComposite(reduced, columnTo[x], rowTo[y], cell.paras, cell);
  }
  return reduced;
}

// Each composite cell of t cut along its row's corridors into new paragraphs.
textTable subdivide(layoutArena& arena, const textTable& t) {
  std::map<int, std::vector<double>> corridors = rowCorridorsOf(t);
  std::vector<std::int64_t> offset(static_cast<std::size_t>(t.h) + 1, 0);
  for (int y = 0; y < t.h; ++y) {
    auto it = corridors.find(y);
    const std::int64_t rows = it == corridors.end() ? 1 : static_cast<std::int64_t>(it->second.size()) + 1;
    offset[static_cast<std::size_t>(y) + 1] = offset[static_cast<std::size_t>(y)] + rows;
  }
  textTable out;
  static_cast<PdfRectangle&>(out) = t.bbox();
  out.w = t.w;
  out.h = common::SaturatingNarrow<int>(offset.back());
  for (const auto& [key, c] : t.composites) {
    const int x = cellColumn(key), y = cellRow(key);
    if (y >= t.h) continue;
    compositeCell cell = c;
    const textTable sub = split(arena, cell, corridors[y]);  // a row without corridors gets none
    for (const auto& [subKey, p] : sub.cells) {
      const std::int64_t row = offset[static_cast<std::size_t>(y)] + cellRow(subKey);
      if (row >= kMaxTableIndex) continue;
      out.put(x, static_cast<int>(row), p);
    }
  }
  return out;
}

// Does the tile hold columns of running text: its paragraphs of prose in
// two strips or more parted by white, prose on both sides of it level? A
// frame round a page (a picture of pages side by side), not a cell, whose
// text only reads column by column. n log n in its paragraphs.
bool holdsColumnsOfProse(const paraList& paras) {
  std::vector<const textPara*> prosePars;
  for (const textPara* p : paras) {
    if (prose(*p)) prosePars.push_back(p);
  }
  std::ranges::sort(prosePars, {}, [](const textPara* p) { return p->Llx; });
  PdfRectangle strip, before;  // the strip being gathered, the strips left of it
  bool any = false;
  for (const textPara* p : prosePars) {
    if (any && p->Llx > strip.Urx) {
      before = before.Urx > before.Llx ? unionRect(before, strip) : strip;
      strip = p->bbox();
    } else {
      strip = any ? unionRect(strip, p->bbox()) : p->bbox();
    }
    any = true;
    if (before.Urx > before.Llx && p->Lly < before.Ury && before.Lly < p->Ury) return true;
  }
  return false;
}

// The table of one tiling, if any, and the page paragraphs it took.
struct gridSearch {
  std::optional<textTable> table;
  std::vector<textPara*> used;
};

gridSearch findTableGrid(layoutArena& arena, const tileIndex& index, const gridTiling& tiling) {
  gridSearch result;
  textTable table;
  table.w = common::SaturatingNarrow<int>(static_cast<std::int64_t>(tiling.xs.size()));
  table.h = common::SaturatingNarrow<int>(static_cast<std::int64_t>(tiling.ys.size()));
  if (table.w >= kMaxTableIndex || table.h >= kMaxTableIndex) return result;
  const auto maxEmpty = common::SaturatingCast<std::int64_t>(kMaxEmptyShare * table.w * table.h);
  std::vector<filledTile> tiles;
  for (std::size_t i = 0; i < tiling.ys.size(); ++i) {
    auto row = tiling.tiles.find(tiling.ys[i]);
    if (row == tiling.tiles.end()) continue;
    for (std::size_t k = 0; k < tiling.xs.size(); ++k) {
      auto tile = row->second.find(tiling.xs[k]);
      if (tile == row->second.end()) continue;
      tiles.push_back({&tile->second, static_cast<int>(k), static_cast<int>(i), index.inTile(tile->second)});
    }
  }
  if (table.w == 0) return result;
  std::vector<textPara*> cut;
  cutParagraphsAtRules(arena, index, tiling, tiles, cut);
  if (std::ranges::count_if(tiles, [](const filledTile& t) { return t.paras.empty(); }) > maxEmpty) return result;
  if (std::ranges::any_of(tiles, [](const filledTile& t) { return holdsColumnsOfProse(t.paras); })) return result;
  for (const filledTile& t : tiles) {
    if (!t.paras.empty()) putComposite(table, t.column, t.row, t.paras, *t.tile);
  }
  const textTable reduced = reduceTiling(std::move(table), tiling.xs, tiling.ys, kMinRowSize);
  // A grid of one column is no table: boxes stacked down the page (a page
  // framed and cut by a figure's rules, a framed box), whose text reads as
  // the page's does, a table inside one read by the text table search.
  if (reduced.w < 2) return result;
  // A dropped thin row leaves its paragraphs on the page.
  std::unordered_set<textPara*> seen;
  result.used = std::move(cut);
  for (const auto& [key, cell] : reduced.composites) {
    for (textPara* p : cell.paras) {
      if (seen.insert(p).second) result.used.push_back(p);
    }
  }
  result.table = subdivide(arena, reduced);
  return result;
}

}  // namespace

PdfRectangle textExtent(const textPara& p, double rule) {
  if (p.lines.empty()) return p.bbox();
  PdfRectangle box = p.bbox();
  double top = -kInfinity;
  for (const textLine* l : p.lines) top = std::fmax(top, letterTop(*l, rule));
  if (top > box.Lly) box.Ury = std::fmin(box.Ury, top);
  return box;
}

std::vector<double> valuesBetween(const std::vector<double>& values, double a, double b) {
  const double lo = std::min(a, b), hi = std::max(a, b);
  std::vector<double> out{a};
  for (double v : values) {
    if (v <= lo) continue;
    if (v >= hi) break;
    out.push_back(v);
  }
  out.push_back(b);
  return out;
}

textTable split(layoutArena& arena, compositeCell& cell, const std::vector<double>& rowCorridors) {
  const std::vector<double> ys = valuesBetween(rowCorridors, cell.Ury, cell.Lly);
  textTable sub;
  sub.h = common::SaturatingNarrow<int>(static_cast<std::int64_t>(rowCorridors.size()) + 1);
  sub.w = 1;
  // A band takes its lines paragraph by paragraph.
  orderTopDownLeftToRight(cell.paras);
  const std::size_t rows = ys.size() - 1;
  const bool descending = std::adjacent_find(ys.begin(), ys.end(), std::less_equal<double>()) == ys.end();
  // The first band holding [lo, hi], rows for none. firstBand needs edges
  // strictly descending; corridors that rounding puts on one value (lines
  // a float apart, or of no height) make none such: those edges are scanned.
  auto bandOf = [&](double lo, double hi) {
    if (descending) return firstBand(ys, lo, hi);
    std::size_t i = 0;
    while (i < rows && !(ys[i + 1] <= lo && hi <= ys[i])) ++i;
    return i;
  };
  std::vector<std::vector<textLine*>> received(rows);
  for (const textPara* p : cell.paras) {
    for (textLine* line : p->lines) {
      std::size_t band = rows;
      if (cell.Llx <= line->Llx && line->Urx <= cell.Urx) band = bandOf(line->Lly, line->Ury);
      if (band >= rows) {
        // A line across a corridor goes to the band holding its middle (the
        // upper on a tie) or the nearest end band: no text lost.
        const double middle = (line->Lly + line->Ury) / 2;
        band = bandOf(middle, middle);
        if (band >= rows) band = middle > ys.front() ? 0 : rows - 1;
      }
      received[band].push_back(line);
    }
  }
  for (std::size_t i = 0; i < rows; ++i) {
    std::vector<textLine*>& lines = received[i];
    if (lines.empty()) continue;
    textPara* p = arena.newPara();
    static_cast<PdfRectangle&>(*p) = PdfRectangle{cell.Llx, ys[i + 1], cell.Urx, ys[i]};
    p->lines = std::move(lines);
    sub.put(0, static_cast<int>(i), p);
  }
  return sub;
}

tileIndex::tileIndex(const paraList& paras) : paras_(paras) {
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const textPara& p = *paras[i];
    if (p.isCell) continue;
    if (!(p.Llx <= p.Urx && p.Lly <= p.Ury)) {  // NaN or upside down
      irregular_.push_back(static_cast<int>(i));
      continue;
    }
    byLlx_.emplace_back(p.Llx, static_cast<int>(i));
  }
  std::sort(byLlx_.begin(), byLlx_.end());
  leaves_ = 1;
  while (leaves_ < byLlx_.size()) leaves_ *= 2;
  tree_.assign(2 * leaves_, {});
  for (std::size_t k = 0; k < byLlx_.size(); ++k) {
    const int i = byLlx_[k].second;
    tree_[leaves_ + k].emplace_back(paras[static_cast<std::size_t>(i)]->Lly, i);
  }
  for (std::size_t k = leaves_; k-- > 1;) {
    const auto& a = tree_[2 * k];
    const auto& b = tree_[2 * k + 1];
    tree_[k].resize(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), tree_[k].begin());
  }
}

void tileIndex::collect(double xlo, double xhi, double ylo, double yhi, std::vector<int>& out) const {
  auto from = std::lower_bound(byLlx_.begin(), byLlx_.end(), entry{xlo, INT32_MIN});
  auto to = std::upper_bound(byLlx_.begin(), byLlx_.end(), entry{xhi, INT32_MAX});
  if (from >= to) return;
  auto take = [&](const std::vector<entry>& node) {
    for (auto it = std::lower_bound(node.begin(), node.end(), entry{ylo, INT32_MIN});
         it != node.end() && it->first <= yhi; ++it) {
      out.push_back(it->second);
    }
  };
  std::size_t l = static_cast<std::size_t>(from - byLlx_.begin()) + leaves_;
  std::size_t r = static_cast<std::size_t>(to - byLlx_.begin()) + leaves_;
  for (; l < r; l /= 2, r /= 2) {
    if (l & 1) take(tree_[l++]);
    if (r & 1) take(tree_[--r]);
  }
}

paraList tileIndex::inTile(const gridTile& tile) const {
  paraList found;
  if (!tile.hasThreeBorders()) return found;
  const double xlo = tile.left ? tile.Llx - kTileSlack : -kInfinity, xhi = tile.right ? tile.Urx + kTileSlack : kInfinity;
  const double ylo = tile.bottom ? tile.Lly - kTileSlack : -kInfinity, yhi = tile.top ? tile.Ury + kTileSlack : kInfinity;
  std::vector<int> candidates = irregular_;
  if (std::isnan(xlo) || std::isnan(xhi) || std::isnan(ylo) || std::isnan(yhi)) {
    // A tile edge that is no number bounds nothing: every paragraph.
    for (const entry& e : byLlx_) candidates.push_back(e.second);
  } else {
    collect(xlo, xhi, ylo, yhi, candidates);
  }
  std::sort(candidates.begin(), candidates.end());
  for (int i : candidates) {
    textPara* p = paras_[static_cast<std::size_t>(i)];
    if (tile.contains(textExtent(*p, tile.Ury))) found.push_back(p);
  }
  return found;
}

std::vector<textTable*> findGridTables(layoutArena& arena, const paraList& paras,
                                       const std::vector<gridTiling>& tilings) {
  std::vector<textTable*> tables;
  for (const gridTiling& tiling : tilings) {
    // Paragraphs taken by an earlier tiling's table stay out of later ones.
    const tileIndex index(paras);
    gridSearch found = findTableGrid(arena, index, tiling);
    if (found.table) {
      textTable* t = arena.newTable(std::move(*found.table));
      for (const auto& [key, p] : t->cells) p->isCell = true;
      tables.push_back(t);
    }
    for (textPara* p : found.used) p->isCell = true;
  }
  return tables;
}

}  // namespace paglex::extractor
