// Geometry shared by the layout records: anything with a box (`bbox`) is
// `bounded`. Coordinates are page units, y upwards; the depth of a box is
// the page top minus its bottom edge.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "paglex/model/rectangle.h"

namespace paglex::extractor {

using model::PdfRectangle;

template <typename T>
concept bounded = requires(const T& t) {
  { t.bbox() } -> std::convertible_to<PdfRectangle>;
};

// Positions closer than this are equal (in sort orders; rulings whose
// primaries lie this close are one line): arithmetic's rounding, no distance.
inline constexpr double kEqualPositionTolerance = 1e-6;

// An index, rank or draw order that is none (not found, not drawn); above
// every real one, so a search for the smallest starts from it too.
inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Past every position: a bound that bounds nothing (-kInfinity below all).
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// a.Llx - b.Urx: the gap from b's right edge to a's left edge.
template <bounded A, bounded B>
double readingGapBetween(const A& a, const B& b) {
  return a.bbox().Llx - b.bbox().Urx;
}

template <bounded A, bounded B>
double readingDelta(const A& a, const B& b) {
  return a.bbox().Llx - b.bbox().Llx;
}

// The depth of a minus the depth of b.
template <bounded A, bounded B>
double depthDelta(const A& a, const B& b) {
  return b.bbox().Lly - a.bbox().Lly;
}

template <bounded A, bounded B>
double depthThenReadingDelta(const A& a, const B& b) {
  double d = depthDelta(a, b);
  return std::fabs(d) < kEqualPositionTolerance ? readingDelta(a, b) : d;
}

// Puts pointers to bounded records top to bottom, a row left to right.
// The tolerance makes this no strict weak order: a stable sort only.
template <typename List>
void sortByDepthThenReading(List& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const auto* a, const auto* b) { return depthThenReadingDelta(*a, *b) < 0; });
}

template <bounded A, bounded B>
double readingThenDepthDelta(const A& a, const B& b) {
  double d = readingDelta(a, b);
  return std::fabs(d) < kEqualPositionTolerance ? depthDelta(a, b) : d;
}

// std::fmax without the library call, for steps run on every mark or word:
// the larger of a and b, the other one when one is NaN.
inline double largerOf(double a, double b) { return a < b || a != a ? b : a; }

// Is every edge of r a number, and none infinite?
inline bool finiteBox(const PdfRectangle& r) {
  return std::isfinite(r.Llx) && std::isfinite(r.Lly) && std::isfinite(r.Urx) && std::isfinite(r.Ury);
}

// The smallest rectangle holding both.
inline PdfRectangle unionRect(const PdfRectangle& r, const PdfRectangle& s) {
  return PdfRectangle{std::min(r.Llx, s.Llx), std::min(r.Lly, s.Lly), std::max(r.Urx, s.Urx), std::max(r.Ury, s.Ury)};
}

// The smallest rectangle holding every record of `items`, a non-empty list
// of pointers to bounded records.
template <typename List>
  requires bounded<std::remove_pointer_t<typename List::value_type>>
PdfRectangle boxOf(const List& items) {
  PdfRectangle box = (*items.begin())->bbox();
  for (const auto* item : items) box = unionRect(box, item->bbox());
  return box;
}

struct rectIntersection {
  PdfRectangle rect;  // all zero without overlap
  bool overlap = false;
};

// The common part of r and s; touching edges overlap.
inline rectIntersection intersectRect(const PdfRectangle& r, const PdfRectangle& s) {
  bool overlap = s.Llx <= r.Urx && r.Llx <= s.Urx && r.Lly <= s.Ury && s.Lly <= r.Ury;
  if (!overlap) return rectIntersection{};
  return rectIntersection{
      PdfRectangle{std::max(r.Llx, s.Llx), std::max(r.Lly, s.Lly), std::min(r.Urx, s.Urx), std::min(r.Ury, s.Ury)}, true};
}

// Do two positions lie within kEqualPositionTolerance (never with a NaN)?
inline bool equalPositions(double a, double b) { return std::fabs(a - b) < kEqualPositionTolerance; }

// Do a and b share some height, or width (edges that only touch share
// none)? NaN edges share none.
inline bool overlapsInHeight(const PdfRectangle& a, const PdfRectangle& b) { return a.Lly < b.Ury && a.Ury > b.Lly; }
inline bool overlapsAcross(const PdfRectangle& a, const PdfRectangle& b) { return a.Llx < b.Urx && a.Urx > b.Llx; }

// Does a stand clear left or right of b, edges touching at most? NaN edges
// stand clear of nothing.
inline bool besideEachOther(const PdfRectangle& a, const PdfRectangle& b) { return a.Llx >= b.Urx || a.Urx <= b.Llx; }

}  // namespace paglex::extractor
