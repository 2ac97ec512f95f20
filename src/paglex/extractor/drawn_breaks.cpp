// Marking the gaps on a baseline that the page's drawing does not cross.
#include "paglex/extractor/drawn_breaks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace paglex::extractor {
namespace {

// Depths this close (font sizes) to a row's first word lie on its baseline.
constexpr double kSameBaseline = 0.25;
// A word this close (font sizes) above or below the row, inside the gap
// give or take half a font size, stands in the gap: a note mark, an
// exponent or a symbol set on a baseline of its own.
constexpr double kInGapDepth = 1;
constexpr double kInGapSlack = 0.5;

bool standsInGap(const textWord& w, const textWord& left, const textWord& right, double fs) {
  return std::fabs(w.depth - left.depth) <= kInGapDepth * fs && w.Llx >= left.Urx - kInGapSlack * fs &&
         w.Urx <= right.Llx + kInGapSlack * fs;
}

}  // namespace

void markDrawnBreaks(std::span<textWord* const> drawn) {
  // Positions in the drawing, sorted by depth; NaN boxes would break the
  // sort's order and join no row.
  std::vector<std::uint32_t> byDepth;
  byDepth.reserve(drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const textWord& w = *drawn[i];
    if (std::isfinite(w.depth) && std::isfinite(w.Llx) && std::isfinite(w.Urx) && w.fontsize > 0) {
      byDepth.push_back(static_cast<std::uint32_t>(i));
    }
  }
  std::sort(byDepth.begin(), byDepth.end(),
            [&](std::uint32_t a, std::uint32_t b) { return drawn[a]->depth < drawn[b]->depth; });
  auto byLlx = [&](std::uint32_t a, std::uint32_t b) { return drawn[a]->Llx < drawn[b]->Llx; };
  for (std::size_t first = 0; first < byDepth.size();) {
    const textWord& head = *drawn[byDepth[first]];
    std::size_t last = first + 1;
    while (last < byDepth.size() && drawn[byDepth[last]]->depth - head.depth <= kSameBaseline * head.fontsize) ++last;
    std::sort(byDepth.begin() + static_cast<std::ptrdiff_t>(first), byDepth.begin() + static_cast<std::ptrdiff_t>(last),
              byLlx);
    for (std::size_t i = first + 1; i < last; ++i) {
      const std::uint32_t l = byDepth[i - 1], r = byDepth[i];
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
