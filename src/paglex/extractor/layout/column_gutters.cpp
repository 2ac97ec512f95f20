// Which side of a gutter a box or a word lies on.
#include "paglex/extractor/layout/column_gutters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "paglex/extractor/layout/gutter_run.h"

namespace paglex::extractor {
namespace {

enum class gutterSide { left, right, across };

gutterSide sideOf(const PdfRectangle& box, const columnGutter& g) {
  if (box.Llx >= g.rightColumnEdge()) return gutterSide::right;
  if (box.Urx <= g.right + std::max(kMaxOvershoot * g.fontsize, g.overfullBelow)) return gutterSide::left;
  return gutterSide::across;
}

bool besideGutter(const PdfRectangle& box, const columnGutter& g) { return box.Lly <= g.top && g.bottom <= box.Ury; }

// Does `above` stand beside a gutter g with a block's gutter `next` started
// under it along the same edge, `below` as `nextFits` and `overFits` ask?
template <class NextFits, class OverFits>
bool blockUnderBlock(const columnGutters& gutters, const PdfRectangle& above, const NextFits& nextFits,
                     const OverFits& overFits) {
  // Most pages have no block's gutter: one look at each.
  for (const columnGutter& next : gutters) {
    if (!next.startsBlock || !nextFits(next)) continue;
    for (const columnGutter& g : gutters) {
      if (next.top < g.bottom && overFits(g) && besideGutter(above, g) &&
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
    if (besideGutter(box, g) && box.Urx > g.left && box.Llx < g.left && sideOf(box, g) == gutterSide::left) {
      box.Urx = g.left;
    }
  }
}

bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  for (const columnGutter& g : gutters) {
    if ((besideGutter(a, g) || besideGutter(b, g)) && sideOf(a, g) != sideOf(b, g)) return true;
  }
  return false;
}

bool inStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below) {
  return blockUnderBlock(
      gutters, above, [&](const columnGutter& next) { return !(below.Lly < next.bottom); },
      [&](const columnGutter& g) { return below.Ury < g.bottom; });
}

bool besideStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below) {
  return blockUnderBlock(
      gutters, above, [&](const columnGutter& next) { return besideGutter(below, next); },
      [](const columnGutter&) { return true; });
}

bool inOppositeColumns(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  for (const columnGutter& g : gutters) {
    if (!besideGutter(a, g) || !besideGutter(b, g)) continue;
    const gutterSide sa = sideOf(a, g), sb = sideOf(b, g);
    if (sa != gutterSide::across && sb != gutterSide::across && sa != sb) return true;
  }
  return false;
}

bool leftBlockOf(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  for (const columnGutter& g : gutters) {
    if (!g.betweenBlocks || !besideGutter(a, g) || !besideGutter(b, g)) continue;
    if (sideOf(a, g) == gutterSide::left && sideOf(b, g) == gutterSide::right) return true;
  }
  return false;
}

bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& box, const textWord& word) {
  const bool phrased = !std::isnan(word.phraseLlx) && !std::isnan(word.phraseUrx);
  const PdfRectangle phrase{phrased ? word.phraseLlx : word.Llx, word.Lly, phrased ? word.phraseUrx : word.Urx,
                            word.Ury};
  return separatedByGutter(gutters, box, phrase);
}

}  // namespace paglex::extractor
