// Finding the rows a page draws across wide gaps.
#include "paglex/extractor/layout/rows/row_links.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/drawing/overlap_runs.h"

namespace paglex::extractor {
namespace {

// A gap wider than this (font sizes) is more than paragraph growth bridges.
constexpr double kRowGap = 1;
// The two sides of a jump are set in one font size, or nearly (a margin
// note beside its line is set smaller). Pinned by "in a slightly smaller
// font" of DrawnRows.AJumpHoldsWhenTheRowBesideJumpsAcrossTheSameWhite.
constexpr double kRowFontTol = 0.15;
// Sides further apart in size than kSameFontSize (a type name smaller than
// its key, a page number beside a running head) are held by a later row
// only when no line drawn in between ends flush with the jump's left side,
// within kFlushEnd font sizes, and starts left of that side's word: a
// margin note a size smaller beside running text has the paragraph's other
// justified lines drawn between it and the next note. Pinned both ways by
// DrawnRows.ANoteASizeSmallerBesideJustifiedLinesIsNoRow: 1.0 fails "lines
// between a font size short", 0.25 fails "lines between 0.4 font sizes
// short".
constexpr double kFlushEnd = 0.5;

// One gap the drawing jumps across, from the end of `from` to `to`.
struct jump {
  std::size_t at;  // the place of `from` as drawn
  textWord* from;
  textWord* to;
  bool held = false;  // a neighbouring row jumps across the same white
  bool fontsDiffer = false;  // the sides' sizes differ by more than kSameFontSize
  bool acrossCells = false;  // its white holds two pieces side by side
};

// A stretch of words drawn along one baseline with no gap wider than
// kRowGap: a cell's line, a label, a value.
struct drawnPiece {
  double start, end, depth;
};

// The jumps [first, last) of the `run`th run of words drawn along a
// baseline.
struct drawnRow {
  std::size_t first, last;
  double depth, fontsize;
  std::size_t run;
};

// The runs drawn between two rows, sorted by their right ends, with the
// leftmost start over stretches of 1, 2, 4, ... of them: each question
// costs two binary searches.
class runsBetween {
 public:
  // `runs` holds (right end, left start) pairs.
  // The levels' vectors are kept from one call to the next.
  void assign(std::span<const std::pair<double, double>> runs) {
    sorted_.assign(runs.begin(), runs.end());
    std::sort(sorted_.begin(), sorted_.end());
    const std::size_t n = sorted_.size();
    std::size_t levels = 1;
    while ((std::size_t{1} << levels) <= n) ++levels;
    if (minStart_.size() < levels) minStart_.resize(levels);
    minStart_[0].resize(n);
    for (std::size_t i = 0; i < n; ++i) minStart_[0][i] = sorted_[i].second;
    for (std::size_t k = 1; k < levels; ++k) {
      const std::size_t half = std::size_t{1} << (k - 1);
      const std::vector<double>& prev = minStart_[k - 1];
      std::vector<double>& level = minStart_[k];
      level.resize(n - 2 * half + 1);
      for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::fmin(prev[i], prev[i + half]);
    }
  }
  // Does a run end within [lo, hi] and start left of `start`?
  bool endsWithinStartingLeftOf(double lo, double hi, double start) const {
    auto byEnd = [](const std::pair<double, double>& r, double x) { return r.first < x; };
    const std::size_t a = static_cast<std::size_t>(
        std::lower_bound(sorted_.begin(), sorted_.end(), lo, byEnd) - sorted_.begin());
    const std::size_t b = static_cast<std::size_t>(
        std::upper_bound(sorted_.begin(), sorted_.end(), hi,
                         [](double x, const std::pair<double, double>& r) { return x < r.first; }) -
        sorted_.begin());
    if (a >= b) return false;
    std::size_t k = 0;
    while ((std::size_t{2} << k) <= b - a) ++k;
    return std::fmin(minStart_[k][a], minStart_[k][b - (std::size_t{1} << k)]) < start;
  }

 private:
  std::vector<std::pair<double, double>> sorted_;
  std::vector<std::vector<double>> minStart_;
};

// The pieces drawn between two rows, between their baselines, gathered
// into blocks side by side: pieces less than `gap` apart (a formula's
// parts, a cell's lines one over another) are one block. Sorted left to
// right: n log n in the pieces, a binary search a question.
class piecesSideBySide {
 public:
  void assign(std::span<const drawnPiece> pieces, double top, double bottom, double gap) {
    starts_.clear();
    blocks_.clear();
    for (const drawnPiece& p : pieces) {
      // NaN fails the tests and stays out of the sort.
      if (p.depth >= top && p.depth <= bottom && p.start <= p.end) starts_.emplace_back(p.start, p.end);
    }
    std::sort(starts_.begin(), starts_.end());
    auto span = [](const std::pair<double, double>& s) { return s; };
    forEachOverlapRun(starts_, span, gap, [&](std::size_t begin, std::size_t, double reach) {
      blocks_.emplace_back(starts_[begin].first, reach);
    });
  }
  // Do two blocks stand wholly within [lo, hi]?
  bool twoWithin(double lo, double hi) const {
    auto it = std::lower_bound(blocks_.begin(), blocks_.end(), lo,
                               [](const std::pair<double, double>& b, double v) { return b.first < v; });
    const std::size_t i = static_cast<std::size_t>(it - blocks_.begin());
    return i + 1 < blocks_.size() && blocks_[i + 1].second <= hi;
  }

 private:
  std::vector<std::pair<double, double>> starts_;  // (left start, right end)
  std::vector<std::pair<double, double>> blocks_;  // the same, pieces close together joined
};

bool overlapping(const jump& a, const jump& b) {
  return a.from->Urx <= b.to->Llx && b.from->Urx <= a.to->Llx;
}

bool withinReach(const drawnRow& above, const drawnRow& below) {
  const double fs = std::fmax(above.fontsize, below.fontsize);
  return below.depth > above.depth && !onOneRow(above, below, fs) && below.depth - above.depth <= kRowReach * fs;
}

// Marks the jumps of two rows drawn one after the other whose white holds
// two blocks side by side (`pieces`): such a jump crosses more than one
// cell of a grid with nothing between (a time label and the one event of
// its row columns away). It is no row and holds no other. A table's one
// empty cell holds pieces one over another, never side by side.
void markAcrossCells(std::vector<jump>& jumps, const drawnRow& above, const drawnRow& below,
                     const piecesSideBySide& pieces) {
  if (!withinReach(above, below)) return;
  for (const drawnRow* row : {&above, &below}) {
    for (std::size_t k = row->first; k < row->last; ++k) {
      jumps[k].acrossCells = jumps[k].acrossCells || pieces.twoWithin(jumps[k].from->Urx, jumps[k].to->Llx);
    }
  }
}

// Marks the jumps of two rows drawn one after the other that cross the
// same white, in one merge-like walk (a row's jumps go left to right).
// `between` holds the runs drawn between the two rows.
void holdAcross(std::vector<jump>& jumps, const drawnRow& above, const drawnRow& below,
                const runsBetween& between) {
  if (!withinReach(above, below)) return;
  auto leftSideRunsOn = [&](const jump& j) {
    if (!j.fontsDiffer) return false;
    const double tol = kFlushEnd * j.from->fontsize;
    return between.endsWithinStartingLeftOf(j.from->Urx - tol, j.from->Urx + tol, j.from->Llx - tol);
  };
  std::size_t i = above.first, j = below.first;
  while (i < above.last && j < below.last) {
    if (overlapping(jumps[i], jumps[j]) && !jumps[i].acrossCells && !jumps[j].acrossCells &&
        !leftSideRunsOn(jumps[i]) && !leftSideRunsOn(jumps[j])) {
      jumps[i].held = true;
      jumps[j].held = true;
    }
    if (jumps[i].to->Llx < jumps[j].to->Llx) {
      ++i;
    } else {
      ++j;
    }
  }
}

}  // namespace

drawnJumps linkDrawnRuns(std::span<textWord* const> words, const columnGutters* gutters) {
  std::vector<jump> jumps;
  std::vector<drawnRow> rows;
  // The right end and left start of every run, in drawing order; the
  // pieces, and how many are drawn by the end of each run.
  std::vector<std::pair<double, double>> runs;
  std::vector<drawnPiece> pieces;
  std::vector<std::size_t> piecesByRun;
  pieces.reserve(words.size());
  runs.reserve(words.size());
  piecesByRun.reserve(words.size());
  std::size_t rowStart = 0, run = 0;
  const textWord* runStart = words.empty() ? nullptr : words.front();
  const textWord* pieceStart = runStart;
  auto endPiece = [&](const textWord& lastOfPiece, const textWord* next) {
    pieces.push_back(drawnPiece{pieceStart->Llx, lastOfPiece.Urx, lastOfPiece.depth});
    pieceStart = next;
  };
  auto endRow = [&](const textWord& lastOfRun) {
    ++run;
    piecesByRun.push_back(pieces.size());
    // A NaN would break the sort's order; such a run is flush with nothing.
    runs.emplace_back(std::isnan(lastOfRun.Urx) ? kInfinity : lastOfRun.Urx,
                      std::isnan(runStart->Llx) ? kInfinity : runStart->Llx);
    if (jumps.size() > rowStart) {
      const textWord& first = *jumps[rowStart].from;
      double fs = 0;
      for (std::size_t k = rowStart; k < jumps.size(); ++k) {
        fs = std::fmax(fs, std::fmax(jumps[k].from->fontsize, jumps[k].to->fontsize));
      }
      rows.push_back(drawnRow{rowStart, jumps.size(), first.depth, fs, run});
    }
    rowStart = jumps.size();
  };
  for (std::size_t i = 1; i < words.size(); ++i) {
    textWord& a = *words[i - 1];
    textWord& b = *words[i];
    const double fs = largerOf(a.fontsize, b.fontsize);
    // NaN boxes and depths fail every test and end the row.
    if (!drawnAlongBaseline(a, b)) {
      endPiece(a, &b);
      endRow(a);
      runStart = &b;
      continue;
    }
    a.drawnNext = &b;
    b.drawnPrev = &a;
    if (!(b.Llx - a.Urx > kRowGap * fs)) continue;
    endPiece(a, &b);
    const double mismatch = fontSizeMismatch(a.fontsize, b.fontsize);
    if (!(mismatch > kRowFontTol) && (gutters == nullptr || !separatedByGutter(*gutters, a.bbox(), b))) {
      jumps.push_back(jump{i - 1, &a, &b, false, mismatch > kSameFontSize});
    }
  }
  if (words.empty()) return {};
  endPiece(*words.back(), nullptr);
  endRow(*words.back());
  piecesSideBySide cells;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (!withinReach(rows[r - 1], rows[r])) continue;
    // The pieces drawn between rows r - 1 and r: cells drawn one at a time.
    // A row drawn across its cells is a row, however many of them the row
    // beside leaves empty (a glyph table's rows).
    const std::size_t from = piecesByRun[rows[r - 1].run - 1];
    const std::size_t to = piecesByRun[rows[r].run - 2];
    const double fs = std::fmax(rows[r - 1].fontsize, rows[r].fontsize);
    const double tol = kSameBaseline * fs;
    cells.assign(std::span(pieces).subspan(from, to - from), std::fmin(rows[r - 1].depth, rows[r].depth) - tol,
                 std::fmax(rows[r - 1].depth, rows[r].depth) + tol, kRowGap * fs);
    markAcrossCells(jumps, rows[r - 1], rows[r], cells);
  }
  runsBetween between;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (!withinReach(rows[r - 1], rows[r])) continue;
    // Run numbers count from one; `runs` from zero.
    // The runs between are asked of a jump only where its sides' sizes
    // differ.
    const bool fontsDiffer = std::any_of(jumps.begin() + static_cast<std::ptrdiff_t>(rows[r - 1].first),
                                         jumps.begin() + static_cast<std::ptrdiff_t>(rows[r].last),
                                         [](const jump& j) { return j.fontsDiffer; });
    between.assign(fontsDiffer ? std::span(runs).subspan(rows[r - 1].run, rows[r].run - 1 - rows[r - 1].run)
                               : std::span<const std::pair<double, double>>{});
    holdAcross(jumps, rows[r - 1], rows[r], between);
  }
  drawnJumps held(words.size(), false);
  for (const jump& j : jumps) held[j.at] = j.held;
  return held;
}

void linkDrawnRows(std::span<textWord* const> words, const drawnJumps& jumps, std::span<const rowRegion> regions) {
  if (jumps.size() != words.size()) return;  // jumps of other words
  // A region read down reads each of its blocks whole: no row jumps from
  // one block to the next. Its words are runs the page drew one after the
  // other, [firstDrawn, endDrawn) of the words.
  std::vector<std::pair<std::size_t, std::size_t>> down;
  for (const rowRegion& r : regions) {
    if (r.mode == regionMode::downBlocks) down.emplace_back(r.firstDrawn, r.endDrawn);
  }
  std::sort(down.begin(), down.end());
  auto region = down.begin();
  for (std::size_t first = 0; first < words.size();) {
    // One walk along the run the page draws from `first` (`drawnRunEnd`)
    // sets its jumps and finds its end.
    std::size_t end = first;
    bool jumpsRow = false;
    do {
      const std::size_t k = end++;
      if (!jumps[k]) continue;
      jumpsRow = true;
      while (region != down.end() && region->second <= k) ++region;
      if (!(region != down.end() && region->first <= k)) words[k]->rowJump = true;
    } while (end < words.size() && words[end - 1]->drawnNext == words[end]);
    if (end == words.size()) break;
    // A run the page draws across no row that goes on below at its start.
    textWord& last = *words[end - 1];
    const textWord& start = *words[first];
    const textWord& next = *words[end];
    const double fs = largerOf(start.fontsize, next.fontsize);
    last.endsWrappedRun = !jumpsRow && &last != &start && next.depth > last.depth && !onOneRow(last, next, fs) &&
                          std::fabs(next.Llx - start.Llx) <= kBackwardOverlap * fs;
    first = end;
  }
}

}  // namespace paglex::extractor
