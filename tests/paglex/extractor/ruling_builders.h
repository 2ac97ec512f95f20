// Small makers of rulings for the extractor tests.
#pragma once

#include <memory>
#include <string>

#include "paglex/extractor/layout/ruling.h"

namespace paglex::extractor::testing {

inline rulingPtr makeRuling(rulingKind kind, double primary, double secMin, double secMax,
                            markKind mark = markKind::stroke) {
  auto r = std::make_shared<ruling>();
  r->kind = kind;
  r->mark = mark;
  r->color = Color::Black();
  r->primary = primary;
  r->secMin = secMin;
  r->secMax = secMax;
  return r;
}

// A horizontal ruling at y from x0 to x1, and a vertical at x from y0 to y1.
inline rulingPtr H(double y, double x0, double x1) { return makeRuling(rulingKind::horizontal, y, x0, x1); }
inline rulingPtr V(double x, double y0, double y1) { return makeRuling(rulingKind::vertical, x, y0, y1); }

// New records with the same values: snapping changes shared records.
inline rulingList deepCopy(const rulingList& list) {
  rulingList out;
  for (const rulingPtr& r : list) out.push_back(std::make_shared<ruling>(*r));
  return out;
}

inline std::string describe(const rulingList& list) {
  std::string s = list.String();
  for (const rulingPtr& r : list) s += "\n  " + r->String();
  return s;
}

inline bool sameValues(const ruling& a, const ruling& b) {
  return a.kind == b.kind && a.mark == b.mark && a.primary == b.primary && a.secMin == b.secMin &&
         a.secMax == b.secMax && a.width == b.width && a.color == b.color;
}

inline bool sameValues(const rulingList& a, const rulingList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameValues(*a[i], *b[i])) return false;
  }
  return true;
}

}  // namespace paglex::extractor::testing
