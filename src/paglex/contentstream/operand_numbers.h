// Numeric operands of content operators: direct integers and reals only,
// held within plus or minus 1e9 as they are read, so that no position,
// size or matrix made from them overflows.
#pragma once

#include <span>
#include <vector>

#include "common/result.h"
#include "paglex/core/object.h"

namespace paglex::contentstream {

inline constexpr double kMaxOperandMagnitude = 1e9;

// The value of a direct integer or real, clamped (NaN gives 0); anything
// else, a reference included, fails with "not a number".
common::Result<double> OperandNumber(const core::PdfObject* obj);
// Every operand as by OperandNumber; the first failure ends the call.
common::Result<std::vector<double>> OperandNumbers(std::span<core::PdfObject* const> objs);

}  // namespace paglex::contentstream
