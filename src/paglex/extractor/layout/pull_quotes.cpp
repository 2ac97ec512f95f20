// Blocks over columns whose lines stop short of them.
#include "paglex/extractor/layout/pull_quotes.h"

#include <algorithm>

#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// Do the two gutters run at one place (their white bands overlap)?
bool samePlace(const columnGutter& a, const columnGutter& b) { return a.left < b.right && b.left < a.right; }

// Is there a gutter at g's place above p and one below it, and does p
// reach over it from its left column into its right one?
bool runsOnAroundIt(const columnGutter& g, const textPara& p, const columnGutters& gutters) {
  if (!(p.Llx < g.left && p.Urx > g.right)) return false;
  const bool above = std::any_of(gutters.begin(), gutters.end(),
                                 [&](const columnGutter& o) { return samePlace(o, g) && o.bottom >= p.Ury; });
  const bool below = std::any_of(gutters.begin(), gutters.end(),
                                 [&](const columnGutter& o) { return samePlace(o, g) && o.top <= p.Lly; });
  return above && below;
}

// Does a paragraph of the column left of `left` (or right of `right`)
// stand level with p, its lines stopping short of p, while the column
// starts (or ends) beyond p's edge? The column wraps round p.
bool wrapsRound(const textPara& p, const paraList& paras, const columnGutter& g, bool leftSide) {
  return std::any_of(paras.begin(), paras.end(), [&](const textPara* q) {
    if (q == &p || q->lines.empty() || q->Lly >= p.Ury || q->Ury <= p.Lly) return false;
    return leftSide ? q->Urx <= p.Llx && q->Urx < g.left && q->Llx < p.Llx
                    : q->Llx >= p.Urx && q->Llx > g.right && q->Urx > p.Urx;
  });
}

// Do the column lines each side of g stop short of p beside it, while near
// it they reach past its edge? Linear in the lines.
bool shortenedBeside(const textPara& p, const paraList& paras, const columnGutter& g) {
  bool leftShort = false, rightShort = false, leftFull = false, rightFull = false;
  for (const textPara* q : paras) {
    if (q == &p) continue;
    for (const textLine* l : q->lines) {
      const double near = kColumnWidthNear * l->fontsize;
      const bool level = l->Lly < p.Ury && l->Ury > p.Lly;
      const bool nearBy = !level && l->Lly < p.Ury + near && l->Ury > p.Lly - near;
      if (l->Llx < p.Llx && l->Llx < g.left && l->Urx <= g.right) {  // of the left column
        leftShort = leftShort || (level && l->Urx <= p.Llx);
        leftFull = leftFull || (nearBy && l->Urx > p.Llx);
      }
      if (l->Urx > p.Urx && l->Urx > g.right && l->Llx >= g.left) {  // of the right column
        rightShort = rightShort || (level && l->Llx >= p.Urx);
        rightFull = rightFull || (nearBy && l->Llx < p.Urx);
      }
    }
  }
  return leftShort && rightShort && leftFull && rightFull;
}

}  // namespace

std::optional<std::pair<double, double>> overGutterColumns(const textPara& p, const paraList& paras,
                                                           const columnGutters& gutters, std::size_t& budget) {
  if (p.lines.empty() || !(p.Llx < p.Urx) || !(p.Lly < p.Ury)) return std::nullopt;
  for (const columnGutter& g : gutters) {
    if (!(p.Llx < g.left && p.Urx > g.right)) continue;
    double low = kInfinity, high = -kInfinity;
    for (const columnGutter& o : gutters) {
      if (!samePlace(o, g)) continue;
      if (o.top > p.Ury && o.bottom > p.Lly) high = std::max(high, o.top);  // runs on above p
      if (o.bottom < p.Lly && o.top < p.Ury) low = std::min(low, o.bottom);  // and below it
    }
    if (!(low < p.Lly && high > p.Ury)) continue;
    if (budget == 0) return std::nullopt;
    --budget;
    if (shortenedBeside(p, paras, g)) return std::make_pair(low, high);
  }
  return std::nullopt;
}

std::optional<std::pair<double, double>> pullQuoteColumn(const textPara& p, const paraList& paras,
                                                         const columnGutters& gutters, std::size_t& budget) {
  if (p.lines.empty() || !(p.Llx < p.Urx)) return std::nullopt;
  for (const columnGutter& left : gutters) {
    if (!runsOnAroundIt(left, p, gutters)) continue;
    for (const columnGutter& right : gutters) {
      if (!(left.right < right.left) || !runsOnAroundIt(right, p, gutters)) continue;
      if (budget == 0) return std::nullopt;
      --budget;
      if (wrapsRound(p, paras, left, true) && wrapsRound(p, paras, right, false)) {
        return std::make_pair(left.right, right.left);
      }
    }
  }
  return std::nullopt;
}

}  // namespace paglex::extractor
