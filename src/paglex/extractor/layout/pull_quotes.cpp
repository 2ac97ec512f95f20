// Blocks over columns whose lines stop short of them.
#include "paglex/extractor/layout/pull_quotes.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/layout_limits.h"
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

// How far a column's line or paragraph may stand past a frame's side and
// still be as wide as the frame: a rule's own slack and a line's flush one.
double frameSlack(double fontsize) { return kRulingTolerance + kFlushTolerance * fontsize; }

// Does x..X stay within the frame's sides?
bool withinSides(double x, double X, double left, double right, double fontsize) {
  const double slack = frameSlack(fontsize);
  return x >= left - slack && X <= right + slack;
}

struct frame {
  double left, right, bottom, top;
};

// The gutter one of whose sides the frame stands in (in its white or at its
// edge), the frame on one side of it: the frame is set in that gutter's
// column. Nullptr for none.
const columnGutter* gutterBeside(const frame& f, const columnGutters& gutters) {
  for (const columnGutter& g : gutters) {
    const double slack = frameSlack(g.fontsize);
    auto inWhite = [&](double x) { return x >= g.left - slack && x <= g.right + slack; };
    if ((inWhite(f.right) && f.left < g.left) || (inWhite(f.left) && f.right > g.right)) return &g;
  }
  return nullptr;
}

// Does the text run on across the frame from `above` to `under`, in one
// font, the sentence going on: `above` ends in a hyphen, or the word
// starting `under` would not fit in the room `above` leaves before the
// frame's right side? A box set between paragraphs has a sentence's end
// over it or code under it.
bool runsOnAcross(const textLine& above, const textLine& under, const frame& f) {
  if (above.words.size() < 2 || under.words.size() < 2) return false;
  const textWord& last = *above.words.back();
  const textWord& first = *under.words.front();
  if (wordFont(last) != wordFont(first) || fontSizeMismatch(last.fontsize, first.fontsize) > kSameFontSize) {
    return false;
  }
  if (!last.text.empty() && std::string_view(".:!?").find(last.text.back()) != std::string_view::npos) return false;
  if (above.endsInHyphen()) return true;
  return first.Urx - first.Llx > f.right + frameSlack(above.fontsize) - above.Urx;
}

// Marks the paragraphs inside `f`, set in the column beside `g`, when the
// column runs on above and under it at its full width (`findColumnFloats`):
// lines near it flush with its left side, none past its sides, the sentence
// going on across it, and a line across `g` as wide as the box's widest.
// Linear in the lines.
void markIfFloat(const paraList& paras, const frame& f, const columnGutter& g,
                 std::vector<std::optional<columnFloat>>& floats) {
  const double tol = kRulingTolerance;
  auto inside = [&](const textPara& p) {
    return p.Llx >= f.left - tol && p.Urx <= f.right + tol && p.Lly >= f.bottom - tol && p.Ury <= f.top + tol;
  };
  const bool frameLeft = f.right <= g.right + frameSlack(g.fontsize);
  auto acrossGutter = [&](const textLine& l) {
    if (!(l.Lly < g.top && l.Ury > g.bottom)) return false;
    return frameLeft ? l.Llx >= g.right - frameSlack(l.fontsize) : l.Urx <= g.left + frameSlack(l.fontsize);
  };
  double widestInside = 0, widestAcross = 0;
  const textLine* above = nullptr;  // the nearest flush lines each side
  const textLine* under = nullptr;
  double columnLow = -kInfinity;
  for (const textPara* p : paras) {
    if (inside(*p)) {
      for (const textLine* l : p->lines) widestInside = std::max(widestInside, l->Urx - l->Llx);
      continue;
    }
    for (const textLine* l : p->lines) {
      if (acrossGutter(*l)) widestAcross = std::max(widestAcross, l->Urx - l->Llx);
      const double near = kColumnWidthNear * l->fontsize;
      const bool nearAbove = l->Lly >= f.top - tol && l->Lly <= f.top + near;
      const bool nearUnder = l->Ury <= f.bottom + tol && l->Ury >= f.bottom - near;
      if (!(nearAbove || nearUnder) || !(l->Llx < f.right && l->Urx > f.left)) continue;
      if (!withinSides(l->Llx, l->Urx, f.left, f.right, l->fontsize)) return;  // the column is wider
      if (l->Llx > f.left + frameSlack(l->fontsize)) continue;
      if (nearAbove && (above == nullptr || l->Lly < above->Lly)) above = l;
      if (nearUnder && (under == nullptr || l->Ury > under->Ury)) under = l;
    }
    if (p->Ury <= f.bottom + tol && p->Llx < f.right && p->Urx > f.left &&
        !withinSides(p->Llx, p->Urx, f.left, f.right, p->fontsize())) {
      columnLow = std::max(columnLow, p->Ury);
    }
  }
  if (!(widestInside > 0 && widestAcross >= widestInside) || above == nullptr || under == nullptr ||
      !runsOnAcross(*above, *under, f)) {
    return;
  }
  floats.resize(paras.size());
  for (std::size_t k = 0; k < paras.size(); ++k) {
    if (inside(*paras[k])) floats[k] = columnFloat{f.left, f.right, f.bottom, columnLow};
  }
}

}  // namespace

std::vector<std::optional<columnFloat>> findColumnFloats(const paraList& paras, const columnGutters& gutters,
                                                         const rulingList& rulings) {
  std::vector<std::optional<columnFloat>> floats;
  if (gutters.empty() || paras.size() < 3) return floats;
  std::vector<const ruling*> sides;
  for (const rulingPtr& r : rulings) {
    // Finite places only: the sort below needs a strict order.
    if (r && r->kind == rulingKind::vertical && r->mark != markKind::augment && std::isfinite(r->primary) &&
        std::isfinite(r->secMin) && std::isfinite(r->secMax) && r->secMin < r->secMax) {
      sides.push_back(r.get());
    }
  }
  // The two sides of a drawn rectangle share their ends: sorted by their
  // ends, then left to right, they come one after the other.
  std::sort(sides.begin(), sides.end(), [](const ruling* a, const ruling* b) {
    if (a->secMin != b->secMin) return a->secMin < b->secMin;
    if (a->secMax != b->secMax) return a->secMax < b->secMax;
    return a->primary < b->primary;
  });
  std::size_t budget = kMaxPullQuoteCandidates;
  for (std::size_t k = 1; k < sides.size() && budget > 0; ++k) {
    const ruling& a = *sides[k - 1];
    const ruling& b = *sides[k];
    if (std::abs(a.secMin - b.secMin) > kRulingTolerance || std::abs(a.secMax - b.secMax) > kRulingTolerance ||
        !(a.primary < b.primary)) {
      continue;
    }
    const frame f{a.primary, b.primary, std::min(a.secMin, b.secMin), std::max(a.secMax, b.secMax)};
    const columnGutter* g = gutterBeside(f, gutters);
    if (g == nullptr) continue;
    --budget;
    markIfFloat(paras, f, *g, floats);
  }
  return floats;
}

bool underColumnFloat(const columnFloat& f, const textPara& q) {
  return q.Ury <= f.bottom + kRulingTolerance && q.Lly > f.columnLow &&
         withinSides(q.Llx, q.Urx, f.left, f.right, q.fontsize());
}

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
