// The gutter search on geometry alone: the white runs along each candidate
// edge, and a run stands where both sides hold running text rather than the
// cells of a table or the labels of a form or list.
#include "paglex/extractor/layout/gutter_search.h"

#include "paglex/extractor/layout/layout_limits.h"

namespace paglex::extractor::columnSearch {

gutterSearch::geometryResult gutterSearch::byGeometry(bool measureDrawing) {
  geometryResult result;
  const std::vector<edgeCluster> clusters = findClusters(kGeometryRules);
  if (clusters.empty()) return result;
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
    debugRun("geometry", r, v.runningText ? "gutter" : "none");
    if (v.runningText) result.gutters.push_back(gutterOf(r, kGeometryRules));
  }
  return result;
}

void gutterSearch::whiteRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const {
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
