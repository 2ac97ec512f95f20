// Which side of a gutter a box or a word lies on.
#include "paglex/extractor/layout/column_gutters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "paglex/extractor/layout/gutter_run.h"

namespace paglex::extractor {
namespace {

enum class gutterSide { left, right, across };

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

// Does `above` stand beside a gutter g with a block's gutter `next` started
// under it along the same edge, `below` as `nextFits` and `overFits` ask?
template <class NextFits, class OverFits>
bool blockUnderBlock(const columnGutters& gutters, const PdfRectangle& above, const NextFits& nextFits,
                     const OverFits& overFits) {
  // Most pages have no block's gutter: one look at each.
  for (const columnGutter& next : gutters) {
    if (!next.startsBlock || !nextFits(next)) continue;
    for (const columnGutter& g : gutters) {
      if (next.top < g.bottom && overFits(g) && besideGutter(above.Lly, above.Ury, g) &&
          std::abs(next.right - g.right) <= kFlushTolerance * std::max(g.fontsize, next.fontsize)) {
        return true;
      }
    }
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

bool inStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below) {
  return blockUnderBlock(
      gutters, above, [&](const columnGutter& next) { return !(below.Lly < next.bottom); },
      [&](const columnGutter& g) { return below.Ury < g.bottom; });
}

bool besideStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below) {
  return blockUnderBlock(
      gutters, above, [&](const columnGutter& next) { return besideGutter(below.Lly, below.Ury, next); },
      [](const columnGutter&) { return true; });
}

bool inOppositeColumns(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  for (const columnGutter& g : gutters) {
    if (!besideGutter(a.Lly, a.Ury, g) || !besideGutter(b.Lly, b.Ury, g)) continue;
    const gutterSide sa = sideOf(a.Llx, a.Urx, g), sb = sideOf(b.Llx, b.Urx, g);
    if (sa != gutterSide::across && sb != gutterSide::across && sa != sb) return true;
  }
  return false;
}

bool leftBlockOf(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  for (const columnGutter& g : gutters) {
    if (!g.betweenBlocks || !besideGutter(a.Lly, a.Ury, g) || !besideGutter(b.Lly, b.Ury, g)) continue;
    if (sideOf(a.Llx, a.Urx, g) == gutterSide::left && sideOf(b.Llx, b.Urx, g) == gutterSide::right) return true;
  }
  return false;
}

bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& box, const textWord& word) {
  const bool phrased = !std::isnan(word.phraseLlx) && !std::isnan(word.phraseUrx);
  return separated(gutters, box, phrased ? word.phraseLlx : word.Llx, phrased ? word.phraseUrx : word.Urx, word.Lly,
                   word.Ury);
}

}  // namespace paglex::extractor
