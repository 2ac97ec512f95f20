// Rulings from painted paths: the axis-parallel segments of stroked paths
// and the thin rectangles of filled ones.
#pragma once

#include <cstdint>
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

// A rule painted over by a later white box (a label's box on a line through
// it) is hidden there and parts nothing: the part inside the box is cut
// away, a piece too short for a rule dropped. Boxes whose tests would
// pass common::limits::kMaxHiddenRulingTests hide nothing. Returns the tests made.
std::uint64_t hideUnderFills(rulingList& rulings, const std::vector<pathSection>& fills);

}  // namespace paglex::extractor
