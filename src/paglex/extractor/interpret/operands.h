// Operand readers of the operator handler: exact operand counts and
// numbers (direct integers or reals, clamped as they are read).
#pragma once

#include <cstddef>
#include <span>
#include <utility>

#include "common/error.h"
#include "common/result.h"
#include "paglex/contentstream/parser.h"

namespace paglex::extractor {

inline const common::ErrorId errIncorrectParameterCount{"incorrect parameter count"};

// Exactly `n` operands (any count when n < 0), else "incorrect parameter
// count".
common::Status checkOp(const contentstream::ContentStreamOperation& op, int n);
// The one operand as a number; "incorrect parameter count" or "not a number".
common::Result<double> oneFloatParam(const contentstream::ContentStreamOperation& op);
// Two numbers; "invalid number of params: N" for another count.
common::Result<std::pair<double, double>> twoFloatParams(std::span<core::PdfObject* const> params);

}  // namespace paglex::extractor
