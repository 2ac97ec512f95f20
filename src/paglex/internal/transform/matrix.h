// 2-D affine transforms of PDF (a b 0 / c d 0 / tx ty 1, row vectors) and
// points. Every matrix made or multiplied has its entries clamped to
// plus or minus 1e9, so no later product overflows.
#pragma once

#include <array>
#include <string>

namespace paglex::internal::transform {

struct Point {
  double X = 0;
  double Y = 0;
  std::string String() const;
};

class Matrix {
 public:
  // The identity.
  Matrix() = default;

  double A() const { return m_[0]; }
  double B() const { return m_[1]; }
  double C() const { return m_[3]; }
  double D() const { return m_[4]; }
  double Tx() const { return m_[6]; }
  double Ty() const { return m_[7]; }
  // The nine entries in row order.
  const std::array<double, 9>& Entries() const { return m_; }

  // m becomes other x m (other acts first), clamped.
  void Concat(const Matrix& other);
  // A copy of m after Concat(other); m is unchanged.
  Matrix Mult(const Matrix& other) const;
  // TranslationMatrix(tx, ty) x m, clamped.
  Matrix Translate(double tx, double ty) const;
  // (a*x + c*y + tx, b*x + d*y + ty); not clamped.
  Point Transform(double x, double y) const;
  Point Translation() const { return Point{m_[6], m_[7]}; }
  double ScalingFactorX() const;
  double ScalingFactorY() const;
  // |a*d - b*c| < 1e-10.
  bool Singular() const;
  // The clockwise rotation in degrees, in [0, 360).
  double Angle() const;
  // Clamps the nine entries to [-1e9, 1e9]; NaN stays.
  void clampRange();
  // "[%7.4f,%7.4f,%7.4f,%7.4f:%7.4f,%7.4f]" of a, b, c, d, tx, ty.
  std::string String() const;

  friend Matrix NewMatrix(double a, double b, double c, double d, double tx, double ty);

 private:
  std::array<double, 9> m_{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

Matrix IdentityMatrix();
Matrix TranslationMatrix(double tx, double ty);
Matrix NewMatrix(double a, double b, double c, double d, double tx, double ty);

}  // namespace paglex::internal::transform
