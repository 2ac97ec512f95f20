// Classification of stroked segments and filled quadrilaterals.
#include "paglex/extractor/layout/path_rulings.h"

#include <algorithm>
#include <cmath>

namespace paglex::extractor {
namespace {

constexpr double kPathGrid = 0.0001;
constexpr double kMinLineLength = 4;      // of a stroked segment or a bar's long side
constexpr double kMinEdgeLength = 0.05;   // of a rectangle's edge
constexpr double kMaxSlope = 0.05;        // cross extent over axis extent
constexpr double kMinSlopeDivisor = 0.1;
constexpr double kMaxBarThickness = 2;

double roundToGrid(double v) { return std::round(v / kPathGrid) * kPathGrid; }

struct edge {
  Point from, to;
};

}  // namespace

bool lineRuling::asRuling(ruling& out) const {
  out = ruling{};
  out.kind = kind;
  out.mark = markKind::stroke;
  out.color = color;
  if (kind == rulingKind::horizontal) {
    out.primary = (p1.Y + p2.Y) / 2;
    out.secMin = std::min(p1.X, p2.X);
    out.secMax = std::max(p1.X, p2.X);
  } else if (kind == rulingKind::vertical) {
    out.primary = (p1.X + p2.X) / 2;
    out.secMin = std::min(p1.Y, p2.Y);
    out.secMax = std::max(p1.Y, p2.Y);
  } else {
    return false;
  }
  return true;
}

bool rectRuling::asRuling(ruling& out) const {
  out = ruling{};
  out.kind = kind;
  out.mark = markKind::fill;
  out.color = color;
  double thickness;
  if (kind == rulingKind::horizontal) {
    out.primary = (Lly + Ury) / 2;
    out.secMin = Llx;
    out.secMax = Urx;
    thickness = Ury - Lly;
  } else if (kind == rulingKind::vertical) {
    out.primary = (Llx + Urx) / 2;
    out.secMin = Lly;
    out.secMax = Ury;
    thickness = Urx - Llx;
  } else {
    return false;
  }
  if (!(thickness <= kMaxBarThickness)) return false;
  out.width = thickness;
  return true;
}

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

rulingKind classifyLine(const Point& p1, const Point& p2) {
  return classifySegment(std::fabs(p1.X - p2.X), std::fabs(p1.Y - p2.Y), kMinLineLength);
}

rulingKind classifyEdge(const Point& p1, const Point& p2) {
  return classifySegment(std::fabs(p1.X - p2.X), std::fabs(p1.Y - p2.Y), kMinEdgeLength);
}

bool isNearlyHorizontal(const Point& p1, const Point& p2) {
  return std::fabs(p1.Y - p2.Y) / std::max(kMinSlopeDivisor, std::fabs(p1.X - p2.X)) < kMaxSlope;
}

bool isNearlyVertical(const Point& p1, const Point& p2) {
  return std::fabs(p1.X - p2.X) / std::max(kMinSlopeDivisor, std::fabs(p1.Y - p2.Y)) < kMaxSlope;
}

bool rulingFromSegment(const Point& p1, const Point& p2, const Color& color, ruling& out) {
  lineRuling line{classifyLine(p1, p2), color, p1, p2};
  if (line.kind == rulingKind::none) return false;
  return line.asRuling(out);
}

bool makeRectRuling(const subpath& sp, const Color& color, ruling& out) {
  const std::vector<Point>& p = sp.points;
  if (p.size() < 4) return false;
  const edge edges[4] = {{p[0], p[1]}, {p[1], p[2]}, {p[2], p[3]}, {p[3], p[0]}};
  edge h[4], v[4], other[4];
  std::size_t nh = 0, nv = 0, no = 0;
  for (const edge& e : edges) {
    switch (classifyEdge(e.from, e.to)) {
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
    return false;
  }
  rectRuling rect;
  rect.Lly = std::min(h[0].from.Y, h[1].from.Y);
  rect.Ury = std::max(h[0].from.Y, h[1].from.Y);
  rect.Llx = std::min(v[0].from.X, v[1].from.X);
  rect.Urx = std::max(v[0].from.X, v[1].from.X);
  rect.color = color;
  double w = std::fabs(rect.Urx - rect.Llx);
  double ht = std::fabs(rect.Ury - rect.Lly);
  if (w > ht) {
    if (!(w >= kMinLineLength)) return false;
    rect.kind = rulingKind::horizontal;
  } else {
    if (!(ht >= kMinLineLength)) return false;
    rect.kind = rulingKind::vertical;
  }
  return rect.asRuling(out);
}

rulingList rulingsFromStrokes(std::vector<pathSection>& sections) {
  roundPathPoints(sections);
  rulingList rulings;
  for (const pathSection& section : sections) {
    for (const subpathPtr& sp : section.subpaths) {
      const std::vector<Point>& pts = sp->points;
      for (std::size_t i = 1; i < pts.size(); ++i) {
        ruling r;
        if (rulingFromSegment(pts[i - 1], pts[i], section.color, r)) rulings.push_back(std::make_shared<ruling>(r));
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
      ruling r;
      if (makeRectRuling(*sp, section.color, r)) rulings.push_back(std::make_shared<ruling>(r));
    }
  }
  return rulings;
}

}  // namespace paglex::extractor
