// Matrix arithmetic.
#include "paglex/internal/transform/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace paglex::internal::transform {
namespace {
constexpr double kClamp = 1e9;
}

std::string Point::String() const {
  // Points are not clamped: room for two "%.2f" of the largest doubles
  // (309 digits each).
  char buf[640];
  int n = std::snprintf(buf, sizeof buf, "(%.2f,%.2f)", X, Y);
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

Matrix IdentityMatrix() { return Matrix(); }

Matrix TranslationMatrix(double tx, double ty) { return NewMatrix(1, 0, 0, 1, tx, ty); }

Matrix NewMatrix(double a, double b, double c, double d, double tx, double ty) {
  Matrix m;
  m.m_ = {a, b, 0, c, d, 0, tx, ty, 1};
  m.clampRange();
  return m;
}

void Matrix::Concat(const Matrix& o) {
  const double a = m_[0], b = m_[1], c = m_[3], d = m_[4], tx = m_[6], ty = m_[7];
  m_ = {o.m_[0] * a + o.m_[1] * c, o.m_[0] * b + o.m_[1] * d, 0,
        o.m_[3] * a + o.m_[4] * c, o.m_[3] * b + o.m_[4] * d, 0,
        o.m_[6] * a + o.m_[7] * c + tx, o.m_[6] * b + o.m_[7] * d + ty, 1};
  clampRange();
}

Matrix Matrix::Mult(const Matrix& other) const {
  Matrix copy = *this;
  copy.Concat(other);
  return copy;
}

Matrix Matrix::Translate(double tx, double ty) const { return Mult(TranslationMatrix(tx, ty)); }

Point Matrix::Transform(double x, double y) const {
  return Point{m_[0] * x + m_[3] * y + m_[6], m_[1] * x + m_[4] * y + m_[7]};
}

double Matrix::ScalingFactorX() const { return std::hypot(m_[0], m_[1]); }
double Matrix::ScalingFactorY() const { return std::hypot(m_[3], m_[4]); }

bool Matrix::Singular() const { return std::fabs(m_[0] * m_[4] - m_[1] * m_[3]) < 1e-10; }

double Matrix::Angle() const {
  double theta = std::atan2(-m_[1], m_[0]);
  if (theta < 0) theta += 2 * std::numbers::pi;
  double degrees = theta / std::numbers::pi * 180;
  return degrees >= 360 ? 0 : degrees;  // a tiny negative angle rounds up to 360
}

void Matrix::clampRange() {
  for (double& v : m_) {
    if (v > kClamp) {
      v = kClamp;
    } else if (v < -kClamp) {
      v = -kClamp;
    }
  }
}

std::string Matrix::String() const {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "[%7.4f,%7.4f,%7.4f,%7.4f:%7.4f,%7.4f]", m_[0], m_[1], m_[3], m_[4], m_[6], m_[7]);
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

}  // namespace paglex::internal::transform
