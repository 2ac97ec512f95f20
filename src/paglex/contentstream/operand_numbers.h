// Numeric operands of content operators: direct integers and reals only,
// held within plus or minus 1e9 as they are read, so that no position,
// size or matrix made from them overflows.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "common/result.h"
#include "paglex/core/errors.h"
#include "paglex/core/object.h"

namespace paglex::contentstream {

inline constexpr double kMaxOperandMagnitude = 1e9;

// The clamped number of a direct integer or real; false for anything else.
// Inline: every path and matrix operand goes through it.
inline bool operandValue(const core::PdfObject* obj, double& out) {
  if (obj == nullptr) return false;
  double v;
  if (obj->Kind() == core::PdfKind::Float) {
    v = static_cast<const core::PdfObjectFloat*>(obj)->Value();
    if (std::isnan(v)) v = 0.0;
  } else if (obj->Kind() == core::PdfKind::Integer) {
    v = static_cast<double>(static_cast<const core::PdfObjectInteger*>(obj)->Value());
  } else {
    return false;
  }
  out = v < -kMaxOperandMagnitude ? -kMaxOperandMagnitude : v > kMaxOperandMagnitude ? kMaxOperandMagnitude : v;
  return true;
}

// The value of a direct integer or real, clamped (NaN gives 0); anything
// else, a reference included, fails with "not a number".
common::Result<double> OperandNumber(const core::PdfObject* obj);
// Every operand as by OperandNumber; the first failure ends the call.
common::Result<std::vector<double>> OperandNumbers(std::span<core::PdfObject* const> objs);

// The first N operands (there must be at least N) as by OperandNumber,
// without allocating: the path and matrix operators read theirs this way.
template <std::size_t N>
common::Result<std::array<double, N>> FixedOperandNumbers(std::span<core::PdfObject* const> objs) {
  std::array<double, N> values;
  for (std::size_t i = 0; i < N; ++i) {
    if (!operandValue(objs[i], values[i])) return core::errNotANumber;
  }
  return values;
}

}  // namespace paglex::contentstream
