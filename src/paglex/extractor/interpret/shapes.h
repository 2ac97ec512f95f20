// The current path of a content stream in device coordinates, collected
// only to find rulings: curves give their end points, and clipping and line
// widths play no part.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "paglex/extractor/interpret/color.h"
#include "paglex/internal/transform/matrix.h"

namespace paglex::extractor {

using internal::transform::Matrix;
using internal::transform::Point;

struct subpath {
  std::vector<Point> points;  // device space, in drawing order
  bool closed = false;

  void add(Point p) { points.push_back(p); }
  Point last() const { return points.back(); }
  // Ends the subpath at its first point (a copy appended unless the last
  // point equals it) and collapses repeated points.
  void close();
  void removeDuplicates();  // keeps each point that differs from the last kept
  // Four points, or five whose last equals the first.
  bool isQuadrilateral() const;

 private:
  // points[0, deduped_) are free of repeats: repeated closes of a long
  // subpath look only at what was added since.
  std::size_t deduped_ = 0;
};

using subpathPtr = std::shared_ptr<subpath>;

// The subpaths of a path, the only one of most paths held in place, so that
// painting and copying sections up from forms allocate nothing for the list.
class subpathList {
 public:
  subpathList() = default;
  subpathList(std::initializer_list<subpathPtr> subpaths) {
    for (const subpathPtr& sp : subpaths) push_back(sp);
  }
  subpathList(const subpathList& other) = default;
  subpathList(subpathList&& other) noexcept { *this = std::move(other); }
  subpathList& operator=(const subpathList& other) = default;
  subpathList& operator=(subpathList&& other) noexcept {
    if (this != &other) {
      one_ = std::move(other.one_);
      many_ = std::move(other.many_);
      size_ = other.size_;
      other.clear();
    }
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const subpathPtr* begin() const { return size_ > 1 ? many_.data() : &one_; }
  const subpathPtr* end() const { return begin() + size_; }
  const subpathPtr& operator[](std::size_t i) const { return begin()[i]; }
  const subpathPtr& back() const { return begin()[size_ - 1]; }

  void push_back(subpathPtr sp) {
    if (size_ == 0) {
      one_ = std::move(sp);
    } else {
      if (size_ == 1) many_.push_back(std::move(one_));
      many_.push_back(std::move(sp));
    }
    ++size_;
  }
  void clear() {
    one_.reset();
    many_.clear();
    size_ = 0;
  }

 private:
  subpathPtr one_;                // the only subpath
  std::vector<subpathPtr> many_;  // all of them, once there are two or more
  std::size_t size_ = 0;
};

// A painted path: its subpaths at the painting operator (shared by the
// sections of one path), its colour, its place in the page's painting
// (the paths, stroked or filled, painted before it) and, for a fill, its
// alpha (1 opaque).
struct pathSection {
  subpathList subpaths;
  Color color;
  std::size_t painted = 0;
  double alpha = 1;
};

class shapesState {
 public:
  shapesState() = default;
  // For a content stream drawn under `parentCTM` (identity for the page).
  explicit shapesState(const Matrix& parentCTM) : parentCTM_(parentCTM), device_(parentCTM) {}

  void setCTM(const Matrix& ctm) { device_ = parentCTM_.Mult(ctm); }

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  // Only the end points of curves count.
  void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void quadraticTo(double x1, double y1, double x2, double y2);
  void closePath();
  void drawRectangle(double x, double y, double width, double height);
  void clearPath();
  // A section of the current path painted in `color` appended to `paths`,
  // even when the path is empty; stroking and filling record alike.
  void stroke(std::vector<pathSection>& paths, const Color& color) const;
  void fill(std::vector<pathSection>& paths, const Color& color) const { stroke(paths, color); }
  // stroke or fill then clearPath, handing the subpaths over uncopied.
  void paintAndClear(std::vector<pathSection>& paths, const Color& color);

  // ctm x parentCTM applied to (x, y), each coordinate clamped to +-1e9
  // (NaN becomes 0).
  Point devicePoint(double x, double y) const;

  const subpathList& subpaths() const { return subpaths_; }

 private:
  // False once the stream has drawn the most points a path state keeps
  // (common::limits::kMaxPathPoints); later points are dropped.
  bool roomForPoints(std::size_t n) const;

  Matrix parentCTM_;
  Matrix device_;  // the CTM then parentCTM_
  subpathList subpaths_;
  bool startAtCursor_ = false;
  Point cursor_;
  std::size_t pointsTaken_ = 0;  // points added to subpaths, never given back
};

}  // namespace paglex::extractor
