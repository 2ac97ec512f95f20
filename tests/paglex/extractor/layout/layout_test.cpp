// Layout geometry, mark colours and the mark's diagnostic text.
#include <gtest/gtest.h>

#include "paglex/extractor/interpret/color.h"
#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout.h"

namespace paglex::extractor {
namespace {

// Only the rectangle base is assigned, so the mark's other fields keep their defaults until a test
// sets them.
textMark box(double llx, double lly, double urx, double ury) {
  textMark m;
  static_cast<PdfRectangle&>(m) = PdfRectangle{llx, lly, urx, ury};
  return m;
}

TEST(LayoutGeometry, Deltas) {
  textMark a = box(10, 100, 20, 110), b = box(0, 90, 5, 95);
  // The gap runs from b's right edge to a's left, 10 - 5; the delta compares left edges, 10 - 0.
  EXPECT_EQ(readingGapBetween(a, b), 5);
  EXPECT_EQ(readingDelta(a, b), 10);
  // Depth grows downwards and is taken from the bottom edges: 90 - 100 gives -10, where the tops
  // would give 95 - 110 = -15.
  EXPECT_EQ(depthDelta(a, b), -10);  // a sits higher: less deep
  EXPECT_EQ(depthThenReadingDelta(a, b), -10);
  EXPECT_EQ(readingThenDepthDelta(a, b), 10);
  // Within 1e-6 the other axis decides.
  textMark c = box(10 + 5e-7, 100 + 5e-7, 30, 120);
  // The corners differ by 5e-7 on both axes, so each combined delta falls through to its second
  // axis.
  EXPECT_EQ(depthThenReadingDelta(a, c), readingDelta(a, c));
  EXPECT_EQ(readingThenDepthDelta(a, c), depthDelta(a, c));
}

TEST(LayoutGeometry, UnionAndIntersection) {
  PdfRectangle r{0, 0, 10, 10}, s{10, 5, 20, 30}, far{11, 0, 12, 1};
  EXPECT_EQ(unionRect(r, s), (PdfRectangle{0, 0, 20, 30}));
  rectIntersection touch = intersectRect(r, s);
  EXPECT_TRUE(touch.overlap);  // touching edges count
  EXPECT_EQ(touch.rect, (PdfRectangle{10, 5, 10, 10}));
  rectIntersection none = intersectRect(r, far);
  EXPECT_FALSE(none.overlap);
  // Without overlap the rectangle is the default one, not an inverted {11, 0, 10, 1}.
  EXPECT_EQ(none.rect, PdfRectangle{});
}

TEST(MarkColor, FormsAndValues) {
  EXPECT_EQ(Color::FromRGBA(255, 0, 10, 255).String(), "{255 0 10 255}");
  EXPECT_EQ(Color::Black().String(), "{0}");
  EXPECT_EQ(Color().String(), "none");
  EXPECT_EQ(Color::Black().RGBA(), (rgba8{0, 0, 0, 255}));
  // Both convert to {0 0 0 255}, so equality also weighs the form; compare RGBA() to match by
  // appearance.
  EXPECT_NE(Color::Black(), Color::FromRGBA(0, 0, 0, 255));  // kept apart as the PDF gave them
}

TEST(TextMark, DiagnosticText) {
  textMark m = box(1, 2, 3.456, 4);
  m.fontsize = 12;
  m.text = "fi";
  EXPECT_EQ(m.String(), "{1.00 2.00 3.46 4.00} fontsize=12.00 \"fi\"");
}

}  // namespace
}  // namespace paglex::extractor
