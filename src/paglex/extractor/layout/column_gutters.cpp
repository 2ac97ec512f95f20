// Which side of a gutter a box or a word lies on.
#include "paglex/extractor/layout/column_gutters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "paglex/extractor/layout/gutter_run.h"

namespace paglex::extractor {
namespace {

enum class gutterSide { left, right, across };

// Where the right column's lines start flush, with the tolerance.
double flushEdge(const columnGutter& g) { return g.right - kFlushTolerance * g.fontsize; }

// How far right a left column's line may end, overshooting into the gutter.
double leftReach(const columnGutter& g) { return g.right + std::max(kMaxOvershoot * g.fontsize, g.overfullBelow); }

gutterSide sideOf(const PdfRectangle& box, const columnGutter& g) {
  if (box.Llx >= g.rightColumnEdge()) return gutterSide::right;
  if (box.Urx <= leftReach(g)) return gutterSide::left;
  return gutterSide::across;
}

bool besideGutter(const PdfRectangle& box, const columnGutter& g) { return box.Lly <= g.top && g.bottom <= box.Ury; }

// The extent separatedByGutter weighs, as plain numbers: a word's phrase
// goes in without a box built for it.
struct extent {
  double llx, urx, lly, ury;
};

extent extentOf(const PdfRectangle& box) { return {box.Llx, box.Urx, box.Lly, box.Ury}; }

// The loop every paragraph, line and bag test runs per word against every
// gutter (a page of fifty columns asks it a million times), with the same
// sides as `sideOf`. Most words stand well clear of a gutter, and the right
// column's edge is the flush edge or, where the white is known, the nearer
// of it and the white's middle: a start at the flush edge or past it is
// right, one before both the flush edge and the white's left side is not,
// with no middle worked out.
bool separated(const columnGutters& gutters, const extent& a, const extent& b) {
  for (const columnGutter& g : gutters) {
    if (!(a.lly <= g.top && g.bottom <= a.ury) && !(b.lly <= g.top && g.bottom <= b.ury)) continue;
    const double flush = flushEdge(g);
    if (a.llx >= flush && b.llx >= flush) continue;
    if (!(a.llx < flush && b.llx < flush && a.llx < g.left && b.llx < g.left)) {
      const double edge = g.rightColumnEdge();
      const bool aRight = a.llx >= edge;
      if (aRight != (b.llx >= edge)) return true;
      if (aRight) continue;
    }
    const double reach = leftReach(g);
    if ((a.urx <= reach) != (b.urx <= reach)) return true;
  }
  return false;
}

// Does `above` stand beside a gutter g with a block's gutter `next` started
// under it along the same edge, `below` as `nextFits` and `overFits` ask?
template <class NextFits, class OverFits>
bool blockUnderBlock(const columnGutters& gutters, const PdfRectangle& above, const NextFits& nextFits,
                     const OverFits& overFits) {
  // Most pages have no block's gutter: one look at each.
  return std::ranges::any_of(gutters, [&](const columnGutter& next) {
    return next.startsBlock && nextFits(next) && std::ranges::any_of(gutters, [&](const columnGutter& g) {
             return next.top < g.bottom && overFits(g) && besideGutter(above, g) &&
                    std::abs(next.right - g.right) <= kFlushTolerance * std::max(g.fontsize, next.fontsize);
           });
  });
}

}  // namespace

// A word that starts past the middle of the white band (a quotation mark
// hanging into it) also belongs to the right column.
double columnGutter::rightColumnEdge() const {
  const double flush = flushEdge(*this);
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
  return separated(gutters, extentOf(a), extentOf(b));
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

// Asked of pairs of paragraphs by the reading order's search: the right
// column's edge worked out once a gutter for both boxes. Same sides as
// `sideOf`: one right and the other left, neither across.
bool inOppositeColumns(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  for (const columnGutter& g : gutters) {
    if (!besideGutter(a, g) || !besideGutter(b, g)) continue;
    const double edge = g.rightColumnEdge();
    const bool aRight = a.Llx >= edge;
    if (aRight == (b.Llx >= edge)) continue;
    if ((aRight ? b : a).Urx <= leftReach(g)) return true;
  }
  return false;
}

bool leftBlockOf(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  return std::ranges::any_of(gutters, [&](const columnGutter& g) {
    return g.betweenBlocks && besideGutter(a, g) && besideGutter(b, g) && sideOf(a, g) == gutterSide::left &&
           sideOf(b, g) == gutterSide::right;
  });
}

bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& box, const textWord& word) {
  const bool phrased = !std::isnan(word.phraseLlx) && !std::isnan(word.phraseUrx);
  return separated(gutters, extentOf(box),
                   {phrased ? word.phraseLlx : word.Llx, phrased ? word.phraseUrx : word.Urx, word.Lly, word.Ury});
}

}  // namespace paglex::extractor
