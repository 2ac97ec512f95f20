// Rulings from painted paths: the axis-parallel segments of stroked paths
// and the thin rectangles of filled ones.
#pragma once

#include <vector>

#include "paglex/extractor/interpret/shapes.h"
#include "paglex/extractor/layout/ruling.h"

namespace paglex::extractor {

// A stroked segment classified horizontal or vertical.
struct lineRuling {
  rulingKind kind = rulingKind::none;
  Color color;
  Point p1, p2;

  // primary the mean of the cross coordinates, extent the along coordinates.
  bool asRuling(ruling& out) const;
};

// A filled quadrilateral recognised as a bar.
struct rectRuling : model::PdfRectangle {
  rulingKind kind = rulingKind::none;
  Color color;

  // primary the middle across the bar; false when the bar is thicker than 2.
  bool asRuling(ruling& out) const;
};

// Rounds every point to the 1e-4 grid (halves away from zero), in place;
// idempotent.
void roundPathPoints(std::vector<pathSection>& sections);

rulingKind classifySegment(double dx, double dy, double minLength);
rulingKind classifyLine(const Point& p1, const Point& p2);
rulingKind classifyEdge(const Point& p1, const Point& p2);
bool isNearlyHorizontal(const Point& p1, const Point& p2);
bool isNearlyVertical(const Point& p1, const Point& p2);

bool rulingFromSegment(const Point& p1, const Point& p2, const Color& color, ruling& out);
// Uses the first four points of a quadrilateral subpath.
bool makeRectRuling(const subpath& sp, const Color& color, ruling& out);

// Rulings of the stroked sections' segments, in section, subpath and segment
// order; rounds the sections' points first.
rulingList rulingsFromStrokes(std::vector<pathSection>& sections);
// Rulings of the filled sections' thin rectangles; rounds the points first.
rulingList rulingsFromFills(std::vector<pathSection>& sections);

}  // namespace paglex::extractor
