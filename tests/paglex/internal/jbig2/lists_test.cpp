// The classifier's list types: grouping, selection and checked access.
#include <gtest/gtest.h>

#include "paglex/internal/jbig2/lists.h"

namespace paglex::internal::jbig2 {
namespace {

TEST(BitmapLists, GroupAndSelect) {
  Bitmaps b;
  for (int w : {5, 3, 5, 8}) b.AddBitmap(*Bitmap::New(w, 1));
  // Groups come out in ascending width, not in the order added: 5, 3, 5, 8 gives one bitmap of
  // width 3, then two of width 5, then one of width 8.
  auto groups = b.GroupByWidth();
  ASSERT_TRUE(groups.ok());
  ASSERT_EQ(groups->Values.size(), 3u);
  EXPECT_EQ(groups->Values[0]->Size(), 1);
  EXPECT_EQ(groups->Values[1]->Size(), 2);
  EXPECT_EQ(groups->Values[2]->Values[0]->Width, 8);
  EXPECT_EQ(Bitmaps{}.GroupByWidth().error().Text(), "[PagLex]Process: GroupByWidth Message: no values provided");
  EXPECT_EQ(b.GetBitmap(4).error().Text(), "[PagLex]Process: GetBitmap Message: index: '4' out of range");
  // One bad index fails the whole selection, even though index 0 before it is valid.
  EXPECT_EQ(b.SelectByIndexes({0, 9}).error().Text(),
            "[PagLex]Process: Bitmaps.SortIndexesByHeight. Process: selectByIndexes. Process: GetBitmap Message: "
            "index: '9' out of range");
  EXPECT_EQ(b.SelectByIndexes({3, 0})->Values.size(), 2u);
  IntSlice s{{1, 2}};
  EXPECT_EQ(s.Get(-1).error().Text(), "[PagLex]Process: IntSlice.Get Message: index: -1 out of range");
}

TEST(ClassedPoints, GroupByRows) {
  auto pts = std::make_shared<Points>();
  pts->AddPoint(4, 1.7f);
  pts->AddPoint(3, 1.2f);
  pts->AddPoint(9, -0.5f);
  pts->AddPoint(1, 0.4f);
  IntSlice classes{{0, 1, 2, 3}};
  auto cp = ClassedPoints::NewClassedPoints(pts, &classes);
  ASSERT_TRUE(cp.ok());
  // Rows are keyed by Y cut toward zero: 1.7 and 1.2 give key 1, 0.4 and -0.5 give key 0. Rounding
  // down would put -0.5 in a row of its own and make three groups. Inside a row X decides, so
  // point 3 (X 1) precedes point 2 (X 9).
  auto groups = cp->GroupByY();
  ASSERT_TRUE(groups.ok());
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ((*groups)[0].Slice().values, (std::vector<int>{3, 2}));  // key 0, by X
  EXPECT_EQ((*groups)[1].Slice().values, (std::vector<int>{1, 0}));  // key 1
  // With four points the valid ids are 0 to 3, so 4 is the first one refused.
  IntSlice bad{{0, 4}};
  EXPECT_EQ(ClassedPoints::NewClassedPoints(pts, &bad).error().Text(),
            "[PagLex]Process: NewClassedPoints. Process: validateIntSlice Message: class id: '4' is not a valid index "
            "in the points of size: 4");
  EXPECT_EQ(ClassedPoints::NewClassedPoints(nullptr, &bad).error().Text(),
            "[PagLex]Process: NewClassedPoints Message: provided nil points");
  EXPECT_EQ(pts->GetGeometry(4).error().Text(), "[PagLex]Process: Points.Get Message: index: '4' out of range");
}

}  // namespace
}  // namespace paglex::internal::jbig2
