// Marking the gaps on a baseline that the page's drawing does not cross.
#include "paglex/extractor/layout/rows/drawn_breaks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/drawing/glyphs_in_rows.h"
#include "paglex/extractor/layout/rows/list_numbers.h"

namespace paglex::extractor {
namespace {

// White on a baseline that the drawing crosses: a run of words drawn along
// it, or a step back left from one run to the next (a run set from right
// to left; a label drawn before the line it ends). `loWord` and `hiWord`:
// the places in the drawing of the words at its left and right ends.
struct drawnSpan {
  double depth, lo, hi, fontsize;
  std::size_t loWord, hiWord;
  bool step;
};

// Does `w` stand in the gap between `left` and `right`: part of their row
// (no further off it than kMinGlyphOffRow: a note mark, an exponent or a
// symbol set on a baseline of its own), inside the gap give or take the
// overlap of a word drawn next (kBackwardOverlap)?
bool standsInGap(const textWord& w, const textWord& left, const textWord& right, double fs) {
  return std::fabs(w.depth - left.depth) <= kMinGlyphOffRow * fs && w.Llx >= left.Urx - kBackwardOverlap * fs &&
         w.Urx <= right.Llx + kBackwardOverlap * fs;
}

bool usable(const textWord& w) { return std::isfinite(w.depth) && std::isfinite(w.Llx) && w.fontsize > 0; }

}  // namespace

void markDrawnBreaks(std::span<textWord* const> drawn) {
  // The spans, not the words, are sorted: a page has about one run a line.
  std::vector<drawnSpan> spans;
  // The last word of the run before, if usable.
  std::size_t prevLast = drawn.size();
  for (std::size_t first = 0; first < drawn.size();) {
    const std::size_t last = drawnRunEnd(drawn, first);
    const textWord& w = *drawn[first];
    const textWord& end = *drawn[last];
    // NaN boxes would break the sorts' order; they join no row.
    if (usable(w) && usable(end)) {
      spans.push_back(drawnSpan{w.depth, w.Llx, end.Urx, w.fontsize, first, last, false});
      if (prevLast + 1 == first) {
        // Drawn right after the run before: the step crosses the white
        // between them when both lie on one baseline, this run on the left.
        const textWord& before = *drawn[prevLast];
        if (onOneBaseline(before, w) && w.Llx < before.Llx) {
          spans.push_back(drawnSpan{w.depth, w.Llx, before.Urx, w.fontsize, first, prevLast, true});
        }
      }
      prevLast = last;
    } else {
      prevLast = drawn.size();
    }
    first = last + 1;
  }
  std::sort(spans.begin(), spans.end(), [](const drawnSpan& a, const drawnSpan& b) { return a.depth < b.depth; });
  for (std::size_t first = 0; first < spans.size();) {
    const drawnSpan& head = spans[first];
    std::size_t last = first + 1;
    // On the head's row in its own size: measured in the larger size
    // (onOneBaseline) the spans of unimath-concrete.pdf p.10's symbol table
    // run into the next row (0.888 to 0.855 against mutool).
    while (last < spans.size() && onOneRow(head, spans[last], head.fontsize)) ++last;
    // A run before a step that starts where it does: the step covers no
    // white left of it.
    std::sort(spans.begin() + static_cast<std::ptrdiff_t>(first), spans.begin() + static_cast<std::ptrdiff_t>(last),
              [](const drawnSpan& a, const drawnSpan& b) { return a.lo < b.lo || (a.lo == b.lo && !a.step && b.step); });
    // Each run against the one that starts before it, left to right; the
    // white between them is crossed where a span from further left reaches
    // the right one.
    double reach = -kInfinity;
    const drawnSpan* before = nullptr;
    for (std::size_t i = first; i < last; ++i) {
      const drawnSpan& s = spans[i];
      if (!s.step && before != nullptr) {
        const std::size_t l = before->hiWord, r = s.loWord;
        textWord& left = *drawn[l];
        textWord& right = *drawn[r];
        const double fs = std::fmax(left.fontsize, right.fontsize);
        // The drawing goes on from the left word, or comes to the right
        // one, through the gap.
        const bool broken = left.drawnNext == nullptr && right.drawnPrev == nullptr &&
                            right.Llx - left.Urx > kDrawnBreakGap * fs && !(reach >= right.Llx) &&
                            !(l + 1 < drawn.size() && standsInGap(*drawn[l + 1], left, right, fs)) &&
                            !(r > 0 && standsInGap(*drawn[r - 1], left, right, fs)) &&
                            !(before->loWord == before->hiWord && numberBeforeItsItem(left, right)) &&
                            !numbersItsLine(left, right);
        if (broken) {
          left.drawnApartRight = true;
          right.drawnApartLeft = true;
        }
      }
      if (!s.step) before = &s;
      reach = std::fmax(reach, s.hi);
    }
    first = last;
  }
}

}  // namespace paglex::extractor
