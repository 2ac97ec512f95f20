// Rows of cells a page draws one cell at a time, from the lines it draws.
#include "paglex/extractor/layout/rows/drawn_cells.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/rows/drawn_breaks.h"
#include "paglex/extractor/layout/rows/drawn_lines.h"
#include "paglex/extractor/layout/drawing/overlap_runs.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word_spellings.h"

namespace paglex::extractor {
namespace {

// A step down this much larger than the pitch beside it leaves a cell: a
// row's top lies there (Calc: 12.6 points under a wrapped cell's lines
// 11.2 apart, 1.13). Pinned from below: 1.0 fails
// DrawnCells.RowsOfCellsDrawnOneAtATimeReadRowByRow, PrintedSheetsReadRowByRow,
// RowsCloserOrFartherThanALineUnderAWrappedCellReadRowByRow and
// ColumnGutters.SheetWithWrappedCellsDrawnInTwoPassesReadsRowByRow,
// LineNumbersDrawnBeforeTheirLinesAreNoSideOfAGutter; 1.03 fails none and
// lowers no real page against mutool (revtex4-1/source/ltxgrid.pdf p.137
// rises 0.524 to 0.995). From above nothing: no test fails up to 1.5 (2
// fails DrawnCells.PrintedSheetsReadRowByRow); 1.1 lowers drm.pdf p.23
// (0.974 to 0.957) and raises bgteucls.pdf p.103 (0.812 to 1.000).
constexpr double kRowPitchRatio = 1.06;
// A row's top lies at most this many of a wrapped cell's pitches under the
// cell above it in its column (or its last line this far above the next
// row's top). Pinned from below: 1.1 loses every sheet's rows of
// DrawnCells.RowsOfCellsDrawnOneAtATimeReadRowByRow (steps of 1.13 to 1.17
// pitches), 1.5 lowers cfr-lm.pdf p.10 (1.0 to 0.975 against mutool),
// electrumadf.pdf p.8, stickstoo-doc.pdf p.4 and scholax-doc.pdf p.6
// (0.863 to 0.816, with words neither peer prints); from above: 3.5 lowers
// 89 pages of the symbol tables of unimath-xcharter.pdf (p.17 0.984 to 0.848),
// unimath-concrete.pdf, newcm-unimath-symbols.pdf and three more.
constexpr double kMaxPitchesToRowTop = 2.5;
// Cells of one line level with a wrapped cell's first line for it to start
// a row: a sheet's row holds a name and a count beside a wrapped
// description, while in prose a paragraph's first line stands level with
// one line of the other column, or a note's mark. Pinned from above: 3
// loses the rows whose remarks wrap beside the description
// (ColumnGutters.SheetWithWrappedCellsDrawnInTwoPassesReadsRowByRow).
constexpr std::size_t kMinLevelCells = 2;

// Words on a wrapped cell's first line: text wraps at a space. Pinned: 1
// joins "IPA-" with the next cell's "Textumgebung" in a table of
// tipaman-de.pdf p.23. A first line over text in a smaller size is no
// wrapped text but a line of its own (an item's name over its details,
// flush left with it), however few its words; the text under it is a run
// of this many words. Pinned: 1 glues each glyph of a character chart
// (STIXTwoText-Regular.pdf p.5) to its code in a smaller size.
constexpr std::size_t kMinFirstLineWords = 2;

// A step off a cell's pitch by more than this share of it may part two
// rows of one column: a sheet sizes its rows by its own measure of the
// text (Calc's rows stand 0.95 or 1.03 pitches under a wrapped cell in
// lo_calc_order_wrapped_cells). Pinned from above: 0.04 leaves rows 1.03
// pitches apart in one cell (DrawnCells.PrintedSheetsReadRowByRow,
// DrawnCells.RowsCloserOrFartherThanALineUnderAWrappedCellReadRowByRow);
// from below: 0 changes cyklop-info.pdf (p.8 1.0 to 0.58 against mutool),
// cmtiup.pdf, stix2.pdf and scrguide-en.pdf (glyph tables and samples).
constexpr double kRowStepDeviation = 0.02;

struct cell {
  std::size_t first, end;  // its lines
  double pitch;            // the largest step between its lines; 0 for one line
};

class cellRowSearch {
 public:
  cellRowSearch(std::span<textWord* const> words, const drawnLines& drawn, std::size_t budget)
      : words_(words), lines_(drawn.lines), blocks_(drawn.blocks), budget_(budget) {}

  void findCells() {
    lineCell_.assign(lines_.size(), 0);
    cells_.reserve(lines_.size());
    // A block's lines make cells, cut before a step that outgrows the steps
    // beside it in the block (a block of two lines has none to weigh).
    for (const drawnBlock& b : blocks_) {
      addCells(b.first, b.end, [&](std::size_t k) {
        return b.end - b.first >= 3 && step(k) > kRowPitchRatio * pitchBeside(b.first, b.end, k);
      });
    }
    splitAtRowTops();
  }

  // The wrapped cells that start rows, with the cells level with their
  // first lines; false when there are none or the budget ran out.
  bool findRowTops() {
    // One-line cells are few on a page of prose: weighing them first spares
    // most pages the order of all their lines.
    const linesByDepth oneLine = oneLineCells();
    if (cells_.size() - oneLine.size() < kMinDrawnRegionRows || oneLine.size() < kMinLevelCells) return false;
    candidate_.assign(cells_.size(), false);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      if (cells_[c].end - cells_[c].first < 2) continue;
      const drawnLine& first = lines_[cells_[c].first];
      if (first.last - first.first + 1 < kMinFirstLineWords && !textInTwoSizes(c)) continue;
      levelWithLine(cells_[c].first, oneLine);
      if (steps_ > budget_) return false;
      candidate_[c] = level_.size() >= kMinLevelCells;
    }
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      if (!candidate_[c]) continue;
      indexLinesByDepth();
      const bool apart = standsApartInColumn(c);
      if (steps_ > budget_) return false;
      if (!apart) continue;
      levelWithLine(cells_[c].first, byDepth_, false);
      if (steps_ > budget_) return false;
      tops_.push_back(rowTop{c, level_});
    }
    keepCellsInColumns();
    // A page of one wrapped cell starting a row is no sheet.
    if (tops_.size() < kMinDrawnRegionRows) tops_.clear();
    return !tops_.empty();
  }

  // The sheet's region: each row's cells (a wrapped cell whole), walls over
  // each cell of a row, at the top of its first line, and under each
  // wrapped cell; each across its cell only, so that a paragraph between
  // two cells of a row (a quotation ending in its source drawn apart)
  // keeps together.
  rowRegion region() const {
    rowRegion out;
    out.votes = {regionVote::drawnCells};
    out.top = -INFINITY;
    out.bottom = INFINITY;
    for (std::size_t row = 0; row < tops_.size(); ++row) {
      const rowTop& top = tops_[row];
      auto wall = [&](std::size_t c, double y, bool overRow) {
        const auto [Llx, Urx] = across(c);
        out.rowWalls.push_back(cellRowWall{y, Llx, Urx, row, overRow});
      };
      double y = lines_[cells_[top.cell].first].box.Ury;
      for (std::size_t c : top.level) y = std::fmax(y, lines_[cells_[c].first].box.Ury);
      wall(top.cell, y, true);
      for (std::size_t c : top.level) wall(c, y, true);
      wall(top.cell, lines_[cells_[top.cell].end - 1].box.Lly, false);
      for (std::size_t c : top.level) {
        if (cells_[c].end - cells_[c].first >= 2) wall(c, lines_[cells_[c].end - 1].box.Lly, false);
      }
      auto add = [&](std::size_t c) {
        const auto [Llx, Urx] = across(c);
        const double Lly = lines_[cells_[c].end - 1].box.Lly, Ury = lines_[cells_[c].first].box.Ury;
        out.addToCell(row, Llx, Lly, Urx, Ury);
        out.top = std::fmax(out.top, Ury);
        out.bottom = std::fmin(out.bottom, Lly);
      };
      add(top.cell);
      for (std::size_t c : top.level) add(c);
    }
    out.stripsFromCells();
    return out;
  }

  std::size_t steps() const { return steps_; }
  bool spent() const { return steps_ > budget_; }

  // The words of each wrapped cell of the region's rows holding text in
  // two sizes (`textInTwoSizes`): growth, which joins lines of one size
  // only, would part them (an item's name over its details).
  std::vector<std::vector<textWord*>> cellsInTwoSizes() const {
    std::vector<std::vector<textWord*>> out;
    auto add = [&](std::size_t c) {
      if (!textInTwoSizes(c)) return;
      const auto from = words_.begin() + static_cast<std::ptrdiff_t>(lines_[cells_[c].first].first);
      const auto to = words_.begin() + static_cast<std::ptrdiff_t>(lines_[cells_[c].end - 1].last + 1);
      out.emplace_back(from, to);
    };
    for (const rowTop& top : tops_) {
      add(top.cell);
      for (std::size_t c : top.level) add(c);
    }
    return out;
  }

 private:
  struct rowTop {
    std::size_t cell;
    std::vector<std::size_t> level;  // cells whose first lines stand beside its first line
  };

  // A sheet's cells stand in its columns, each holding cells of
  // kMinDrawnRegionRows rows. Where some column does, a cell in a column of
  // fewer rows is none of the row's, and a top there starts no row where a
  // top in a column stands on its baseline (a text box beside a slide's
  // table); where none does, all stay. n log n in the rows' cells.
  void keepCellsInColumns() {
    // Fewer tops are no sheet whatever their columns.
    if (tops_.size() < kMinDrawnRegionRows) return;
    struct placedCell {
      double Llx, Urx;
      std::size_t top, cell;
    };
    std::vector<placedCell> placed;
    auto place = [&](std::size_t t, std::size_t c) {
      const auto [Llx, Urx] = across(c);
      placed.push_back({Llx, Urx, t, c});
    };
    for (std::size_t t = 0; t < tops_.size(); ++t) {
      for (std::size_t c : tops_[t].level) place(t, c);
      place(t, tops_[t].cell);
    }
    std::ranges::sort(placed, {}, &placedCell::Llx);
    auto firstLine = [&](std::size_t t) -> const drawnLine& { return lines_[cells_[tops_[t].cell].first]; };
    auto oneRow = [&](std::size_t a, std::size_t b) {
      return onOneRow(firstLine(a), firstLine(b), firstLine(b).fontsize);
    };
    std::vector<std::pair<std::size_t, std::size_t>> apart;  // (top, cell) in no column of the sheet
    std::vector<std::size_t> rowTops;                        // of a column's cells, by depth
    bool columned = false;                                   // some column holds cells of two rows
    auto column = [&](std::size_t i, std::size_t j, double) {
      rowTops.clear();
      for (std::size_t k = i; k < j; ++k) rowTops.push_back(placed[k].top);
      std::ranges::sort(rowTops, {}, [&](std::size_t t) { return firstLine(t).depth; });
      std::size_t rows = 1;
      for (std::size_t k = 1; k < rowTops.size(); ++k) rows += oneRow(rowTops[k], rowTops[k - 1]) ? 0 : 1;
      columned = columned || rows >= kMinDrawnRegionRows;
      if (rows >= kMinDrawnRegionRows) return;
      for (std::size_t k = i; k < j; ++k) apart.emplace_back(placed[k].top, placed[k].cell);
    };
    forEachOverlapRun(placed, [](const placedCell& c) { return std::pair(c.Llx, c.Urx); }, 0, column);
    if (!columned) return;
    std::ranges::sort(apart);
    auto standsApart = [&](std::size_t t, std::size_t c) {
      return std::ranges::binary_search(apart, std::pair(t, c));
    };
    // The tops by depth, in runs on one baseline: a run holding a top in a
    // column drops those in none.
    std::vector<std::size_t> byDepth(tops_.size());
    std::iota(byDepth.begin(), byDepth.end(), std::size_t{0});
    std::ranges::sort(byDepth, {}, [&](std::size_t t) { return firstLine(t).depth; });
    std::vector<bool> drop(tops_.size(), false);
    for (std::size_t from = 0, to = 0; from < byDepth.size(); from = to) {
      bool held = false;
      for (to = from; to < byDepth.size() && (to == from || oneRow(byDepth[to], byDepth[to - 1])); ++to) {
        held = held || !standsApart(byDepth[to], tops_[byDepth[to]].cell);
      }
      for (std::size_t k = from; k < to; ++k) {
        drop[byDepth[k]] = held && standsApart(byDepth[k], tops_[byDepth[k]].cell);
      }
    }
    std::vector<rowTop> kept;
    for (std::size_t t = 0; t < tops_.size(); ++t) {
      if (drop[t]) continue;
      std::erase_if(tops_[t].level, [&](std::size_t c) { return standsApart(t, c); });
      kept.push_back(std::move(tops_[t]));
    }
    tops_ = std::move(kept);
  }

  // Does cell c hold text in two sizes, its lines flush left, a word of
  // text over a run of words (kMinFirstLineWords) no larger: an item's name
  // over its details? A glyph over its code holds one word of text under
  // it; a chart's column head stands over a larger glyph.
  bool textInTwoSizes(std::size_t c) const {
    if (cells_[c].end - cells_[c].first < 2) return false;
    const drawnLine& first = lines_[cells_[c].first];
    const drawnLine& under = lines_[cells_[c].first + 1];
    if (under.fontsize > first.fontsize && fontSizeMismatch(under.fontsize, first.fontsize) > kSameFontSize) return false;
    bool two = false;
    for (std::size_t k = cells_[c].first + 1; k < cells_[c].end; ++k) {
      if (std::fabs(lines_[k].box.Llx - first.box.Llx) > kFlushTolerance * first.fontsize) return false;
      two = two || fontSizeMismatch(lines_[k].fontsize, first.fontsize) > kSameFontSize;
    }
    return two && wordsOfText(first) > 0 && wordsOfText(under) >= kMinFirstLineWords;
  }

  // The line's words holding a letter or a digit.
  std::size_t wordsOfText(const drawnLine& line) const {
    std::size_t n = 0;
    for (std::size_t w = line.first; w <= line.last; ++w) n += wordCore(words_[w]->text).empty() ? 0 : 1;
    return n;
  }

  // The cell's extent across: its lines' least left and greatest right edges.
  std::pair<double, double> across(std::size_t c) const {
    double Llx = INFINITY, Urx = -INFINITY;
    for (std::size_t k = cells_[c].first; k < cells_[c].end; ++k) {
      Llx = std::fmin(Llx, lines_[k].box.Llx);
      Urx = std::fmax(Urx, lines_[k].box.Urx);
    }
    return {Llx, Urx};
  }

  void indexLinesByDepth() {
    if (byDepth_.empty()) byDepth_ = linesByDepth(lines_);
  }

  double step(std::size_t line) const { return lines_[line].depth - lines_[line - 1].depth; }

  // The smaller of the steps before and after line k's within lines
  // [first, end); infinite where there is neither.
  double pitchBeside(std::size_t first, std::size_t end, std::size_t k) const {
    const double before = k - 1 > first ? step(k - 1) : INFINITY;
    const double after = k + 1 < end ? step(k + 1) : INFINITY;
    return std::fmin(before, after);
  }

  // The cells of lines [first, end), cut before each line k where cutBefore(k).
  template <class Cut>
  void addCells(std::size_t first, std::size_t end, Cut cutBefore) {
    std::size_t start = first;
    for (std::size_t k = first + 1; k < end; ++k) {
      if (!cutBefore(k)) continue;
      addCell(start, k);
      start = k;
    }
    addCell(start, end);
  }

  void addCell(std::size_t first, std::size_t end) {
    double pitch = 0;
    for (std::size_t k = first + 1; k < end; ++k) pitch = step(k) > pitch ? step(k) : pitch;
    for (std::size_t k = first; k < end; ++k) lineCell_[k] = cells_.size();
    cells_.push_back(cell{first, end, pitch});
  }

  // The nearest line over the cell in its column (or under it) and its step
  // from it in the cell's pitches; a NaN step for none within
  // kMaxPitchesToRowTop.
  struct neighbour {
    double step = NAN;
    std::size_t line = 0;
  };
  neighbour nearestOutside(std::size_t c, bool above) {
    const drawnLine& edge = lines_[above ? cells_[c].first : cells_[c].end - 1];
    const double pitch = cells_[c].pitch;
    const double reach = kMaxPitchesToRowTop * pitch;
    const double from = above ? edge.depth - reach : edge.depth + kLineDepthTolerance * edge.fontsize;
    const double to = above ? edge.depth - kLineDepthTolerance * edge.fontsize : edge.depth + reach;
    neighbour nearest;
    for (std::size_t i : byDepth_.band(from, to)) {
      if (++steps_ > budget_) return neighbour{};
      const drawnLine& l = lines_[i];
      if (lineCell_[i] == c || !overlapsAcross(l.box, edge.box)) continue;
      const double step = std::fabs(l.depth - edge.depth) / pitch;
      if (!(step >= nearest.step)) nearest = neighbour{step, i};
    }
    return nearest;
  }

  // Does the line, the nearest over or under a cell in its column, end
  // (over) or start (under) a cell of another row, one whose first line
  // stands level with cells of one line? A sheet sizing its rows by its own
  // measure of the text may set the next row closer than the cell's pitch.
  bool edgeOfRowCell(std::size_t line, bool above) {
    const std::size_t d = lineCell_[line];
    if (line != (above ? cells_[d].end - 1 : cells_[d].first)) return false;
    levelWithLine(cells_[d].first, byDepth_);
    std::size_t rowCells = 0;
    for (std::size_t o : level_) rowCells += cells_[o].end - cells_[o].first < 2 || candidate_[o] ? 1 : 0;
    return rowCells >= kMinLevelCells;
  }

  // Does the cell stand apart in its column: no line over or under it
  // within its pitch (a paragraph drawn in two passes goes on at its pitch)
  // but the edge of another row's cell, and a row's step to a line?
  bool standsApartInColumn(std::size_t c) {
    const neighbour up = nearestOutside(c, true), down = nearestOutside(c, false);
    auto offPitch = [](double step) { return std::fabs(step - 1) > kRowStepDeviation; };
    if (up.step <= kRowPitchRatio && !(offPitch(up.step) && edgeOfRowCell(up.line, true))) return false;
    if (down.step <= kRowPitchRatio && !(offPitch(down.step) && edgeOfRowCell(down.line, false))) return false;
    return std::isfinite(up.step) || std::isfinite(down.step);
  }

  // The cells whose first lines (of those in byDepth) stand on the line's
  // baseline beside it, into level_: clear of it by more than a word space
  // (a cell that counts for a row), else by any white (a cell the row's
  // walls cover: a count set right ends close to the remarks after it).
  void levelWithLine(std::size_t line, const linesByDepth& byDepth, bool clear = true) {
    level_.clear();
    const drawnLine& top = lines_[line];
    const std::size_t c = lineCell_[line];
    const double reach = kSameBaseline * top.fontsize;
    for (std::size_t i : byDepth.band(top.depth - reach, top.depth + reach)) {
      if (++steps_ > budget_) return;
      const drawnLine& l = lines_[i];
      const std::size_t other = lineCell_[i];
      if (other == c || cells_[other].first != i) continue;
      const double gap = clear ? kDrawnBreakGap * std::fmax(l.fontsize, top.fontsize) : 0.0;
      if (l.box.Urx <= top.box.Llx - gap || l.box.Llx >= top.box.Urx + gap) level_.push_back(other);
    }
  }

  // How many of the cells in level_ stand alone in their columns within the
  // pitch: a sheet's row, not words set far apart in running text.
  std::size_t aloneInColumns(double pitch) {
    std::size_t alone = 0;
    for (std::size_t c : level_) {
      const drawnLine& l = lines_[cells_[c].first];
      const double reach = kRowPitchRatio * pitch;
      bool crowded = false;
      for (std::size_t i : byDepth_.band(l.depth - reach, l.depth + reach)) {
        if (++steps_ > budget_) return 0;
        const drawnLine& o = lines_[i];
        crowded = !onOneRow(o, l, l.fontsize, kLineDepthTolerance) && overlapsAcross(o.box, l.box);
        if (crowded) break;
      }
      if (!crowded) ++alone;
    }
    return alone;
  }

  // Cells of consecutive rows in one column may stand at their pitch (the
  // sheet sized its rows by its own measure): a line of a wrapped cell level
  // with cells of one line starts a cell of its own, the next row's.
  void splitAtRowTops() {
    const linesByDepth oneLine = oneLineCells();
    if (oneLine.size() < kMinLevelCells) return;
    std::vector<bool> cut;
    for (const cell& c : cells_) {
      for (std::size_t k = c.first + 1; k < c.end && steps_ <= budget_; ++k) {
        const double pitch = pitchBeside(c.first, c.end, k);
        if (!std::isfinite(pitch) || std::fabs(step(k) - pitch) <= kRowStepDeviation * pitch) continue;
        levelWithLine(k, oneLine);
        if (level_.size() < kMinLevelCells) continue;
        // All lines in depth order only where a cut is in sight: most
        // pages never need them.
        indexLinesByDepth();
        if (aloneInColumns(c.pitch) < kMinLevelCells) continue;
        if (cut.empty()) cut.assign(lines_.size(), false);
        cut[k] = true;
      }
    }
    if (cut.empty()) return;
    const std::vector<cell> cells = std::move(cells_);
    cells_.clear();
    for (const cell& c : cells) addCells(c.first, c.end, [&](std::size_t k) { return cut[k]; });
  }

  // The first lines of the cells of one line, by depth.
  linesByDepth oneLineCells() const {
    std::vector<std::size_t> firstLines;
    for (const cell& c : cells_) {
      if (c.end - c.first < 2) firstLines.push_back(c.first);
    }
    return linesByDepth(lines_, std::move(firstLines));
  }

  std::span<textWord* const> words_;
  const std::vector<drawnLine>& lines_;
  const std::vector<drawnBlock>& blocks_;
  std::vector<std::size_t> lineCell_;
  std::vector<cell> cells_;
  linesByDepth byDepth_;
  std::vector<rowTop> tops_;
  std::vector<std::size_t> level_;  // the cells level with the one weighed
  std::vector<bool> candidate_;      // wrapped cells whose first lines stand level with cells of one line
  std::size_t steps_ = 0;
  std::size_t budget_;
};

// The left edges of a sheet's wrapped columns as walls down its rows (a
// count set right, close to the next cell, would otherwise read with it):
// an edge where the wrapped cells of kMinDrawnRegionRows rows start, from
// the first row's top to the last row's bottom, through no word of `words`.
std::vector<cellColumnWall> cellColumnWalls(const std::vector<cellRowWall>& rows, std::span<textWord* const> words) {
  std::vector<cellColumnWall> out;
  if (rows.empty()) return out;
  double top = -INFINITY, bottom = INFINITY;
  std::vector<std::pair<double, std::size_t>> edges;  // (left edge, row) of the wrapped cells
  for (const cellRowWall& w : rows) {
    top = std::fmax(top, w.y);
    bottom = std::fmin(bottom, w.y);
    if (!w.overRow) edges.emplace_back(w.Llx, w.row);
  }
  std::sort(edges.begin(), edges.end());
  // A sheet sets a column's cells flush at one edge.
  auto edge = [](const std::pair<double, std::size_t>& e) { return std::pair(e.first, e.first); };
  forEachOverlapRun(edges, edge, 0, [&](std::size_t i, std::size_t j, double x) {
    std::size_t distinctRows = 0;
    for (std::size_t k = i; k < j; ++k) distinctRows += k == i || edges[k].second != edges[k - 1].second ? 1 : 0;
    // No edge through a word, nor right at its end, flush with it
    // (kFlushTolerance; a subscript set on its letter): a sheet's cells
    // stand clear of the edge of the next.
    auto touches = [&](const textWord* w) {
      if (w->Ury < bottom || w->Lly > top) return false;
      return (w->Llx < x && x < w->Urx) || (w->Urx <= x && x - w->Urx < kFlushTolerance * w->fontsize);
    };
    if (distinctRows >= kMinDrawnRegionRows && std::none_of(words.begin(), words.end(), touches)) {
      out.push_back(cellColumnWall{x, bottom, top});
    }
  });
  return out;
}

}  // namespace

std::vector<rowRegion> voteDrawnCells(std::span<textWord* const> words, const drawnLines& drawn, cellRowsWork* work) {
  cellRowSearch search(words, drawn, common::limits::kMaxCellRowStepsPerWord * words.size());
  search.findCells();
  std::vector<rowRegion> regions;
  if (search.findRowTops()) {
    rowRegion& sheet = regions.emplace_back(search.region());
    sheet.columnWalls = cellColumnWalls(sheet.rowWalls, words);
    sheet.cellWords = search.cellsInTwoSizes();
  }
  if (search.spent()) layoutNote("voteDrawnCells: step budget spent, no rows of cells found");
  if (work != nullptr) work->steps = search.steps();
  return regions;
}

}  // namespace paglex::extractor
