// Running the gutter search, and what its ways of deciding share: the
// candidate edges, the runs along them and what each side of a run holds.
#include "paglex/extractor/layout/gutter_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/layout_limits.h"

namespace paglex::extractor {

columnGutters findColumnGutters(const pageRows& rows, pageDrawing& drawing) {
  return columnSearch::gutterSearch(rows).run(drawing);
}

}  // namespace paglex::extractor

namespace paglex::extractor::columnSearch {
namespace {

// The share of a gutter's rows whose left line may overshoot the right
// column's edge (kMaxOvershoot), even over its first word. Pinned: 0.1 fails
// ColumnGutters.PagesInColumnsReadColumnByColumn; 0.3 lowers 15 real pages
// against mutool (latexindent.pdf p.173 0.987 to 0.704, xeCJK.pdf p.199
// 1.000 to 0.943, ledpar.pdf p.70 1.000 to 0.958 among them), raises 8.
constexpr double kMaxOvershootShare = 0.2;
// Below the right column's end, an overfull line between left column lines
// may run this far past the edge: nothing stands there to cross into.
// Pinned: 1.5 fails ColumnGutters.PagesInColumnsReadColumnByColumn, 6
// OverfullLinesBelowTheRightColumn.
constexpr double kMaxOverfullBelow = 3;

}  // namespace

columnGutters gutterSearch::run(pageDrawing& drawing) {
  // Too few words for lines on both sides of a gutter. Once or three times
  // kMinDrawnGutterLines moves no test or real page.
  if (page_.words.size() < 2 * kMinDrawnGutterLines) return {};
  if (drawing.decides() && !page_.rankedByDrawing()) {
    debug("the drawing does not rank every word; the geometry decides");
    drawing.verdict = drawingVerdict::incoherent;
  }
  if (drawing.decides() && drawnSortedByFont(page_.wordsAsDrawn(), page_.words)) {
    drawing.verdict = drawingVerdict::sortedByFont;
    debug("drawn sorted by font");
  }
  columnGutters gutters;
  // Adds each of `more` that clashes with no gutter found.
  auto addUnlike = [&](const columnGutters& more, auto clashes) {
    for (const columnGutter& g : more) {
      if (std::ranges::none_of(gutters, [&](const columnGutter& f) { return clashes(f, g); })) gutters.push_back(g);
    }
  };
  auto level = [](const columnGutter& f, const columnGutter& g) { return f.bottom <= g.top && g.bottom <= f.top; };
  geometryResult geometry;
  if (!drawing.decides()) {
    geometry = byGeometry(false);
    gutters = std::move(geometry.gutters);
  } else {
    // A page drawn straight across its columns says nothing of them: the
    // geometry decides. Only a page jumping over white on many rows draws so.
    const whiteJumps jumps = jumpsAcrossWhite();
    if (jumps.mostAtOnePlace >= kMinGutterLines) geometry = byGeometry(true);
    if (geometry.drawnAcross) {
      drawing.verdict = drawingVerdict::drawnAcross;
      gutters = std::move(geometry.gutters);
      debug("drawn straight across its columns");
    } else {
      gutters = byDrawing();
    }
    // Drawn straight across, the gutters the geometry misses.
    if ((geometry.drawnAcross || gutters.empty()) && jumps.rowsLandingAlike + 1 >= kMinDrawnGutterLines) {
      const columnGutters across = byDrawnAcross();
      addUnlike(across, [&](const columnGutter& f, const columnGutter& g) { return f.right == g.right && level(f, g); });
      // The drawing still decides the rest of the page (line numbers drawn
      // just before their lines, rows drawn across elsewhere).
      if (!across.empty()) debug("drawn straight across columns the geometry misses");
    }
  }
  // Blocks side by side stand however drawn, where no gutter runs beside them.
  addUnlike(geometry.besideBlocks, [&](const columnGutter& f, const columnGutter& g) {
    return f.left <= g.right && g.left <= f.right && level(f, g);
  });
  cutAtBands(gutters);
  if (!gutters.empty()) markPhrases(gutters);
  return gutters;
}

std::vector<edgeCluster> gutterSearch::findClusters(const searchRules& rules, bool pastSpaces) {
  std::vector<double> narrowest(pastSpaces ? page_.rows.size() : 0, kInfinity);
  for (std::size_t k = 0; k < narrowest.size(); ++k) {
    for (std::size_t i = page_.rows[k].begin + 1; i < page_.rows[k].end; ++i) {
      // Leader dots are set apart on purpose: no monospaced row.
      narrowest[k] = isLeaderDots(page_.words[i]->text) ? 0 : std::min(narrowest[k], page_.gapBefore(i));
      if (narrowest[k] == 0) break;
    }
  }
  const std::vector<rowStart> starts = startsAfterWhite(rules.minGutterWidth, [&](const pageRow& r, std::size_t i) {
    // A row whose every space is white (monospaced) starts no phrase at a space.
    const double space = pastSpaces && i > r.begin ? narrowest[page_.rowOf[i]] : 0;
    if (space >= rules.minGutterWidth * r.fontsize && page_.gapBefore(i) < kMinGutterToSpace * space) return false;
    return !(rules.byDrawing && (drawnAcross(r, i) || !startsDrawnLine(i)));
  });
  std::vector<edgeCluster> clusters;
  std::vector<double> sizes;
  startRows_.clear();
  for (std::size_t i = 0; i < starts.size();) {
    const rowStart& s = starts[i];
    std::size_t j = i;
    while (j < starts.size() && starts[j].x <= s.x + kFlushTolerance * s.fontsize) ++j;
    if (j - i >= rules.minLines) {
      // The body font: the middle font size of the lines starting here.
      sizes.clear();
      for (std::size_t k = i; k < j; ++k) sizes.push_back(starts[k].fontsize);
      edgeCluster c{s.x, middle(sizes), startRows_.size(), 0, starts[j - 1].x};
      for (std::size_t k = i; k < j; ++k) startRows_.push_back(starts[k].row);
      std::sort(startRows_.begin() + static_cast<std::ptrdiff_t>(c.firstStart), startRows_.end());
      c.endStart = startRows_.size();
      clusters.push_back(c);
      if (!rules.byDrawing && clusters.size() > kMaxGutterCandidates) break;
    }
    i = j;
  }
  return clusters;
}

void gutterSearch::keepRun(const edgeCluster& c, const searchRules& rules, std::size_t first, std::size_t last,
                           std::size_t flush, std::size_t overshot, std::vector<gutterRun>& runs) const {
  const double rows = static_cast<double>(last - first + 1);
  if (flush < rules.minLines || static_cast<double>(overshot) > kMaxOvershootShare * rows) return;
  const bool whiteAround = (first == 0 || farApart(first - 1, first, c.fontsize)) &&
                           (last + 1 == page_.rows.size() || farApart(last, last + 1, c.fontsize));
  runs.push_back(gutterRun{c.x, c.fontsize, first, last, whiteAround});
}

std::pair<std::size_t, std::size_t> gutterSearch::rowsOf(const columnGutter& g) const {
  const std::vector<pageRow>& rows = page_.rows;
  const auto first = std::partition_point(rows.begin(), rows.end(), [&](const pageRow& r) { return r.bottom > g.top; });
  auto end = first;
  while (end != rows.end() && end->top >= g.bottom) ++end;
  return {static_cast<std::size_t>(first - rows.begin()), static_cast<std::size_t>(end - rows.begin())};
}

std::vector<std::size_t> gutterSearch::bandsWithin(std::size_t from, std::size_t end, const columnGutter& g,
                                                   double fontsize) const {
  const std::vector<pageRow>& rows = page_.rows;
  // The right column's leftmost start over the rows above each row and from
  // it on down, measured once, where a white first asks.
  const std::size_t n = end - from;
  std::vector<double> startAbove, startFrom;
  auto blocksMoveAt = [&](std::size_t k) {
    if (startAbove.empty()) {
      startAbove.assign(n + 1, kInfinity);
      startFrom.assign(n + 1, kInfinity);
      for (std::size_t j = 0; j < n; ++j) startAbove[j + 1] = std::min(startAbove[j], rightStart(from + j, g));
      for (std::size_t j = n; j-- > 0;) startFrom[j] = std::min(startFrom[j + 1], rightStart(from + j, g));
    }
    return moved(startAbove[k - from], startFrom[k - from], fontsize);
  };
  std::vector<std::size_t> bands;
  for (std::size_t k = from + 1; k < end; ++k) {
    if (bandAcross(k - 1, k, fontsize, [&] { return blocksMoveAt(k); })) bands.push_back(k);
  }
  // The widest white inside one column beside lines of the other, between
  // no bands: a band no wider is that column's own break (blank lines of a
  // listing's columns that happen to stand level).
  double widest = 0;
  std::array<std::size_t, 2> lastRow{kNone, kNone};
  std::size_t nextBand = 0;
  for (std::size_t k = from; k < end; ++k) {
    while (nextBand < bands.size() && bands[nextBand] <= k) {
      lastRow = {kNone, kNone};  // no white across a band counts
      ++nextBand;
    }
    const pageRow& r = rows[k];
    const std::size_t i = page_.firstAtOrRightOf(r, g.rightColumnEdge());
    const std::array<bool, 2> holds{i > r.begin, i < r.end};
    for (int side : {kLeftSide, kRightSide}) {
      if (!holds[side]) continue;
      if (lastRow[side] != kNone && lastRow[side] + 1 < k) {
        widest = std::max(widest, rows[lastRow[side]].bottom - r.top);
      }
      lastRow[side] = k;
    }
  }
  std::erase_if(bands, [&](std::size_t k) { return !(rows[k - 1].bottom - rows[k].top > widest); });
  return bands;
}

double gutterSearch::rightStart(std::size_t k, const columnGutter& g) const {
  const pageRow& r = page_.rows[k];
  const std::size_t i = page_.firstAtOrRightOf(r, g.rightColumnEdge());
  return i < r.end ? page_.words[i]->Llx : kInfinity;
}

bool gutterSearch::holdsBothSides(std::size_t k, const columnGutter& g) const {
  const pageRow& r = page_.rows[k];
  const std::size_t i = page_.firstAtOrRightOf(r, g.rightColumnEdge());
  return i > r.begin && i < r.end;
}

bool gutterSearch::allHoldBothSides(std::size_t from, std::size_t end, const columnGutter& g) const {
  for (std::size_t k = from; k < end; ++k) {
    if (!holdsBothSides(k, g)) return false;
  }
  return true;
}

bool gutterSearch::startsBothColumns(std::size_t k, const columnGutter& g) const {
  return k + kBandStartRows <= page_.rows.size() && allHoldBothSides(k, k + kBandStartRows, g);
}

bool gutterSearch::levelThroughout(const columnGutter& g) const {
  const auto [from, end] = rowsOf(g);
  return allHoldBothSides(from, end, g);
}

void gutterSearch::cutAtBands(columnGutters& gutters) const {
  const std::vector<pageRow>& rows = page_.rows;
  // A gutter through a band: cut there where the bands of blocks above and
  // below keep enough rows.
  const std::size_t found = gutters.size();
  for (std::size_t n = 0; n < found; ++n) {
    const auto [from, end] = rowsOf(gutters[n]);
    std::vector<std::size_t> bands = bandsWithin(from, end, gutters[n], gutters[n].fontsize);
    // Columns level row for row down the whole gutter share their breaks.
    if (levelThroughout(gutters[n])) bands.clear();
    // Several level whites down a gutter are the breaks between blocks of
    // its columns (an exam's questions in two columns), not bands across a
    // page.
    if (bands.size() > 1) bands.clear();
    // Nor does a white under which no new row of blocks starts level.
    std::erase_if(bands, [&](std::size_t k) { return !startsBothColumns(k, gutters[n]); });
    if (bands.empty()) continue;
    const std::size_t k = bands.front();
    if (k - from < kMinBandRows || end - k < kMinBandRows) continue;
    columnGutter upper = gutters[n];
    upper.top = rows[from].top;
    upper.bottom = rows[k - 1].bottom;
    upper.bandBelow = (rows[k - 1].bottom + rows[k].top) / 2;
    gutters.push_back(upper);
    gutters[n].top = rows[k].top;
    gutters[n].underBand = true;
    debugBand(k, upper);
  }
  // A gutter ending over a band with another starting under it: the
  // nearest under it at its place, gutters by top.
  std::vector<std::size_t> byTop(gutters.size());
  std::iota(byTop.begin(), byTop.end(), 0);
  std::sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) { return gutters[a].top > gutters[b].top; });
  for (columnGutter& g : gutters) {
    if (std::isfinite(g.bandBelow)) continue;
    const auto [gFrom, gEnd] = rowsOf(g);
    if (gEnd - gFrom < kMinBandRows || !bandsWithin(gFrom, gEnd, g, g.fontsize).empty()) continue;
    auto next = std::partition_point(byTop.begin(), byTop.end(),
                                     [&](std::size_t k) { return gutters[k].top >= g.bottom; });
    while (next != byTop.end() && !(gutters[*next].left < g.right && g.left < gutters[*next].right)) ++next;
    if (next == byTop.end()) continue;
    const columnGutter& under = gutters[*next];
    const auto [uFrom, uEnd] = rowsOf(under);
    if (uEnd - uFrom < kMinBandRows || !bandsWithin(uFrom, uEnd, under, under.fontsize).empty()) continue;
    if (levelThroughout(g) && levelThroughout(under)) continue;
    // The rows between, none across the white: a band among them parts the two.
    const double left = std::max(g.left, under.left), right = std::min(g.right, under.right);
    const double fs = std::max(g.fontsize, under.fontsize);
    auto blocksMove = [&] {
      double over = kInfinity, beneath = kInfinity;
      for (std::size_t k = gFrom; k < gEnd; ++k) over = std::min(over, rightStart(k, g));
      for (std::size_t k = uFrom; k < uEnd; ++k) beneath = std::min(beneath, rightStart(k, under));
      return moved(over, beneath, fs);
    };
    for (std::size_t k = gEnd; k <= uFrom && k > 0 && k < rows.size(); ++k) {
      if (bandAcross(k - 1, k, fs, blocksMove)) {
        if (!startsBothColumns(k, under)) break;
        g.bandBelow = (rows[k - 1].bottom + rows[k].top) / 2;
        debugBand(k, g);
        break;
      }
      if (page_.reachBefore(rows[k], page_.firstAtOrRightOf(rows[k], right)) > left) break;
    }
  }
}

template <class Moves>
bool gutterSearch::bandAcross(std::size_t above, std::size_t below, double fontsize, const Moves& blocksMove) const {
  const auto white = [&](std::size_t a, std::size_t b) { return page_.rows[a].bottom - page_.rows[b].top; };
  const double band = white(above, below);
  // In the larger text beside it: a run's edge may be set by small marks.
  const double size = std::max({fontsize, page_.rows[above].fontsize, page_.rows[below].fontsize});
  if (!(band >= size)) return false;
  double around = 0;
  if (above > 0) around = std::max(around, white(above - 1, above));
  if (below + 1 < page_.rows.size()) around = std::max(around, white(below, below + 1));
  return band >= kBandOverLineWhite * around && (band >= kMinBandWhite * size || blocksMove());
}

void gutterSearch::measureSides(std::vector<gutterRun>& runs, const searchRules& rules, bool measureDrawing) const {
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
    const pageRow& r = page_.rows[cover[from].first];
    for (std::size_t k = from; k < to; ++k) {
      gutterRun& run = runs[cover[k].second];
      const double leftBound = k > from ? runs[cover[k - 1].second].x : -kInfinity;
      const double rightBound = k + 1 < to ? runs[cover[k + 1].second].x : kInfinity;
      const std::size_t lo = page_.firstAtOrRightOf(r, leftBound), at = page_.firstAtOrRightOf(r, run.x),
                        hi = page_.firstAtOrRightOf(r, rightBound);
      run.top = std::max(run.top, r.top);
      run.bottom = std::min(run.bottom, r.bottom);
      if (at > lo) {
        run.leftSide.add(at - lo, page_.reach[at - 1] - page_.words[lo]->Llx);
        if (run.rowAfterLeftLine == cover[from].first && run.rowAfterLeftLine > 0) ++run.stackedLeftLines;
        run.rowAfterLeftLine = cover[from].first + 1;
        if (page_.reach[at - 1] <= run.x - rules.minGutterWidth * run.fontsize) {
          run.left = std::max(run.left, page_.reach[at - 1]);
          run.widths.push_back(run.x - page_.reach[at - 1]);
        }
      }
      for (std::size_t w = lo + 1; w < hi; ++w) {
        if (w != at) run.spaces.push_back(page_.gapBefore(w));
      }
      if (hi > at) {
        if (run.rightSide.lines > 0 && cover[from].first <= run.lastRightRow + 2) ++run.stackedRightLines;
        run.lastRightRow = static_cast<std::uint32_t>(cover[from].first);
        run.rightSide.add(hi - at, page_.words[hi - 1]->Urx - run.x);
        if (page_.words[at]->Llx <= run.x + kFlushTolerance * run.fontsize) ++run.flushLines;
      }
    }
    from = to;
  }
  if (!measureDrawing) return;
  // Every word as drawn lies right of the run covering its row just left
  // of it, and left of the next.
  std::vector<std::size_t> rowCover(page_.rows.size() + 1, 0);
  for (const auto& [row, g] : cover) ++rowCover[row + 1];
  std::partial_sum(rowCover.begin(), rowCover.end(), rowCover.begin());
  for (std::size_t i : page_.drawn) {
    const std::size_t row = page_.rowOf[i];
    const auto from = cover.begin() + static_cast<std::ptrdiff_t>(rowCover[row]);
    const auto to = cover.begin() + static_cast<std::ptrdiff_t>(rowCover[row + 1]);
    const double x = page_.words[i]->Llx;
    const auto next = std::partition_point(from, to, [&](const auto& c) { return runs[c.second].x <= x; });
    if (next != from) runs[std::prev(next)->second].drawn(kRightSide, row, *page_.words[i]);
    if (next != to) runs[next->second].drawn(kLeftSide, row, *page_.words[i]);
  }
}

double gutterSearch::overfullBelow(const gutterRun& run, const searchRules& rules) const {
  const double fs = run.fontsize;
  const double leftLimit = run.x + kMaxOvershoot * fs;
  // Where row k's left column line ends; infinite for anything else (text
  // right of the gutter, a line starting in or right of it).
  auto leftLineEnd = [&](std::size_t k) {
    const pageRow& r = page_.rows[k];
    if (page_.words[r.begin]->Llx >= run.x - rules.minGutterWidth * fs ||
        page_.phraseEnd(r.begin, r.end, kMaxLineGap * r.fontsize) < r.end) {
      return kInfinity;
    }
    return page_.reach[r.end - 1];
  };
  // The run's last row has the right column beside its left line.
  auto leftColumnRow = [&](std::size_t k) {
    if (k > run.lastRow) return leftLineEnd(k) <= leftLimit;
    const pageRow& r = page_.rows[k];
    const std::size_t i = page_.firstAtOrRightOf(r, run.x);
    return i > r.begin && page_.reachBefore(r, i) <= run.x - minGap(r, i, fs, rules.minGutterWidth);
  };
  double overshoot = 0;
  for (std::size_t k = run.lastRow + 1; k < page_.rows.size() && !farApart(k - 1, k, fs); ++k) {
    const double end = leftLineEnd(k);
    if (end <= leftLimit) continue;
    if (end > run.x + kMaxOverfullBelow * fs || !leftColumnRow(k - 1) || k + 1 == page_.rows.size() ||
        farApart(k, k + 1, fs) || !leftColumnRow(k + 1)) {
      break;
    }
    overshoot = std::max(overshoot, end - run.x);
  }
  return overshoot;
}

void gutterSearch::markPhrases(const columnGutters& gutters) const {
  std::vector<double> edges;
  for (const pageRow& r : page_.rows) {
    edges.clear();
    for (const columnGutter& g : gutters) {
      if (r.bottom <= g.top && g.bottom <= r.top) edges.push_back(g.rightColumnEdge());
    }
    auto parted = [&](std::size_t i) {
      const double before = page_.words[i - 1]->Llx, after = page_.words[i]->Llx;
      if (page_.gapBefore(i) > kMaxLineGap * r.fontsize) return true;
      return std::any_of(edges.begin(), edges.end(), [&](double e) { return before < e && e <= after; });
    };
    std::size_t start = r.begin;
    for (std::size_t i = r.begin + 1; i <= r.end; ++i) {
      if (i < r.end && !parted(i)) continue;
      const double llx = page_.words[start]->Llx, urx = page_.reach[i - 1];
      for (std::size_t k = start; k < i; ++k) {
        page_.words[k]->phraseLlx = llx;
        page_.words[k]->phraseUrx = urx;
      }
      start = i;
    }
  }
}

void gutterSearch::debugBand(std::size_t k, const columnGutter& g) const {
  if (!common::DebugEnabled()) return;
  debug(formatText("the band over row %zu (white %.1f) ends the gutter x=%.1f y %.1f-%.1f", k,
                   page_.rows[k - 1].bottom - page_.rows[k].top, g.right, g.bottom, g.top));
}

void gutterSearch::debugRun(const char* by, const gutterRun& r, const char* verdict) const {
  if (!common::DebugEnabled()) return;
  debug(formatText("%s x=%.1f fs=%.1f rows %zu-%zu y %.1f-%.1f lines %zu/%zu flush %zu side changes %zu up %zu "
                   "contrary %zu neighbours %zu/%zu: ",
                   by, r.x, r.fontsize, r.firstRow, r.lastRow, r.bottom, r.top, r.leftSide.lines, r.rightSide.lines,
                   r.flushLines, r.sideChanges, r.upwardChanges, r.contraryChanges, r.neighbourPairs, r.drawnPairs) +
        verdict);
}

}  // namespace paglex::extractor::columnSearch
