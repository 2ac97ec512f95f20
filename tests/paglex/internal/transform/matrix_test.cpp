// Matrix arithmetic, clamping, angles and text forms.
#include <gtest/gtest.h>

#include <cmath>

#include "paglex/internal/transform/matrix.h"

namespace paglex::internal::transform {
namespace {

// Checks the transform matrix through its nine row-ordered entries in the layout a b 0, c d 0, tx
// ty 1, so a point maps to (ax + cy + tx, bx + dy + ty). The shared helper compares doubles
// exactly, which works because the expected entries are small whole numbers or the 1e9 limits.
// Products, clamping, angles and printed forms are then pinned on top of that layout.
void expectMatrix(const Matrix& m, double a, double b, double c, double d, double tx, double ty) {
  EXPECT_EQ(m.Entries(), (std::array<double, 9>{a, b, 0, c, d, 0, tx, ty, 1})) << m.String();
}

TEST(Matrix, ConstructionClamps) {
  expectMatrix(NewMatrix(2e9, 0, 0, -5e9, 1e10, -1e10), 1e9, 0, 0, -1e9, 1e9, -1e9);
  expectMatrix(TranslationMatrix(3e9, 4), 1, 0, 0, 1, 1e9, 4);
  expectMatrix(IdentityMatrix(), 1, 0, 0, 1, 0, 0);
}

TEST(Matrix, ConcatAppliesTheArgumentFirst) {
  Matrix m = NewMatrix(2, 0, 0, 2, 10, 20);
  // The translation acts first and is then doubled: 0 + 1 = 1, and 1 * 2 + 10 = 12.
  m.Concat(TranslationMatrix(1, 1));
  expectMatrix(m, 2, 0, 0, 2, 12, 22);
  Point p = m.Transform(0, 0);
  EXPECT_EQ(p.X, 12);
  EXPECT_EQ(p.Y, 22);

  Matrix t = TranslationMatrix(10, 20);
  t.Concat(NewMatrix(2, 0, 0, 2, 0, 0));
  expectMatrix(t, 2, 0, 0, 2, 10, 20);

  Matrix r = NewMatrix(0, 1, -1, 0, 0, 0);
  r.Concat(NewMatrix(1, 2, 3, 4, 5, 6));
  // other x m with m a quarter turn: rows of other mapped by m.
  expectMatrix(r, -2, 1, -4, 3, -6, 5);
}

TEST(Matrix, MultAndTranslateLeaveTheReceiver) {
  const Matrix m = NewMatrix(2, 0, 0, 2, 10, 20);
  expectMatrix(m.Translate(1, 1), 2, 0, 0, 2, 12, 22);
  expectMatrix(m.Mult(TranslationMatrix(1, 1)), 2, 0, 0, 2, 12, 22);
  expectMatrix(m, 2, 0, 0, 2, 10, 20);
}

TEST(Matrix, ProductsStayClamped) {
  Matrix m = NewMatrix(1e9, 0, 0, 1e9, 0, 0);
  // The raw product 1e9 * 1e9 is 1e18, so each round has to clamp it back to 1e9.
  for (int i = 0; i < 5; ++i) m.Concat(m);
  expectMatrix(m, 1e9, 0, 0, 1e9, 0, 0);
  // Transform does not clamp.
  EXPECT_EQ(m.Transform(1e9, 0).X, 1e18);
}

TEST(Matrix, NaNStaysThroughClampRange) {
  // NaN is neither above nor below a limit, and it must come out as NaN, not as one of them.
  Matrix m = NewMatrix(std::nan(""), 0, 0, 1, 0, 0);
  EXPECT_TRUE(std::isnan(m.A()));
}

TEST(Matrix, AnglesScalingAndSingular) {
  EXPECT_DOUBLE_EQ(NewMatrix(0, 1, -1, 0, 0, 0).Angle(), 270);
  EXPECT_DOUBLE_EQ(NewMatrix(0, -1, 1, 0, 0, 0).Angle(), 90);
  EXPECT_DOUBLE_EQ(IdentityMatrix().Angle(), 0);
  EXPECT_DOUBLE_EQ(NewMatrix(-1, 0, 0, -1, 0, 0).Angle(), 180);
  // The raw angle is a tiny negative number, and adding 360 to it rounds to exactly 360, which
  // lies outside the half-open range.
  double angle = NewMatrix(1, 1e-300, 0, 1, 0, 0).Angle();  // a hair below 360
  EXPECT_GE(angle, 0);
  EXPECT_LT(angle, 360);

  EXPECT_TRUE(NewMatrix(1, 2, 2, 4, 0, 0).Singular());
  EXPECT_FALSE(IdentityMatrix().Singular());
  EXPECT_DOUBLE_EQ(NewMatrix(3, 4, 0, 0, 0, 0).ScalingFactorX(), 5);
  EXPECT_DOUBLE_EQ(NewMatrix(0, 0, 5, 12, 0, 0).ScalingFactorY(), 13);
  EXPECT_EQ(NewMatrix(1, 2, 3, 4, 5, 6).Translation().X, 5);
}

TEST(Matrix, TextForms) {
  EXPECT_EQ(IdentityMatrix().String(), "[ 1.0000, 0.0000, 0.0000, 1.0000: 0.0000, 0.0000]");
  EXPECT_EQ(NewMatrix(-12.5, 0, 0, 1, 1e9, 0).String(),
            "[-12.5000, 0.0000, 0.0000, 1.0000:1000000000.0000, 0.0000]");
  EXPECT_EQ((Point{3, -4.5}).String(), "(3.00,-4.50)");
  // Points are not clamped; the largest values are written whole.
  std::string huge = (Point{-1.7976931348623157e308, 1e300}).String();
  // A sign, 309 digits and .00 make 313 characters; 301 digits and .00 make 304; brackets and
  // comma add three.
  EXPECT_EQ(huge.size(), 1 + 313 + 1 + 304 + 1) << huge;
  EXPECT_EQ(huge.substr(huge.size() - 4), ".00)");
}

}  // namespace
}  // namespace paglex::internal::transform
