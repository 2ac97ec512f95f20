// Classification of stroked segments and filled quadrilaterals.
#include "paglex/extractor/layout/path_rulings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace paglex::extractor {
namespace {

constexpr double kPathGrid = 0.0001;
constexpr double kMinLineLength = 4;      // of a stroked segment or a bar's long side
constexpr double kMinEdgeLength = 0.05;   // of a rectangle's edge
constexpr double kMaxSlope = 0.05;        // cross extent over axis extent
constexpr double kMinSlopeDivisor = 0.1;
constexpr double kMaxBarThickness = 2;

double roundToGrid(double v) { return std::round(v / kPathGrid) * kPathGrid; }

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
  if (dx >= minLength && dy / std::max(kMinSlopeDivisor, dx) < kMaxSlope) return rulingKind::horizontal;
  if (dy >= minLength && dx / std::max(kMinSlopeDivisor, dy) < kMaxSlope) return rulingKind::vertical;
  return rulingKind::none;
}

bool isNearlyHorizontal(const Point& p1, const Point& p2) {
  return std::fabs(p1.Y - p2.Y) / std::max(kMinSlopeDivisor, std::fabs(p1.X - p2.X)) < kMaxSlope;
}

bool isNearlyVertical(const Point& p1, const Point& p2) {
  return std::fabs(p1.X - p2.X) / std::max(kMinSlopeDivisor, std::fabs(p1.Y - p2.Y)) < kMaxSlope;
}

namespace {

struct edge {
  Point from, to;
};

rulingKind classifyEdge(const edge& e, double minLength) {
  return classifySegment(std::fabs(e.from.X - e.to.X), std::fabs(e.from.Y - e.to.Y), minLength);
}

// The ruling of `kind` along the box: primary the middle across it, extent
// the box's along it.
ruling rulingAlong(rulingKind kind, markKind mark, const Color& color, const PdfRectangle& b) {
  const bool horizontal = kind == rulingKind::horizontal;
  return ruling{.kind = kind,
                .mark = mark,
                .color = color,
                .primary = horizontal ? (b.Lly + b.Ury) / 2 : (b.Llx + b.Urx) / 2,
                .secMin = horizontal ? b.Llx : b.Lly,
                .secMax = horizontal ? b.Urx : b.Ury};
}

// A stroked segment classified horizontal or vertical: primary the mean of
// the cross coordinates, extent the along coordinates.
rulingPtr rulingFromSegment(const Point& p1, const Point& p2, const Color& color) {
  const rulingKind kind = classifyEdge(edge{p1, p2}, kMinLineLength);
  if (kind == rulingKind::none) return nullptr;
  const PdfRectangle box{std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X), std::max(p1.Y, p2.Y)};
  return std::make_shared<ruling>(rulingAlong(kind, markKind::stroke, color, box));
}

// A filled quadrilateral recognised as a bar, from its first four points:
// primary the middle across the bar; nullptr when the bar is thicker than
// kMaxBarThickness.
rulingPtr makeRectRuling(const subpath& sp, const Color& color) {
  const std::vector<Point>& p = sp.points;
  if (p.size() < 4) return nullptr;
  const edge edges[4] = {{p[0], p[1]}, {p[1], p[2]}, {p[2], p[3]}, {p[3], p[0]}};
  edge h[4], v[4], other[4];
  std::size_t nh = 0, nv = 0, no = 0;
  for (const edge& e : edges) {
    switch (classifyEdge(e, kMinEdgeLength)) {
      case rulingKind::horizontal:
        h[nh++] = e;
        break;
      case rulingKind::vertical:
        v[nv++] = e;
        break;
      default:
        other[no++] = e;
        break;
    }
  }
  if (nh == 2 && nv == 2) {
    // a rectangle with all four edges classified
  } else if (nh == 2 && nv == 0 && isNearlyHorizontal(h[0].from, h[1].from)) {
    v[0] = other[0], v[1] = other[1];  // a bar too thin for its short edges to be classified
  } else if (nv == 2 && nh == 0 && isNearlyVertical(v[0].from, v[1].from)) {
    h[0] = other[0], h[1] = other[1];
  } else {
    return nullptr;
  }
  const PdfRectangle box{std::min(v[0].from.X, v[1].from.X), std::min(h[0].from.Y, h[1].from.Y),
                         std::max(v[0].from.X, v[1].from.X), std::max(h[0].from.Y, h[1].from.Y)};
  const double w = std::fabs(box.Urx - box.Llx), ht = std::fabs(box.Ury - box.Lly);
  const bool horizontal = w > ht;
  if (!((horizontal ? w : ht) >= kMinLineLength)) return nullptr;
  const double thickness = horizontal ? box.Ury - box.Lly : box.Urx - box.Llx;
  if (!(thickness <= kMaxBarThickness)) return nullptr;
  auto bar = std::make_shared<ruling>(
      rulingAlong(horizontal ? rulingKind::horizontal : rulingKind::vertical, markKind::fill, color, box));
  bar->width = thickness;
  return bar;
}

}  // namespace

rulingList rulingsFromStrokes(std::vector<pathSection>& sections) {
  roundPathPoints(sections);
  rulingList rulings;
  for (const pathSection& section : sections) {
    for (const subpathPtr& sp : section.subpaths) {
      const std::vector<Point>& pts = sp->points;
      for (std::size_t i = 1; i < pts.size(); ++i) {
        if (rulingPtr r = rulingFromSegment(pts[i - 1], pts[i], section.color)) rulings.push_back(std::move(r));
      }
    }
  }
  return rulings;
}

rulingList rulingsFromFills(std::vector<pathSection>& sections) {
  roundPathPoints(sections);
  rulingList rulings;
  for (const pathSection& section : sections) {
    for (const subpathPtr& sp : section.subpaths) {
      if (!sp->isQuadrilateral()) continue;
      if (rulingPtr r = makeRectRuling(*sp, section.color)) rulings.push_back(std::move(r));
    }
  }
  return rulings;
}

}  // namespace paglex::extractor
