// Rulings from painted paths: the axis-parallel segments of stroked paths
// and the thin rectangles of filled ones.
#pragma once

#include <vector>

#include "paglex/extractor/interpret/shapes.h"
#include "paglex/extractor/layout/ruling.h"

namespace paglex::extractor {

// Rounds every point to the 1e-4 grid (halves away from zero), in place; idempotent.
void roundPathPoints(std::vector<pathSection>& sections);

rulingKind classifySegment(double dx, double dy, double minLength);
bool isNearlyHorizontal(const Point& p1, const Point& p2);
bool isNearlyVertical(const Point& p1, const Point& p2);

// Rulings of the stroked sections' segments (in section, subpath and segment
// order) and of the filled sections' thin rectangles; each rounds the points first.
rulingList rulingsFromStrokes(std::vector<pathSection>& sections);
rulingList rulingsFromFills(std::vector<pathSection>& sections);

}  // namespace paglex::extractor
