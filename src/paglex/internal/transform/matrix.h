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
  double C() const { return m_[2]; }
  double D() const { return m_[3]; }
  double Tx() const { return m_[4]; }
  double Ty() const { return m_[5]; }
  // The nine entries in row order.
  std::array<double, 9> Entries() const { return {m_[0], m_[1], 0, m_[2], m_[3], 0, m_[4], m_[5], 1}; }

  // m becomes other x m (other acts first), clamped. Inline: glyph
  // placement multiplies matrices several times per glyph.
  void Concat(const Matrix& o) {
    const double a = m_[0], b = m_[1], c = m_[2], d = m_[3], tx = m_[4], ty = m_[5];
    m_ = {o.m_[0] * a + o.m_[1] * c,      o.m_[0] * b + o.m_[1] * d,     o.m_[2] * a + o.m_[3] * c,
          o.m_[2] * b + o.m_[3] * d,      o.m_[4] * a + o.m_[5] * c + tx, o.m_[4] * b + o.m_[5] * d + ty};
    clampRange();
  }
  // A copy of m after Concat(other); m is unchanged.
  Matrix Mult(const Matrix& other) const {
    Matrix copy = *this;
    copy.Concat(other);
    return copy;
  }
  // TranslationMatrix(tx, ty) x m, clamped.
  Matrix Translate(double tx, double ty) const;
  // (a*x + c*y + tx, b*x + d*y + ty); not clamped.
  Point Transform(double x, double y) const { return Point{m_[0] * x + m_[2] * y + m_[4], m_[1] * x + m_[3] * y + m_[5]}; }
  Point Translation() const { return Point{m_[4], m_[5]}; }
  double ScalingFactorX() const;
  double ScalingFactorY() const;
  // |a*d - b*c| < 1e-10.
  bool Singular() const;
  // The clockwise rotation in degrees, in [0, 360).
  double Angle() const;
  // Clamps the entries to [-1e9, 1e9]; NaN stays.
  void clampRange() {
    for (double& v : m_) {
      if (v > kClamp) {
        v = kClamp;
      } else if (v < -kClamp) {
        v = -kClamp;
      }
    }
  }
  // "[%7.4f,%7.4f,%7.4f,%7.4f:%7.4f,%7.4f]" of a, b, c, d, tx, ty.
  std::string String() const;

  friend Matrix NewMatrix(double a, double b, double c, double d, double tx, double ty);

 private:
  static constexpr double kClamp = 1e9;
  // a b c d tx ty: the third column is always 0 0 1.
  std::array<double, 6> m_{1, 0, 0, 1, 0, 0};
};

inline Matrix NewMatrix(double a, double b, double c, double d, double tx, double ty) {
  Matrix m;
  m.m_ = {a, b, c, d, tx, ty};
  m.clampRange();
  return m;
}
inline Matrix IdentityMatrix() { return Matrix(); }
inline Matrix TranslationMatrix(double tx, double ty) { return NewMatrix(1, 0, 0, 1, tx, ty); }
inline Matrix Matrix::Translate(double tx, double ty) const { return Mult(TranslationMatrix(tx, ty)); }

}  // namespace paglex::internal::transform
