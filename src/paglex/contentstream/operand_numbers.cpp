// Clamped numeric operands.
#include "paglex/contentstream/operand_numbers.h"

#include <cmath>

#include "paglex/core/access.h"

namespace paglex::contentstream {

common::Result<double> OperandNumber(const core::PdfObject* obj) {
  double v = TRY(core::GetNumberAsFloat(obj));
  if (std::isnan(v)) return 0.0;
  return std::fmax(-kMaxOperandMagnitude, std::fmin(kMaxOperandMagnitude, v));
}

common::Result<std::vector<double>> OperandNumbers(std::span<core::PdfObject* const> objs) {
  std::vector<double> values;
  values.reserve(objs.size());
  for (const core::PdfObject* obj : objs) values.push_back(TRY(OperandNumber(obj)));
  return values;
}

}  // namespace paglex::contentstream
