// Marking the gaps on a baseline that the page's drawing does not cross.
#include "paglex/extractor/layout/drawn_breaks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace paglex::extractor {
namespace {

// Depths this close (font sizes) to a row's first run lie on its baseline.
constexpr double kSameBaseline = 0.25;
// A word this close (font sizes) above or below the row, inside the gap
// give or take half a font size, stands in the gap: a note mark, an
// exponent or a symbol set on a baseline of its own.
constexpr double kInGapDepth = 1;
constexpr double kInGapSlack = 0.5;

// Words the page drew one after the other along a baseline: positions
// [first, last] of the drawing, each word the `drawnNext` of the one before.
struct drawnRun {
  double depth, llx, fontsize;
  std::size_t first, last;
};

bool standsInGap(const textWord& w, const textWord& left, const textWord& right, double fs) {
  return std::fabs(w.depth - left.depth) <= kInGapDepth * fs && w.Llx >= left.Urx - kInGapSlack * fs &&
         w.Urx <= right.Llx + kInGapSlack * fs;
}

}  // namespace

void markDrawnBreaks(std::span<textWord* const> drawn) {
  // The runs, not the words, are sorted: a page has about one a line.
  std::vector<drawnRun> runs;
  for (std::size_t first = 0; first < drawn.size();) {
    std::size_t last = first;
    while (last + 1 < drawn.size() && drawn[last]->drawnNext == drawn[last + 1]) ++last;
    const textWord& w = *drawn[first];
    // NaN boxes would break the sorts' order; they join no row.
    if (std::isfinite(w.depth) && std::isfinite(w.Llx) && w.fontsize > 0) {
      runs.push_back(drawnRun{w.depth, w.Llx, w.fontsize, first, last});
    }
    first = last + 1;
  }
  std::sort(runs.begin(), runs.end(), [](const drawnRun& a, const drawnRun& b) { return a.depth < b.depth; });
  for (std::size_t first = 0; first < runs.size();) {
    const drawnRun& head = runs[first];
    std::size_t last = first + 1;
    while (last < runs.size() && runs[last].depth - head.depth <= kSameBaseline * head.fontsize) ++last;
    std::sort(runs.begin() + static_cast<std::ptrdiff_t>(first), runs.begin() + static_cast<std::ptrdiff_t>(last),
              [](const drawnRun& a, const drawnRun& b) { return a.llx < b.llx; });
    for (std::size_t i = first + 1; i < last; ++i) {
      const std::size_t l = runs[i - 1].last, r = runs[i].first;
      textWord& left = *drawn[l];
      textWord& right = *drawn[r];
      const double fs = std::fmax(left.fontsize, right.fontsize);
      if (left.drawnNext != nullptr || right.drawnPrev != nullptr || !(right.Llx - left.Urx > kDrawnBreakGap * fs)) {
        continue;
      }
      // The drawing goes on from the left word, or comes to the right one,
      // through the gap.
      if (l + 1 < drawn.size() && standsInGap(*drawn[l + 1], left, right, fs)) continue;
      if (r > 0 && standsInGap(*drawn[r - 1], left, right, fs)) continue;
      left.drawnApartRight = true;
      right.drawnApartLeft = true;
    }
    first = last;
  }
}

}  // namespace paglex::extractor
