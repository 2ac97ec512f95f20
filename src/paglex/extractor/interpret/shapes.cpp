#include "paglex/extractor/interpret/shapes.h"

#include <cmath>

#include "common/limits.h"

namespace paglex::extractor {
namespace {

// Room for a rectangle (four corners and the closing copy) at once, so the
// common subpaths are allocated one time.
constexpr std::size_t kSubpathRoom = 5;

subpathPtr newSubpath(Point start) {
  auto sp = std::make_shared<subpath>();
  sp->points.reserve(kSubpathRoom);
  sp->add(start);
  return sp;
}

// Device coordinates stay finite whatever the operands, so primaries and
// extents made from them are never infinite or NaN.
constexpr double kMaxDeviceCoordinate = 1e9;

double clampCoordinate(double v) {
  if (std::isnan(v)) return 0;
  return v < -kMaxDeviceCoordinate ? -kMaxDeviceCoordinate : v > kMaxDeviceCoordinate ? kMaxDeviceCoordinate : v;
}

bool samePoint(const Point& a, const Point& b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace

void subpath::close() {
  if (!samePoint(points.front(), points.back())) points.push_back(points.front());
  closed = true;
  removeDuplicates();
}

void subpath::removeDuplicates() {
  if (points.empty() || deduped_ == points.size()) return;  // nothing added since the last pass
  std::size_t kept = deduped_ == 0 ? 1 : deduped_;
  for (std::size_t i = kept; i < points.size(); ++i) {
    if (!samePoint(points[i], points[kept - 1])) points[kept++] = points[i];
  }
  points.resize(kept);
  deduped_ = kept;
}

bool subpath::isQuadrilateral() const {
  return points.size() == 4 || (points.size() == 5 && samePoint(points[0], points[4]));
}

Point shapesState::devicePoint(double x, double y) const {
  Point p = device_.Transform(x, y);
  return Point{clampCoordinate(p.X), clampCoordinate(p.Y)};
}

bool shapesState::roomForPoints(std::size_t n) const { return pointsTaken_ + n <= common::limits::kMaxPathPoints; }

void shapesState::lineTo(double x, double y) {
  if (!roomForPoints(2)) return;  // a new subpath's start and the point
  const Point p = devicePoint(x, y);
  // A new subpath starts at the cursor, or at the end of a closed one;
  // without either the line only moves the cursor.
  if (startAtCursor_ || (!subpaths_.empty() && subpaths_.back()->closed)) {
    const Point start = startAtCursor_ ? cursor_ : subpaths_.back()->last();
    subpaths_.push_back(newSubpath(start));
    ++pointsTaken_;
  } else if (subpaths_.empty()) {
    cursor_ = p;
    startAtCursor_ = true;
    return;
  }
  startAtCursor_ = false;
  subpaths_.back()->add(p);
  ++pointsTaken_;
}

void shapesState::moveTo(double x, double y) {
  cursor_ = devicePoint(x, y);
  startAtCursor_ = true;
}

void shapesState::cubicTo(double, double, double, double, double x3, double y3) { lineTo(x3, y3); }

void shapesState::quadraticTo(double, double, double x2, double y2) { lineTo(x2, y2); }

void shapesState::closePath() {
  if (!roomForPoints(2)) return;  // a start at the cursor and the closing copy
  if (startAtCursor_) {
    subpaths_.push_back(newSubpath(cursor_));
    startAtCursor_ = false;
    ++pointsTaken_;
  } else if (subpaths_.empty()) {
    return;
  }
  subpath& last = *subpaths_.back();
  std::size_t before = last.points.size();
  last.close();
  if (last.points.size() > before) pointsTaken_ += last.points.size() - before;
}

void shapesState::drawRectangle(double x, double y, double width, double height) {
  moveTo(x, y);
  lineTo(x + width, y);
  lineTo(x + width, y + height);
  lineTo(x, y + height);
  closePath();
}

void shapesState::clearPath() {
  subpaths_.clear();
  startAtCursor_ = false;
}

void shapesState::stroke(std::vector<pathSection>& paths, const Color& color) const {
  paths.push_back(pathSection{subpaths_, color});
}

void shapesState::paintAndClear(std::vector<pathSection>& paths, const Color& color) {
  paths.push_back(pathSection{std::move(subpaths_), color});
  clearPath();
}

}  // namespace paglex::extractor
