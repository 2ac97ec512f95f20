// The list types of the symbol-classifying encoder: bitmaps with their
// boxes, groups of them, points and classed points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/bitmap.h"

namespace paglex::internal::jbig2 {

using Boxes = std::vector<std::shared_ptr<Rectangle>>;
using Component = int;

// A list of integers with a checked Get.
struct IntSlice {
  std::vector<int> values;
  int Size() const { return static_cast<int>(values.size()); }
  common::Result<int> Get(int index) const;
};

struct BitmapsArray;

struct Bitmaps {
  std::vector<std::shared_ptr<Bitmap>> Values;
  Boxes Boxes_;  // empty, or one box per bitmap

  void AddBitmap(std::shared_ptr<Bitmap> b) { Values.push_back(std::move(b)); }
  int Size() const { return static_cast<int>(Values.size()); }
  common::Result<std::shared_ptr<Bitmap>> GetBitmap(int index) const;
  void SortByWidth();
  void SortByHeight();
  common::Result<BitmapsArray> GroupByWidth();
  common::Result<BitmapsArray> GroupByHeight();
  common::Result<Bitmaps> SelectByIndexes(const std::vector<int>& indexes) const;
  std::string String() const;
};

struct BitmapsArray {
  std::vector<std::shared_ptr<Bitmaps>> Values;
  Boxes Boxes_;
};

struct Point {
  float X = 0, Y = 0;
};

struct Points {
  std::vector<Point> values;
  int Size() const { return static_cast<int>(values.size()); }
  void AddPoint(float x, float y) { values.push_back({x, y}); }
  common::Result<Point> GetGeometry(int index) const;
};

class ClassedPoints {
 public:
  static common::Result<ClassedPoints> NewClassedPoints(std::shared_ptr<Points> points, const IntSlice* classes);

  int Len() const { return slice_.Size(); }
  void Swap(int i, int j) { std::swap(slice_.values[i], slice_.values[j]); }
  // Compares by the key of the last sort (X or Y); false before any.
  bool Less(int i, int j) const {
    return sortKey_ == 'x' ? XAtIndex(i) < XAtIndex(j) : sortKey_ == 'y' && YAtIndex(i) < YAtIndex(j);
  }
  float XAtIndex(int i) const { return points_->values[static_cast<std::size_t>(slice_.values[i])].X; }
  float YAtIndex(int i) const { return points_->values[static_cast<std::size_t>(slice_.values[i])].Y; }
  void SortByX();
  void SortByY();
  common::Result<std::vector<ClassedPoints>> GroupByY();
  const IntSlice& Slice() const { return slice_; }

 private:
  void sortBy(bool byX);
  std::shared_ptr<Points> points_;
  IntSlice slice_;
  char sortKey_ = 0;
};

}  // namespace paglex::internal::jbig2
