// The gutter search on geometry alone (gutterSearch::byGeometry): a run
// stands where both sides hold running text, or where blocks stand side by
// side (blocksSideBySide).
#include "paglex/extractor/layout/gutter_search.h"

#include "paglex/extractor/layout/layout_limits.h"

namespace paglex::extractor::columnSearch {

gutterSearch::geometryResult gutterSearch::byGeometry(bool measureDrawing) {
  geometryResult result;
  std::vector<edgeCluster> clusters = findClusters(kGeometryRules);
  // Monospaced text starts a word after white at every space: with more
  // edges than it weighs, the geometry takes only white wider than a space
  // there (leaders and tabs of proportional text still give up: pst-marble-doc.pdf p.1).
  if (clusters.size() > kMaxGutterCandidates) clusters = findClusters(kGeometryRules, true);
  if (clusters.size() > kMaxGutterCandidates) {
    debug("more candidate edges than the geometry weighs: no gutter");
    return result;
  }
  std::vector<gutterRun> runs;
  for (const edgeCluster& c : clusters) whiteRuns(c, runs);
  if (runs.empty()) return result;
  if (runs.size() > kMaxGutterCandidates) {
    debug("more candidate runs than the geometry weighs: no gutter");
    return result;
  }
  measureSides(runs, kGeometryRules, measureDrawing);
  for (gutterRun& r : runs) {
    const geometryVerdict v = judgeGeometry(r);
    if (measureDrawing && v.strong && drawnRowAfterRow(r)) result.drawnAcross = true;
    // A list beside prose, or two lists: two blocks whatever the drawing (a
    // list's numbers beside its items, a form's labels and values are none),
    // though a list filling its side is running text to the geometry too.
    const bool blocks = r.sideLines() >= kMinGutterLines && blocksSideBySide(r, rowsBySide(r)) &&
                        !besideListNumbers(r) && !labelsBesideValues(r);
    debugRun("geometry", r, v.runningText ? "gutter" : blocks ? "blocks side by side" : "none");
    if (v.runningText) result.gutters.push_back(gutterOf(r, kGeometryRules));
    if (blocks) result.besideBlocks.push_back(gutterOf(r, kGeometryRules));
  }
  return result;
}

std::vector<runRow> gutterSearch::rowsBySide(const gutterRun& r) const {
  std::vector<runRow> out;
  out.reserve(r.lastRow - r.firstRow + 1);
  for (std::size_t k = r.firstRow; k <= r.lastRow; ++k) {
    const pageRow& row = page_.rows[k];
    const double lineGap = kMaxLineGap * row.fontsize;
    const std::size_t at = page_.firstAtOrRightOf(row, r.x);
    runRow& rr = out.emplace_back();
    rr.underPrevious = k > r.firstRow && !farApart(k - 1, k, r.fontsize);
    // Each side's line: from the band out to the first gap wider than a line's.
    auto setLine = [&](sideLine& l, std::size_t from, std::size_t to) {
      l.first = page_.words[from];
      l.last = page_.words[page_.reachingWord[to - 1]];
      l.words = to - from;
    };
    if (at > row.begin) setLine(rr.sides[kLeftSide], page_.phraseStart(row.begin, at - 1, lineGap), at);
    if (at < row.end) setLine(rr.sides[kRightSide], at, page_.phraseEnd(at, row.end, lineGap));
  }
  return out;
}

void gutterSearch::whiteRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const {
  std::size_t flush = 0, first = 0, last = 0, overshot = 0, overshotAtLast = 0;
  bool open = false;
  auto close = [&] {
    if (open) keepRun(c, kGeometryRules, first, last, flush, overshotAtLast, runs);
    open = false;
    flush = overshot = overshotAtLast = 0;
  };
  // A flush row whose left line overshoots the edge is no cluster member (its
  // gap is too narrow): the walk takes such rows next to the members too.
  auto fitsFlush = [&](std::size_t k) {
    const rowAlong row = along(c, kGeometryRules, k);
    return row.fits && row.flush;
  };
  std::size_t from = startRows_[c.firstStart], to = startRows_[c.endStart - 1];
  while (from > 0 && fitsFlush(from - 1)) --from;
  while (to + 1 < page_.rows.size() && fitsFlush(to + 1)) ++to;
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

}  // namespace paglex::extractor::columnSearch
