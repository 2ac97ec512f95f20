/*
 * Provides checked access, sorting and grouping for lists of bitmaps and for points picked out by
 * index. Both kinds of grouping first sort the object they are called on, then cut the sorted list
 * wherever the key changes, so the caller's order is lost. Bitmaps and point lists are shared
 * between the source and its groups, not copied.
 */
#include "paglex/internal/jbig2/lists.h"

#include <algorithm>
#include <numeric>

#include "paglex/internal/bitwise/process_error.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// Every value must be usable as an index into a list of `points` entries; sortBy relies on this
// when it indexes without a check.
common::Status validateIntSlice(const IntSlice& s, int points) {
  for (int v : s.values)
    if (v < 0 || v >= points)
      return ProcessError("validateIntSlice", "class id: '" + std::to_string(v) +
                                                  "' is not a valid index in the points of size: " +
                                                  std::to_string(points));
  return common::Ok();
}

}  // namespace

common::Result<int> IntSlice::Get(int index) const {
  if (index < 0 || index >= Size())
    return ProcessError("IntSlice.Get", "index: " + std::to_string(index) + " out of range");
  return values[static_cast<std::size_t>(index)];
}

common::Result<std::shared_ptr<Bitmap>> Bitmaps::GetBitmap(int index) const {
  if (index < 0 || index >= Size())
    return ProcessError("GetBitmap", "index: '" + std::to_string(index) + "' out of range");
  return Values[static_cast<std::size_t>(index)];
}

namespace {

// Sorts the bitmaps by key, moving each box along with its bitmap.
void sortBitmaps(Bitmaps& b, bool byWidth) {
  // Sorts positions instead of bitmaps, so one order can be applied to both the bitmaps and their
  // boxes. Equal keys may change places, since std::sort is not stable.
  std::vector<std::size_t> order(b.Values.size());
  std::iota(order.begin(), order.end(), 0);
  auto key = [&](std::size_t i) { return byWidth ? b.Values[i]->Width : b.Values[i]->Height; };
  std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return key(l) < key(r); });
  std::vector<std::shared_ptr<Bitmap>> values;
  Boxes boxes;
  for (std::size_t i : order) {
    values.push_back(b.Values[i]);
    // Boxes move only when there is one for each bitmap. With any other count the pairing is
    // unknown and Boxes_ stays as it was.
    if (b.Boxes_.size() == b.Values.size()) boxes.push_back(b.Boxes_[i]);
  }
  b.Values = std::move(values);
  if (!boxes.empty()) b.Boxes_ = std::move(boxes);
}

common::Result<BitmapsArray> groupBitmaps(Bitmaps& b, bool byWidth) {
  if (b.Values.empty()) return ProcessError(byWidth ? "GroupByWidth" : "GroupByHeight", "no values provided");
  sortBitmaps(b, byWidth);
  BitmapsArray out;
  std::int32_t current = 0;
  for (const auto& bm : b.Values) {
    const std::int32_t k = byWidth ? bm->Width : bm->Height;
    // After the ascending sort a larger key is the only kind of change. Widths 5, 3, 5 become 3,
    // 5, 5 and give the groups {3} and {5, 5}. The empty test opens the first group whatever its
    // key.
    if (out.Values.empty() || k > current) {
      out.Values.push_back(std::make_shared<Bitmaps>());
      current = k;
    }
    // Only the bitmap is passed on; the boxes stay with the sorted source.
    out.Values.back()->AddBitmap(bm);
  }
  return out;
}

}  // namespace

void Bitmaps::SortByWidth() { sortBitmaps(*this, true); }
void Bitmaps::SortByHeight() { sortBitmaps(*this, false); }
common::Result<BitmapsArray> Bitmaps::GroupByWidth() { return groupBitmaps(*this, true); }
common::Result<BitmapsArray> Bitmaps::GroupByHeight() { return groupBitmaps(*this, false); }

common::Result<Bitmaps> Bitmaps::SelectByIndexes(const std::vector<int>& indexes) const {
  Bitmaps out;
  // Keeps the order of the indexes and repeats a bitmap whose index is repeated. One bad index
  // fails the whole selection.
  for (int i : indexes) {
    auto b = GetBitmap(i);
    if (!b.ok())
      return WrapProcessError(WrapProcessError(b.error(), "selectByIndexes"), "Bitmaps.SortIndexesByHeight");
    out.AddBitmap(*b);
  }
  return out;
}

std::string Bitmaps::String() const {
  std::string s;
  for (const auto& b : Values) s += b->String() + "\n";
  return s;
}

common::Result<Point> Points::GetGeometry(int index) const {
  if (index < 0 || index >= Size())
    return ProcessError("Points.Get", "index: '" + std::to_string(index) + "' out of range");
  return values[static_cast<std::size_t>(index)];
}

common::Result<ClassedPoints> ClassedPoints::NewClassedPoints(std::shared_ptr<Points> points,
                                                              const IntSlice* classes) {
  if (!points) return ProcessError("NewClassedPoints", "provided nil points");
  if (classes == nullptr) return ProcessError("NewClassedPoints", "provided nil classes");
  // Checked before anything is stored, so a successful result holds only valid indexes. The
  // classes are copied, while the points stay shared with the caller.
  if (auto st = validateIntSlice(*classes, points->Size()); !st.ok())
    return WrapProcessError(st.error(), "NewClassedPoints");
  ClassedPoints c;
  c.points_ = std::move(points);
  c.slice_ = *classes;
  return c;
}

void ClassedPoints::sortBy(bool byX) {
  sortKey_ = byX ? 'x' : 'y';
  const Points& p = *points_;
  // Reorders the indexes only. The points keep their places, so other holders of the same list are
  // not affected.
  std::sort(slice_.values.begin(), slice_.values.end(), [&](int a, int b) {
    const Point& pa = p.values[static_cast<std::size_t>(a)];
    const Point& pb = p.values[static_cast<std::size_t>(b)];
    return byX ? pa.X < pb.X : pa.Y < pb.Y;
  });
}

void ClassedPoints::SortByX() { sortBy(true); }
void ClassedPoints::SortByY() { sortBy(false); }

common::Result<std::vector<ClassedPoints>> ClassedPoints::GroupByY() {
  constexpr std::string_view kProcess = "ClassedPoints.GroupByY";
  if (auto st = validateIntSlice(slice_, points_->Size()); !st.ok()) return WrapProcessError(st.error(), kProcess);
  if (slice_.values.empty()) return ProcessError(kProcess, "No classes provided");
  // Needed before the loop, which compares each key only with the previous one: unsorted, one row
  // could be split into several groups.
  SortByY();
  std::vector<ClassedPoints> groups;
  long long key = 0;
  for (int i = 0; i < Len(); ++i) {
    // Rows are whole numbers: Y values 7.2 and 7.9 fall in one group, and so do -0.5 and 0.5,
    // which both become 0.
    const auto k = static_cast<long long>(YAtIndex(i));  // toward zero
    if (groups.empty() || k != key) {
      ClassedPoints g;
      g.points_ = points_;
      groups.push_back(std::move(g));
      key = k;
    }
    groups.back().slice_.values.push_back(slice_.values[static_cast<std::size_t>(i)]);
  }
  // Runs last, when the groups are complete, and replaces the Y order within each group with left
  // to right.
  for (auto& g : groups) g.SortByX();
  return groups;
}

}  // namespace paglex::internal::jbig2
