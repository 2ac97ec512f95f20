// The gutter search: the words in rows by baseline; the places where many
// rows start flush after a wide gap; the runs of consecutive rows that stay
// white just left of such a place; and what each side of a run holds and
// how the page drew it, which decides whether the run parts two columns
// (gutter_run.h). Where the page was drawn coherently, the drawing
// decides: the two sides drawn one after the other make columns, the rows
// drawn across the run make rows. Otherwise the geometry alone decides:
// both sides must hold running text rather than the cells of a table or the
// labels of a form or list.
#include "paglex/extractor/column_gutters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <string>

#include "common/debug.h"
#include "common/limits.h"
#include "paglex/extractor/drawing_order.h"
#include "paglex/extractor/format_text.h"
#include "paglex/extractor/gutter_run.h"
#include "paglex/extractor/word_bag.h"

namespace paglex::extractor {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Words whose bottoms lie within this many font sizes of a row's first word
// are one row.
constexpr double kRowTolerance = 0.3;
// A gutter is at least this many font sizes (of the text beside it) wide.
constexpr double kMinGutterWidth = 0.5;
// Words of a row this close (font sizes), as close as the line builder
// joins words, form one phrase unless a gutter runs between them.
constexpr double kMaxPhraseGap = 1.4;
// Rows further apart than this many font sizes (a figure, a break between
// two blocks) end a gutter.
constexpr double kMaxRowGap = 5;
// A line too long for its column (pdfTeX's overfull lines in a narrow
// column) may reach this many font sizes past the right column's edge, even
// over its first word, in this share of a gutter's rows.
constexpr double kMaxOvershoot = 1;
constexpr double kMaxOvershootShare = 0.2;
// Below the right column's end an overfull line of the left column, with
// left column lines just above and below it, may run this far past the
// right column's edge: nothing stands there for it to cross into.
constexpr double kMaxOverfullBelow = 3;
// With the drawing's agreement a gutter may be as narrow as this many font
// sizes (a little more than a space: the drawing tells the two apart).
constexpr double kMinDrawnGutterWidth = 0.3;
// A gutter drawn as columns runs at most this many rows past a line flush
// at its right edge (beside a figure or an indented block of the right
// column); below them it starts again at the next flush line. This keeps
// the walks along every edge linear in the rows.
constexpr std::size_t kMaxRowsPastFlush = 40;
// A page's draw orders lie below its mark count: at most this many slots a
// word are laid out to rank them without sorting.
constexpr std::size_t kDrawOrderSlotsPerWord = 16;

// How the search finds its candidates: the least white before a flush
// start, the flush lines a run needs, and whether the drawing decides.
struct searchRules {
  double minGutterWidth = kMinGutterWidth;
  std::size_t minLines = kMinGutterLines;
  bool byDrawing = false;
};
constexpr searchRules kGeometryRules{kMinGutterWidth, kMinGutterLines, false};
constexpr searchRules kDrawingRules{kMinDrawnGutterWidth, kMinDrawnGutterLines, true};

struct wordRow {
  std::size_t begin = 0, end = 0;  // its words in `rowWords_`, by left edge
  double top = -kInfinity, bottom = kInfinity;
  double fontsize = 0;  // the largest of its words
};

// Where enough rows start flush after a gap.
struct edgeCluster {
  double x = 0;         // the leftmost start: the right side of a gutter
  double fontsize = 0;  // the font size of that start's word
  std::size_t firstRow = 0, lastRow = 0;
  std::size_t firstStart = 0, endStart = 0;  // its starts' rows in `startRows_`, ascending
};

bool finiteBox(const textWord& w) {
  return std::isfinite(w.Llx) && std::isfinite(w.Lly) && std::isfinite(w.Urx) && std::isfinite(w.Ury) &&
         std::isfinite(w.fontsize);
}

class gutterSearch {
 public:
  // The page bag's bins hold its words top to bottom, 6 units at a time.
  explicit gutterSearch(const wordBag& pageBag) {
    for (const auto& [k, bin] : pageBag.depthBins) {
      for (textWord* w : bin) {
        if (finiteBox(*w)) rowWords_.push_back(w);
      }
    }
  }

  pageColumns run(bool drawnCoherently) {
    if (rowWords_.size() < 2 * kMinDrawnGutterLines) return {{}, drawnCoherently};
    buildRows();
    pageColumns found{{}, drawnCoherently};
    if (drawnCoherently) {
      orderAsDrawn();
      if (drawnSortedByFont(drawnWords(), rowWords_)) {
        found.drawnCoherently = false;
        debug("drawn sorted by font");
      }
    }
    if (!found.drawnCoherently) {
      found.gutters = byGeometry(false).gutters;
    } else {
      // A page drawn straight across its columns says nothing of them: the
      // geometry alone decides. Only a page that jumps right over a white
      // band on many rows can draw so.
      geometryResult geometry;
      if (jumpsAcrossWhite() >= kMinGutterLines) geometry = byGeometry(true);
      if (geometry.drawnAcross) {
        found.drawnCoherently = false;
        found.gutters = std::move(geometry.gutters);
        debug("drawn straight across its columns");
      } else {
        found.gutters = byDrawing();
      }
    }
    if (!found.gutters.empty()) markPhrases(found.gutters);
    return found;
  }

 private:
  struct geometryResult {
    columnGutters gutters;
    bool drawnAcross = false;  // a gutter of running text drawn row after row
  };

  // The search on geometry alone, with at most a few candidates. With
  // `measureDrawing`, it also tells whether the page draws straight across
  // a gutter of running text.
  geometryResult byGeometry(bool measureDrawing) {
    geometryResult result;
    const std::vector<edgeCluster> clusters = findClusters(kGeometryRules);
    if (clusters.empty() || clusters.size() > common::limits::kMaxGutterCandidates) return result;
    std::vector<gutterRun> runs;
    for (const edgeCluster& c : clusters) whiteRuns(c, runs);
    if (runs.empty() || runs.size() > common::limits::kMaxGutterCandidates) return result;
    measureSides(runs, kGeometryRules, measureDrawing);
    for (gutterRun& r : runs) {
      const geometryVerdict v = judgeGeometry(r);
      if (measureDrawing && v.strong && drawnRowAfterRow(r)) result.drawnAcross = true;
      debugRun("geometry", r, v.runningText ? "gutter" : "none");
      if (v.runningText) result.gutters.push_back(gutterOf(r, kGeometryRules));
    }
    return result;
  }

  // The search where the drawing decides: candidates after a narrower gap,
  // starts and white rows that the page does not draw across, and a run
  // stands when the page draws its two sides one after the other.
  columnGutters byDrawing() {
    const std::vector<edgeCluster> clusters = findClusters(kDrawingRules);
    std::vector<gutterRun> runs;
    for (const edgeCluster& c : clusters) drawnRuns(c, runs);
    if (runs.empty()) return {};
    measureSides(runs, kDrawingRules, true);
    std::vector<gutterRun*> kept;
    for (gutterRun& r : runs) {
      // Neither one side after the other nor row after row (a slide made
      // with dvipdfmx draws its right box before its left one): the
      // geometry decides.
      const bool columns = drawnAsColumns(r) || (!drawnAsRows(r) && judgeGeometry(r).runningText);
      debugRun("drawing", r, columns ? "gutter" : "none");
      if (columns) kept.push_back(&r);
    }
    // Real pages have a few columns; a grid of thousands of tiny ones
    // keeps the runs with the most lines beside them.
    if (kept.size() > common::limits::kMaxColumnGutters) {
      std::stable_sort(kept.begin(), kept.end(),
                       [](const gutterRun* a, const gutterRun* b) { return a->sideLines() > b->sideLines(); });
      kept.resize(common::limits::kMaxColumnGutters);
      debug("more gutters than kept");
    }
    return mergeOverlapping(kept);
  }

  // A column whose lines start at several indents (a list, hanging
  // indents) has a run along each indent, over the rows where its lines
  // start there. Runs whose white bands overlap, over rows close together,
  // are one gutter: the band they share runs white through all their rows.
  columnGutters mergeOverlapping(std::vector<gutterRun*>& kept) const {
    std::sort(kept.begin(), kept.end(), [](const gutterRun* a, const gutterRun* b) {
      return a->firstRow != b->firstRow ? a->firstRow < b->firstRow : a->x < b->x;
    });
    struct merged {
      columnGutter gutter;
      std::size_t firstRow, lastRow;
    };
    std::vector<merged> gutters;
    for (const gutterRun* r : kept) {
      const columnGutter g = gutterOf(*r, kDrawingRules);
      // The rows between them must be white along the shared band too (a
      // heading across both columns between two of its runs parts them).
      auto joins = [&](const merged& m) {
        const double left = std::max(m.gutter.left, g.left), right = std::min(m.gutter.right, g.right);
        const double fs = std::max(m.gutter.fontsize, g.fontsize);
        if (right - left < kMinDrawnGutterWidth * fs) return false;
        if (r->firstRow <= m.lastRow + 1) return true;
        if (farApart(m.lastRow, r->firstRow, fs)) return false;
        for (std::size_t k = m.lastRow + 1; k < r->firstRow; ++k) {
          const wordRow& row = rows_[k];
          const std::size_t i = firstAtOrRightOf(row, right);
          if (reachBefore(row, i) > left || drawnAcross(row, i)) return false;
        }
        return true;
      };
      auto m = std::find_if(gutters.begin(), gutters.end(), joins);
      if (m == gutters.end()) {
        gutters.push_back(merged{g, r->firstRow, r->lastRow});
        continue;
      }
      columnGutter& into = m->gutter;
      // The allowance of overfull lines below is the lowest part's, taken
      // from the shared edge.
      const double below = r->lastRow >= m->lastRow ? g.overfullBelow + (g.overfullBelow > 0 ? g.right : 0)
                                                    : into.overfullBelow + (into.overfullBelow > 0 ? into.right : 0);
      into.left = std::max(into.left, g.left);
      into.right = std::min(into.right, g.right);
      into.bottom = std::min(into.bottom, g.bottom);
      into.top = std::max(into.top, g.top);
      into.fontsize = std::max(into.fontsize, g.fontsize);
      into.overfullBelow = below > 0 ? below - into.right : 0;
      m->lastRow = std::max(m->lastRow, r->lastRow);
    }
    columnGutters result;
    for (const merged& m : gutters) result.push_back(m.gutter);
    return result;
  }

  columnGutter gutterOf(const gutterRun& r, const searchRules& rules) const {
    return columnGutter{r.left, r.x, r.bottom, r.top, r.fontsize, overfullBelow(r, rules)};
  }

  // The rows top to bottom, each by left edge, with the running largest
  // right edge of each row.
  void buildRows() {
    // The bins come top to bottom: sorting within each is enough. Every box
    // is finite, so these orders are strict weak orders; ties in both keys
    // keep no particular order (they part no row and no phrase).
    auto higher = [](const textWord* a, const textWord* b) {
      return a->Lly != b->Lly ? a->Lly > b->Lly : a->Llx < b->Llx;
    };
    for (std::size_t from = 0; from < rowWords_.size();) {
      const int bin = binIndex(rowWords_[from]->depth);
      std::size_t to = from + 1;
      while (to < rowWords_.size() && binIndex(rowWords_[to]->depth) == bin) ++to;
      std::sort(rowWords_.begin() + static_cast<std::ptrdiff_t>(from), rowWords_.begin() + static_cast<std::ptrdiff_t>(to),
                higher);
      from = to;
    }
    for (std::size_t i = 0; i < rowWords_.size(); ++i) {
      const textWord& w = *rowWords_[i];
      if (rows_.empty() || rowWords_[rows_.back().begin]->Lly - w.Lly >
                               kRowTolerance * rowWords_[rows_.back().begin]->fontsize) {
        rows_.push_back(wordRow{i, i});
      }
      wordRow& r = rows_.back();
      r.end = i + 1;
      r.top = std::max(r.top, w.Ury);
      r.bottom = std::min(r.bottom, w.Lly);
      r.fontsize = std::max(r.fontsize, w.fontsize);
    }
    maxUrx_.resize(rowWords_.size());
    reachingWord_.resize(rowWords_.size());
    rowOf_.resize(rowWords_.size());
    for (std::size_t k = 0; k < rows_.size(); ++k) {
      const wordRow& r = rows_[k];
      const auto from = rowWords_.begin() + static_cast<std::ptrdiff_t>(r.begin);
      std::sort(from, rowWords_.begin() + static_cast<std::ptrdiff_t>(r.end), [](const textWord* a, const textWord* b) {
        return a->Llx != b->Llx ? a->Llx < b->Llx : a->Urx < b->Urx;
      });
      std::size_t reaching = r.begin;
      for (std::size_t i = r.begin; i < r.end; ++i) {
        if (rowWords_[i]->Urx > rowWords_[reaching]->Urx) reaching = i;
        reachingWord_[i] = reaching;
        maxUrx_[i] = rowWords_[reaching]->Urx;
        rowOf_[i] = k;
      }
    }
  }

  // The words' ranks in the drawing. A page's words have distinct draw
  // orders below its mark count, a small multiple of the words: each goes
  // to its slot. Others (words built by hand) are sorted, ties by row.
  void orderAsDrawn() {
    const std::size_t n = rowWords_.size();
    drawn_.clear();
    std::size_t slots = 0;
    bool placed = true;
    for (const textWord* w : rowWords_) {
      placed = placed && w->drawOrder < kDrawOrderSlotsPerWord * n;
      if (placed) slots = std::max(slots, w->drawOrder + 1);
    }
    if (placed) {
      std::vector<std::size_t> slot(slots, n);
      for (std::size_t i = 0; i < n && placed; ++i) {
        std::size_t& at = slot[rowWords_[i]->drawOrder];
        placed = at == n;
        at = i;
      }
      if (placed) {
        drawn_.reserve(n);
        for (std::size_t i : slot) {
          if (i < n) drawn_.push_back(i);
        }
      }
    }
    if (!placed) {
      drawn_.resize(n);
      std::iota(drawn_.begin(), drawn_.end(), std::size_t{0});
      std::stable_sort(drawn_.begin(), drawn_.end(),
                       [&](std::size_t a, std::size_t b) { return rowWords_[a]->drawOrder < rowWords_[b]->drawOrder; });
    }
    rank_.resize(n);
    for (std::size_t r = 0; r < n; ++r) rank_[drawn_[r]] = r;
  }

  std::vector<textWord*> drawnWords() const {
    std::vector<textWord*> words;
    words.reserve(drawn_.size());
    for (std::size_t i : drawn_) words.push_back(rowWords_[i]);
    return words;
  }

  // Were the words at a and b drawn one right after the other?
  bool drawnTogether(std::size_t a, std::size_t b) const {
    return rank_[a] + 1 == rank_[b] || rank_[b] + 1 == rank_[a];
  }

  // Does the page draw row r across the place before its word i: the word
  // just left of it, or the one reaching furthest right, drawn right next
  // to it?
  bool drawnAcross(const wordRow& r, std::size_t i) const {
    if (i <= r.begin || i >= r.end) return false;
    return drawnTogether(i - 1, i) || drawnTogether(reachingWord_[i - 1], i);
  }

  // Does the word at i start a line as drawn: is the word drawn before it
  // on a row above (the line before), or the word drawn after it on its row
  // or below? Glyphs of a slanted line, each a word of its own, are drawn
  // up the rows.
  bool startsDrawnLine(std::size_t i) const {
    const std::size_t r = rank_[i];
    return (r > 0 && rowOf_[drawn_[r - 1]] < rowOf_[i]) || r + 1 >= drawn_.size() ||
           rowOf_[drawn_[r + 1]] >= rowOf_[i];
  }

  // The most words the page draws, at one place flush, right after a word
  // of the same or a neighbouring row with a white band between (at least
  // a gutter's width to the right of its end): each row of a page drawn
  // straight across two columns has one, at the right column's edge.
  std::size_t jumpsAcrossWhite() const {
    std::vector<std::pair<double, double>> targets;  // where they start, their font size
    for (std::size_t r = 1; r < drawn_.size(); ++r) {
      const std::size_t a = drawn_[r - 1], b = drawn_[r];
      const std::size_t ra = rowOf_[a], rb = rowOf_[b];
      if (ra > rb + 1 || rb > ra + 1) continue;
      const double fs = std::max(rowWords_[a]->fontsize, rowWords_[b]->fontsize);
      if (rowWords_[b]->Llx - rowWords_[a]->Urx >= kMinGutterWidth * fs) targets.emplace_back(rowWords_[b]->Llx, fs);
    }
    std::sort(targets.begin(), targets.end());
    std::size_t most = 0;
    for (std::size_t i = 0, j = 0; i < targets.size(); ++i) {
      while (targets[i].first - targets[j].first > kFlushTolerance * targets[j].second) ++j;
      most = std::max(most, i - j + 1);
    }
    return most;
  }

  // The white a row needs before its word i (or its end) to part there: a
  // share of the smaller font of the words either side, and at least of
  // the body font given. A title in a large font needs a wider gap.
  double minGap(const wordRow& r, std::size_t i, double bodyFontsize, double width) const {
    if (i == r.begin) return 0;
    double fs = rowWords_[reachingWord_[i - 1]]->fontsize;
    if (i < r.end) fs = std::min(fs, rowWords_[i]->fontsize);
    return width * std::max(fs, bodyFontsize);
  }

  // Index in the row of its first word with Llx >= x.
  std::size_t firstAtOrRightOf(const wordRow& r, double x) const {
    const auto from = rowWords_.begin() + static_cast<std::ptrdiff_t>(r.begin);
    const auto to = rowWords_.begin() + static_cast<std::ptrdiff_t>(r.end);
    return static_cast<std::size_t>(
        std::partition_point(from, to, [x](const textWord* w) { return w->Llx < x; }) - rowWords_.begin());
  }

  double reachBefore(const wordRow& r, std::size_t i) const { return i > r.begin ? maxUrx_[i - 1] : -kInfinity; }

  // The places where at least `minLines` rows start a phrase, within the
  // flush tolerance of the leftmost of them. By the drawing, a word the
  // page draws right next to the word before it starts nothing.
  std::vector<edgeCluster> findClusters(const searchRules& rules) {
    struct start {
      double x, fontsize;
      std::size_t row;
    };
    std::vector<start> starts;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
      const wordRow& r = rows_[k];
      for (std::size_t i = r.begin; i < r.end; ++i) {
        const textWord& w = *rowWords_[i];
        if (w.Llx - reachBefore(r, i) >= minGap(r, i, 0, rules.minGutterWidth) && w.fontsize > 0 &&
            !(rules.byDrawing && (drawnAcross(r, i) || !startsDrawnLine(i)))) {
          starts.push_back(start{w.Llx, w.fontsize, k});
        }
      }
    }
    std::sort(starts.begin(), starts.end(),
              [](const start& a, const start& b) { return a.x != b.x ? a.x < b.x : a.row < b.row; });
    std::vector<edgeCluster> clusters;
    std::vector<double> sizes;
    startRows_.clear();
    for (std::size_t i = 0; i < starts.size();) {
      const start& s = starts[i];
      std::size_t j = i;
      std::size_t firstRow = s.row, lastRow = s.row;
      while (j < starts.size() && starts[j].x <= s.x + kFlushTolerance * s.fontsize) {
        firstRow = std::min(firstRow, starts[j].row);
        lastRow = std::max(lastRow, starts[j].row);
        ++j;
      }
      if (j - i >= rules.minLines) {
        // The body font: the middle font size of the lines starting here.
        sizes.clear();
        for (std::size_t k = i; k < j; ++k) sizes.push_back(starts[k].fontsize);
        std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
        edgeCluster c{s.x, sizes[sizes.size() / 2], firstRow, lastRow, startRows_.size(), 0};
        for (std::size_t k = i; k < j; ++k) startRows_.push_back(starts[k].row);
        std::sort(startRows_.begin() + static_cast<std::ptrdiff_t>(c.firstStart), startRows_.end());
        c.endStart = startRows_.size();
        clusters.push_back(c);
        if (!rules.byDrawing && clusters.size() > common::limits::kMaxGutterCandidates) break;
      }
      i = j;
    }
    return clusters;
  }

  // A row along an edge: white there, or overshot a little (it fits); its
  // first word right of the edge flush with it; any word left of it. By the
  // drawing, a row drawn across the edge is neither white nor flush, and
  // a flush word must start a line as drawn.
  struct rowAlong {
    bool fits = false, white = false, flush = false, leftText = false;
  };
  rowAlong along(const edgeCluster& c, const searchRules& rules, std::size_t k) const {
    const wordRow& r = rows_[k];
    const std::size_t i = firstAtOrRightOf(r, c.x);
    const double reach = reachBefore(r, i);
    rowAlong row;
    row.leftText = i > r.begin;
    if (rules.byDrawing && drawnAcross(r, i)) return row;
    row.white = reach <= c.x - minGap(r, i, c.fontsize, rules.minGutterWidth);
    row.flush = i < r.end && rowWords_[i]->Llx <= c.x + kFlushTolerance * c.fontsize &&
                !(rules.byDrawing && !startsDrawnLine(i));
    row.fits = row.white || reach <= c.x + kMaxOvershoot * c.fontsize;
    return row;
  }

  bool farApart(std::size_t above, std::size_t below, double fontsize) const {
    return rows_[above].bottom - rows_[below].top > kMaxRowGap * fontsize;
  }

  // The runs of consecutive rows, between the cluster's first and last
  // rows, that are white just left of its edge, or overshoot it a little;
  // each trimmed to its first and last flush rows and kept when it has
  // enough of them and few overshot rows.
  void whiteRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const {
    std::size_t flush = 0, first = 0, last = 0, overshot = 0, overshotAtLast = 0;
    bool open = false;
    auto close = [&] {
      if (open) keepRun(c, kGeometryRules, first, last, flush, overshotAtLast, runs);
      open = false;
      flush = overshot = overshotAtLast = 0;
    };
    // A flush row whose left line overshoots the edge starts no cluster
    // member (its gap is too narrow): the walk takes such rows next to the
    // members too.
    auto fitsFlush = [&](std::size_t k) {
      const rowAlong row = along(c, kGeometryRules, k);
      return row.fits && row.flush;
    };
    std::size_t from = c.firstRow, to = c.lastRow;
    while (from > 0 && fitsFlush(from - 1)) --from;
    while (to + 1 < rows_.size() && fitsFlush(to + 1)) ++to;
    for (std::size_t k = from; k <= to; ++k) {
      if (open && farApart(k - 1, k, c.fontsize)) close();
      const rowAlong row = along(c, kGeometryRules, k);
      const bool overshoots = row.fits && !row.white;
      if (!row.fits) {
        close();
        continue;
      }
      if (open && overshoots) ++overshot;
      if (row.flush) {
        if (!open) {
          first = k;
          overshot = overshoots ? 1 : 0;
        }
        open = true;
        last = k;
        overshotAtLast = overshot;
        ++flush;
      }
    }
    close();
  }

  // The runs along a cluster's edge where the drawing decides: a walk down
  // from each start not yet walked (and up over the flush rows that fit
  // just above it), through rows that fit, at most kMaxRowsPastFlush rows
  // past a flush one. Every row is walked once per cluster, and only near
  // its starts. A run with too few lines left of its edge (a margin) is
  // left out before its sides are measured.
  void drawnRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const {
    std::size_t walked = 0;  // rows above this one are walked
    for (std::size_t s = c.firstStart; s < c.endStart; ++s) {
      const std::size_t start = startRows_[s];
      if (start < walked) continue;
      std::size_t first = start, leftRows = 0;
      for (; first > walked && !farApart(first - 1, first, c.fontsize); --first) {
        const rowAlong row = along(c, kDrawingRules, first - 1);
        if (!row.fits || !row.flush) break;
        if (row.leftText) ++leftRows;
      }
      std::size_t flush = 0, last = first, overshot = 0, overshotAtLast = 0, leftRowsAtLast = 0;
      std::size_t k = first;
      for (; k < rows_.size(); ++k) {
        if (k > first && (farApart(k - 1, k, c.fontsize) || k - last > kMaxRowsPastFlush)) break;
        const rowAlong row = along(c, kDrawingRules, k);
        if (!row.fits) break;
        if (!row.white) ++overshot;
        if (row.leftText) ++leftRows;
        if (row.flush) {
          last = k;
          overshotAtLast = overshot;
          leftRowsAtLast = leftRows;
          ++flush;
        }
      }
      if (flush > 0 && leftRowsAtLast >= kMinDrawnGutterLines) {
        keepRun(c, kDrawingRules, first, last, flush, overshotAtLast, runs);
      }
      walked = std::max(k, start + 1);
    }
  }

  void keepRun(const edgeCluster& c, const searchRules& rules, std::size_t first, std::size_t last, std::size_t flush,
               std::size_t overshot, std::vector<gutterRun>& runs) const {
    const double rows = static_cast<double>(last - first + 1);
    if (flush < rules.minLines || static_cast<double>(overshot) > kMaxOvershootShare * rows) return;
    gutterRun run;
    run.x = c.x;
    run.fontsize = c.fontsize;
    run.firstRow = first;
    run.lastRow = last;
    runs.push_back(std::move(run));
  }

  // The text on each side of every run, each side bounded by the nearest
  // other run that covers the same row; with `measureDrawing`, also how
  // the page draws the two sides.
  void measureSides(std::vector<gutterRun>& runs, const searchRules& rules, bool measureDrawing) const {
    std::vector<std::pair<std::size_t, std::size_t>> cover;  // (row, run)
    for (std::size_t g = 0; g < runs.size(); ++g) {
      for (std::size_t k = runs[g].firstRow; k <= runs[g].lastRow; ++k) cover.emplace_back(k, g);
    }
    std::sort(cover.begin(), cover.end(), [&](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : runs[a.second].x < runs[b.second].x;
    });
    for (std::size_t from = 0; from < cover.size();) {
      std::size_t to = from;
      while (to < cover.size() && cover[to].first == cover[from].first) ++to;
      const wordRow& r = rows_[cover[from].first];
      for (std::size_t k = from; k < to; ++k) {
        gutterRun& run = runs[cover[k].second];
        const double leftBound = k > from ? runs[cover[k - 1].second].x : -kInfinity;
        const double rightBound = k + 1 < to ? runs[cover[k + 1].second].x : kInfinity;
        const std::size_t lo = firstAtOrRightOf(r, leftBound), at = firstAtOrRightOf(r, run.x),
                          hi = firstAtOrRightOf(r, rightBound);
        run.top = std::max(run.top, r.top);
        run.bottom = std::min(run.bottom, r.bottom);
        if (at > lo) {
          ++run.leftLines;
          run.leftWords += at - lo;
          run.leftWidth += maxUrx_[at - 1] - rowWords_[lo]->Llx;
          run.leftLines_.push_back(maxUrx_[at - 1] - rowWords_[lo]->Llx);
          if (maxUrx_[at - 1] <= run.x - rules.minGutterWidth * run.fontsize) {
            run.left = std::max(run.left, maxUrx_[at - 1]);
            run.widths.push_back(run.x - maxUrx_[at - 1]);
          }
        }
        for (std::size_t w = lo + 1; w < hi; ++w) {
          if (w != at) run.spaces.push_back(rowWords_[w]->Llx - maxUrx_[w - 1]);
        }
        if (hi > at) {
          ++run.rightLines;
          run.rightWords += hi - at;
          run.rightWidth += rowWords_[hi - 1]->Urx - run.x;
          run.rightLines_.push_back(rowWords_[hi - 1]->Urx - run.x);
          if (rowWords_[at]->Llx <= run.x + kFlushTolerance * run.fontsize) ++run.flushLines;
        }
      }
      from = to;
    }
    if (!measureDrawing) return;
    // Every word as drawn lies right of the run covering its row just left
    // of it, and left of the next.
    std::vector<std::size_t> rowCover(rows_.size() + 1, 0);
    for (const auto& [row, g] : cover) ++rowCover[row + 1];
    std::partial_sum(rowCover.begin(), rowCover.end(), rowCover.begin());
    for (std::size_t i : drawn_) {
      const std::size_t row = rowOf_[i];
      const auto from = cover.begin() + static_cast<std::ptrdiff_t>(rowCover[row]);
      const auto to = cover.begin() + static_cast<std::ptrdiff_t>(rowCover[row + 1]);
      const double x = rowWords_[i]->Llx;
      const auto next = std::partition_point(from, to, [&](const auto& c) { return runs[c.second].x <= x; });
      if (next != from) runs[std::prev(next)->second].drawn(kRightSide, row, *rowWords_[i]);
      if (next != to) runs[next->second].drawn(kLeftSide, row, *rowWords_[i]);
    }
  }

  // Below the run, where the right column has ended, how far past the edge
  // the left column's overfull lines run: rows that are one phrase from
  // left of the gutter to at most kMaxOverfullBelow font sizes past its
  // edge, between rows of the left column (ending before the gutter, or
  // overshooting it a little). The walk stops at the first row that is
  // neither, or at a break.
  double overfullBelow(const gutterRun& run, const searchRules& rules) const {
    const double fs = run.fontsize;
    const double leftLimit = run.x + kMaxOvershoot * fs;
    // Where row k's line of the left column ends; infinite when the row
    // holds something else (text right of the gutter, or a line that
    // starts in or right of it).
    auto leftLineEnd = [&](std::size_t k) {
      const wordRow& r = rows_[k];
      if (rowWords_[r.begin]->Llx >= run.x - rules.minGutterWidth * fs) return kInfinity;
      for (std::size_t i = r.begin + 1; i < r.end; ++i) {
        if (rowWords_[i]->Llx - maxUrx_[i - 1] > kMaxPhraseGap * r.fontsize) return kInfinity;
      }
      return maxUrx_[r.end - 1];
    };
    // The run's last row has the right column beside its left line.
    auto leftColumnRow = [&](std::size_t k) {
      if (k > run.lastRow) return leftLineEnd(k) <= leftLimit;
      const wordRow& r = rows_[k];
      const std::size_t i = firstAtOrRightOf(r, run.x);
      return i > r.begin && reachBefore(r, i) <= run.x - minGap(r, i, fs, rules.minGutterWidth);
    };
    double overshoot = 0;
    for (std::size_t k = run.lastRow + 1; k < rows_.size() && !farApart(k - 1, k, fs); ++k) {
      const double end = leftLineEnd(k);
      if (end <= leftLimit) continue;
      if (end > run.x + kMaxOverfullBelow * fs || !leftColumnRow(k - 1) || k + 1 == rows_.size() ||
          farApart(k, k + 1, fs) || !leftColumnRow(k + 1)) {
        break;
      }
      overshoot = std::max(overshoot, end - run.x);
    }
    return overshoot;
  }

  // Every row's words get the extent of their phrase: the words a line
  // would join, parted where a gutter's right column starts beside the row.
  void markPhrases(const columnGutters& gutters) const {
    std::vector<double> edges;
    for (const wordRow& r : rows_) {
      edges.clear();
      for (const columnGutter& g : gutters) {
        if (r.bottom <= g.top && g.bottom <= r.top) edges.push_back(g.rightColumnEdge());
      }
      auto parted = [&](std::size_t i) {
        const double before = rowWords_[i - 1]->Llx, after = rowWords_[i]->Llx;
        if (after - maxUrx_[i - 1] > kMaxPhraseGap * r.fontsize) return true;
        return std::any_of(edges.begin(), edges.end(), [&](double e) { return before < e && e <= after; });
      };
      std::size_t start = r.begin;
      for (std::size_t i = r.begin + 1; i <= r.end; ++i) {
        if (i < r.end && !parted(i)) continue;
        const double llx = rowWords_[start]->Llx, urx = maxUrx_[i - 1];
        for (std::size_t k = start; k < i; ++k) {
          rowWords_[k]->phraseLlx = llx;
          rowWords_[k]->phraseUrx = urx;
        }
        start = i;
      }
    }
  }

  static void debug(const std::string& what) {
    if (common::DebugEnabled()) common::DebugLog("column gutters: " + what);
  }

  void debugRun(const char* by, const gutterRun& r, const char* verdict) const {
    if (!common::DebugEnabled()) return;
    debug(formatText("%s x=%.1f fs=%.1f rows %zu-%zu y %.1f-%.1f lines %zu/%zu flush %zu side changes %zu up %zu "
                     "contrary %zu neighbours %zu/%zu: ",
                     by, r.x, r.fontsize, r.firstRow, r.lastRow, r.bottom, r.top, r.leftLines, r.rightLines,
                     r.flushLines, r.sideChanges, r.upwardChanges, r.contraryChanges, r.neighbourPairs, r.drawnPairs) +
          verdict);
  }

  std::vector<textWord*> rowWords_;
  std::vector<double> maxUrx_;              // the largest Urx of the row's words up to each
  std::vector<std::size_t> reachingWord_;   // the word that has it
  std::vector<std::size_t> rowOf_;          // the row of each word
  std::vector<wordRow> rows_;
  std::vector<std::size_t> drawn_;          // the words as drawn
  std::vector<std::size_t> rank_;           // the place of each word in `drawn_`
  std::vector<std::size_t> startRows_;      // the rows of each cluster's starts
};

enum class gutterSide { left, right, across };

// Right of the gutter: from the right column's edge on. Left: ending before
// it, or overshooting it a little. Across: the rest.
gutterSide sideOf(double llx, double urx, const columnGutter& g) {
  if (llx >= g.rightColumnEdge()) return gutterSide::right;
  if (urx <= g.right + std::max(kMaxOvershoot * g.fontsize, g.overfullBelow)) return gutterSide::left;
  return gutterSide::across;
}

bool besideGutter(double lly, double ury, const columnGutter& g) { return lly <= g.top && g.bottom <= ury; }

bool separated(const columnGutters& gutters, const PdfRectangle& a, double bLlx, double bUrx, double bLly,
               double bUry) {
  for (const columnGutter& g : gutters) {
    if (!besideGutter(a.Lly, a.Ury, g) && !besideGutter(bLly, bUry, g)) continue;
    if (sideOf(a.Llx, a.Urx, g) != sideOf(bLlx, bUrx, g)) return true;
  }
  return false;
}

}  // namespace

// A word that starts past the middle of the white band (a quotation mark
// hanging into it) also belongs to the right column.
double columnGutter::rightColumnEdge() const {
  const double flush = right - kFlushTolerance * fontsize;
  return std::isfinite(left) && left < right ? std::min(flush, std::midpoint(left, right)) : flush;
}

pageColumns findColumnGutters(const wordBag& pageBag) { return gutterSearch(pageBag).run(pageBag.drawnCoherently); }

void keepLeftOfGutters(const columnGutters& gutters, PdfRectangle& box) {
  for (const columnGutter& g : gutters) {
    if (besideGutter(box.Lly, box.Ury, g) && box.Urx > g.left && box.Llx < g.left &&
        sideOf(box.Llx, box.Urx, g) == gutterSide::left) {
      box.Urx = g.left;
    }
  }
}

bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  return separated(gutters, a, b.Llx, b.Urx, b.Lly, b.Ury);
}

bool inOppositeColumns(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  for (const columnGutter& g : gutters) {
    if (!besideGutter(a.Lly, a.Ury, g) || !besideGutter(b.Lly, b.Ury, g)) continue;
    const gutterSide sa = sideOf(a.Llx, a.Urx, g), sb = sideOf(b.Llx, b.Urx, g);
    if (sa != gutterSide::across && sb != gutterSide::across && sa != sb) return true;
  }
  return false;
}

bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& box, const textWord& word) {
  const bool phrased = !std::isnan(word.phraseLlx) && !std::isnan(word.phraseUrx);
  return separated(gutters, box, phrased ? word.phraseLlx : word.Llx, phrased ? word.phraseUrx : word.Urx, word.Lly,
                   word.Ury);
}

}  // namespace paglex::extractor
