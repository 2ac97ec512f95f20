// The current path of a content stream in device coordinates, collected
// only to find rulings: curves give their end points, and clipping and line
// widths play no part.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "paglex/extractor/color.h"
#include "paglex/internal/transform/matrix.h"

namespace paglex::extractor {

using internal::transform::Matrix;
using internal::transform::Point;

struct subpath {
  std::vector<Point> points;  // device space, in drawing order
  bool closed = false;

  void add(Point p) { points.push_back(p); }
  Point last() const { return points.back(); }
  // Ends the subpath at its first point (appending a copy unless the last
  // point equals it exactly) and collapses repeated points.
  void close();
  // Keeps the first point and each later one that differs from the last
  // point kept.
  void removeDuplicates();
  // Four points, or five whose last equals the first.
  bool isQuadrilateral() const;

 private:
  // points[0, deduped_) are free of repeats already: repeated closes of a
  // long subpath look only at what was added since.
  std::size_t deduped_ = 0;
};

using subpathPtr = std::shared_ptr<subpath>;

// A painted path: the subpaths as they were at the painting operator and
// the colour it was painted with. Sections of one path share its subpaths.
struct pathSection {
  std::vector<subpathPtr> subpaths;
  Color color;
};

class shapesState {
 public:
  shapesState() = default;
  // A state for a content stream drawn under `parentCTM` (identity for the
  // page itself).
  explicit shapesState(const Matrix& parentCTM) : parentCTM_(parentCTM), device_(parentCTM) {}

  void setCTM(const Matrix& ctm) {
    ctm_ = ctm;
    device_ = parentCTM_.Mult(ctm_);
  }
  const Matrix& ctm() const { return ctm_; }
  const Matrix& parentCTM() const { return parentCTM_; }

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  // Only the end points of curves count.
  void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void quadraticTo(double x1, double y1, double x2, double y2);
  void closePath();
  void drawRectangle(double x, double y, double width, double height);
  void clearPath();
  // Appends a section of the current path painted in `color` to `paths`
  // (even when the path is empty).
  void stroke(std::vector<pathSection>& paths, const Color& color) const;
  void fill(std::vector<pathSection>& paths, const Color& color) const;
  // Appends the current path as a section painted in `color`, handing its
  // subpaths over, then clears it: stroke or fill followed by clearPath,
  // without copying the list.
  void paintAndClear(std::vector<pathSection>& paths, const Color& color);

  // ctm x parentCTM applied to (x, y); each coordinate clamped to
  // plus or minus 1e9 (NaN becomes 0).
  Point devicePoint(double x, double y) const;

  const std::vector<subpathPtr>& subpaths() const { return subpaths_; }
  const Point& cursor() const { return cursor_; }
  bool startAtCursor() const { return startAtCursor_; }

 private:
  void addPoint(double x, double y);
  subpath* establishSubpath();
  bool lastpointEstablished(Point& start) const;
  // False once the content stream has drawn the most points a path state
  // keeps (common::limits::kMaxPathPoints); later points are dropped.
  bool roomForPoints(std::size_t n) const;

  Matrix ctm_;
  Matrix parentCTM_;
  Matrix device_;  // ctm_ then parentCTM_
  std::vector<subpathPtr> subpaths_;
  bool startAtCursor_ = false;
  Point cursor_;
  std::size_t pointsTaken_ = 0;  // points added to subpaths, never given back
};

}  // namespace paglex::extractor
