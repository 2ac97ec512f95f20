// Classification of stroked segments and filled quadrilaterals.
#include "paglex/extractor/layout/path_rulings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "common/limits.h"

namespace paglex::extractor {
namespace {

constexpr double kPathGrid = 0.0001;
constexpr double kMinLineLength = 4;      // of a stroked segment or a bar's long side
constexpr double kMinEdgeLength = 0.05;   // of a rectangle's edge
constexpr double kMaxSlope = 0.05;        // cross extent over axis extent
// Extents shorter than this measure the slope as if this long: an edge of
// 0.05 across 0.004 is flat (PathRulings.Classifiers fails without it).
constexpr double kMinSlopeDivisor = 0.1;

double roundToGrid(double v) { return std::round(v / kPathGrid) * kPathGrid; }

// Is the slope of `across` over `along` (both extents, not negative) flat enough?
bool flat(double across, double along) { return across / std::max(kMinSlopeDivisor, along) < kMaxSlope; }

}  // namespace

void roundPathPoints(std::vector<pathSection>& sections) {
  for (pathSection& section : sections) {
    for (const subpathPtr& sp : section.subpaths) {
      for (Point& p : sp->points) {
        p.X = roundToGrid(p.X);
        p.Y = roundToGrid(p.Y);
      }
    }
  }
}

rulingKind classifySegment(double dx, double dy, double minLength) {
  if (dx >= minLength && flat(dy, dx)) return rulingKind::horizontal;
  if (dy >= minLength && flat(dx, dy)) return rulingKind::vertical;
  return rulingKind::none;
}

bool isNearlyHorizontal(const Point& p1, const Point& p2) {
  return flat(std::fabs(p1.Y - p2.Y), std::fabs(p1.X - p2.X));
}

bool isNearlyVertical(const Point& p1, const Point& p2) {
  return flat(std::fabs(p1.X - p2.X), std::fabs(p1.Y - p2.Y));
}

namespace {

rulingKind classifyEdge(const Point& from, const Point& to, double minLength) {
  return classifySegment(std::fabs(from.X - to.X), std::fabs(from.Y - to.Y), minLength);
}

// The ruling of `kind` along the box: primary its middle across, extent its own along.
ruling rulingAlong(rulingKind kind, markKind mark, const Color& color, const PdfRectangle& b) {
  const bool horizontal = kind == rulingKind::horizontal;
  return ruling{.kind = kind,
                .mark = mark,
                .color = color,
                .primary = horizontal ? (b.Lly + b.Ury) / 2 : (b.Llx + b.Urx) / 2,
                .secMin = horizontal ? b.Llx : b.Lly,
                .secMax = horizontal ? b.Urx : b.Ury};
}

// A stroked segment classified horizontal or vertical, as a ruling along its box.
rulingPtr rulingFromSegment(const Point& p1, const Point& p2, const Color& color) {
  const rulingKind kind = classifyEdge(p1, p2, kMinLineLength);
  if (kind == rulingKind::none) return nullptr;
  const PdfRectangle box{std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X), std::max(p1.Y, p2.Y)};
  return std::make_shared<ruling>(rulingAlong(kind, markKind::stroke, color, box));
}

// A filled quadrilateral recognised as a bar from its first four points, as a
// ruling along it; nullptr when thicker than kRulingTolerance (a thinner
// bar's edges are one ruling).
rulingPtr makeRectRuling(const subpath& sp, const Color& color) {
  const std::vector<Point>& p = sp.points;
  if (p.size() < 4) return nullptr;
  // The first point of each edge, by the edge's direction.
  Point h[4], v[4], other[4];
  std::size_t nh = 0, nv = 0, no = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const rulingKind kind = classifyEdge(p[i], p[(i + 1) % 4], kMinEdgeLength);
    if (kind == rulingKind::horizontal) {
      h[nh++] = p[i];
    } else if (kind == rulingKind::vertical) {
      v[nv++] = p[i];
    } else {
      other[no++] = p[i];
    }
  }
  if (nh == 2 && nv == 2) {
    // a rectangle with all four edges classified
  } else if (nh == 2 && nv == 0 && isNearlyHorizontal(h[0], h[1])) {
    v[0] = other[0], v[1] = other[1];  // a bar too thin for its short edges to be classified
  } else if (nv == 2 && nh == 0 && isNearlyVertical(v[0], v[1])) {
    h[0] = other[0], h[1] = other[1];
  } else {
    return nullptr;
  }
  const PdfRectangle box{std::min(v[0].X, v[1].X), std::min(h[0].Y, h[1].Y), std::max(v[0].X, v[1].X),
                         std::max(h[0].Y, h[1].Y)};
  const double w = box.Urx - box.Llx, ht = box.Ury - box.Lly;
  const bool horizontal = w > ht;
  const double length = horizontal ? w : ht, thickness = horizontal ? ht : w;
  if (!(length >= kMinLineLength) || !(thickness <= kRulingTolerance)) return nullptr;
  auto bar = std::make_shared<ruling>(
      rulingAlong(horizontal ? rulingKind::horizontal : rulingKind::vertical, markKind::fill, color, box));
  bar->width = thickness;
  return bar;
}

// The rulings `add` finds in each subpath of the sections, in order, once
// their points are rounded.
template <class Add>
rulingList rulingsOf(std::vector<pathSection>& sections, Add add) {
  roundPathPoints(sections);
  rulingList rulings;
  for (const pathSection& section : sections) {
    const std::size_t first = rulings.size();
    for (const subpathPtr& sp : section.subpaths) add(*sp, section.color, rulings);
    for (std::size_t i = first; i < rulings.size(); ++i) rulings[i]->painted = section.painted;
  }
  return rulings;
}

// The box of a filled quadrilateral with its sides along the axes, thicker
// than a bar both ways; nullopt for any other subpath.
std::optional<PdfRectangle> coverOf(const subpath& sp) {
  if (!sp.isQuadrilateral()) return std::nullopt;
  const std::vector<Point>& p = sp.points;
  PdfRectangle box{p[0].X, p[0].Y, p[0].X, p[0].Y};
  for (std::size_t i = 0; i < 4; ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % 4];
    if (a.X != b.X && a.Y != b.Y) return std::nullopt;
    box = PdfRectangle{std::min(box.Llx, a.X), std::min(box.Lly, a.Y), std::max(box.Urx, a.X), std::max(box.Ury, a.Y)};
  }
  if (!(box.Urx - box.Llx > kRulingTolerance && box.Ury - box.Lly > kRulingTolerance)) return std::nullopt;
  return box;
}

}  // namespace

rulingList rulingsFromStrokes(std::vector<pathSection>& sections) {
  return rulingsOf(sections, [](const subpath& sp, const Color& color, rulingList& out) {
    for (std::size_t i = 1; i < sp.points.size(); ++i) {
      if (rulingPtr r = rulingFromSegment(sp.points[i - 1], sp.points[i], color)) out.push_back(std::move(r));
    }
  });
}

rulingList rulingsFromFills(std::vector<pathSection>& sections) {
  return rulingsOf(sections, [](const subpath& sp, const Color& color, rulingList& out) {
    if (!sp.isQuadrilateral()) return;
    if (rulingPtr r = makeRectRuling(sp, color)) out.push_back(std::move(r));
  });
}

std::uint64_t hideUnderFills(rulingList& rulings, const std::vector<pathSection>& fills) {
  std::uint64_t tests = 0;
  for (const pathSection& fill : fills) {
    // Only a box in the paper's white erases what it covers: a coloured box
    // is seen by its own edges, which no ruling stands for, so the rules
    // under it still part what it holds from what stands beside it (a
    // periodic table's cells, a poster's boxes over its frame).
    // Nor does a see-through white box: only alpha 1 is opaque. Any lower
    // bar hides the rules seen through a poster's labels filled at 0.7, and
    // they stop parting the labels from the text beside them; a bar above 1
    // hides nothing, and a book cover's labels split again on its lines.
    const rgba8 colour = fill.color.RGBA();
    if (!(colour.R == 255 && colour.G == 255 && colour.B == 255 && fill.alpha >= 1)) continue;
    for (const subpathPtr& sp : fill.subpaths) {
      const std::optional<PdfRectangle> cover = coverOf(*sp);
      if (!cover) continue;
      if (tests + rulings.size() > common::limits::kMaxHiddenRulingTests) return tests;
      tests += rulings.size();
      // A ruling cut in two keeps its lower piece; the upper goes at the end,
      // for later boxes to test.
      for (std::size_t i = 0, n = rulings.size(); i < n; ++i) {
        ruling& r = *rulings[i];
        if (r.painted >= fill.painted || r.kind == rulingKind::none) continue;
        const bool vertical = r.kind == rulingKind::vertical;
        const double acrossLo = vertical ? cover->Llx : cover->Lly, acrossHi = vertical ? cover->Urx : cover->Ury;
        // The cut takes the slack past the box's edges too: the words the box
        // holds stand a font size tall from their baselines, past its fill.
        const double alongLo = (vertical ? cover->Lly : cover->Llx) - kRulingTolerance;
        const double alongHi = (vertical ? cover->Ury : cover->Urx) + kRulingTolerance;
        // A rule along the fill's edge, or within the slack of it, stays seen.
        if (!(r.primary > acrossLo + kRulingTolerance && r.primary < acrossHi - kRulingTolerance)) continue;
        if (!(r.secMin < alongHi && r.secMax > alongLo)) continue;
        const bool before = alongLo - r.secMin >= kMinLineLength, after = r.secMax - alongHi >= kMinLineLength;
        if (before && after) {
          auto rest = std::make_shared<ruling>(r);
          rest->secMin = alongHi;
          rulings.push_back(std::move(rest));
        }
        if (before) {
          r.secMax = alongLo;
        } else if (after) {
          r.secMin = alongHi;
        } else {
          r.kind = rulingKind::none;
        }
      }
    }
  }
  std::erase_if(rulings, [](const rulingPtr& r) { return r->kind == rulingKind::none; });
  return tests;
}

}  // namespace paglex::extractor
