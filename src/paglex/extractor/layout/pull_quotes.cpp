// Pull quotes over the middle of three columns.
#include "paglex/extractor/layout/pull_quotes.h"

#include <algorithm>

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

}  // namespace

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
