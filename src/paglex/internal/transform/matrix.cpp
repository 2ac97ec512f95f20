// Matrix arithmetic.
#include "paglex/internal/transform/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace paglex::internal::transform {

std::string Point::String() const {
  // Points are not clamped: room for two "%.2f" of the largest doubles
  // (309 digits each).
  char buf[640];
  int n = std::snprintf(buf, sizeof buf, "(%.2f,%.2f)", X, Y);
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

double Matrix::ScalingFactorX() const { return std::hypot(m_[0], m_[1]); }
double Matrix::ScalingFactorY() const { return std::hypot(m_[2], m_[3]); }

bool Matrix::Singular() const { return std::fabs(m_[0] * m_[3] - m_[1] * m_[2]) < 1e-10; }

double Matrix::Angle() const {
  double theta = std::atan2(-m_[1], m_[0]);
  if (theta < 0) theta += 2 * std::numbers::pi;
  double degrees = theta / std::numbers::pi * 180;
  return degrees >= 360 ? 0 : degrees;  // a tiny negative angle rounds up to 360
}

std::string Matrix::String() const {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "[%7.4f,%7.4f,%7.4f,%7.4f:%7.4f,%7.4f]", m_[0], m_[1], m_[2], m_[3], m_[4], m_[5]);
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

}  // namespace paglex::internal::transform
