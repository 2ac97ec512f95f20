// Clamped numeric operands.
#include "paglex/contentstream/operand_numbers.h"

namespace paglex::contentstream {

common::Result<double> OperandNumber(const core::PdfObject* obj) {
  double v;
  if (!operandValue(obj, v)) return core::errNotANumber;
  return v;
}

common::Result<std::vector<double>> OperandNumbers(std::span<core::PdfObject* const> objs) {
  std::vector<double> values;
  values.reserve(objs.size());
  // TRY leaves the function at the first operand that is not a number, so the values read before
  // it are dropped; an empty span gives an empty vector.
  for (const core::PdfObject* obj : objs) values.push_back(TRY(OperandNumber(obj)));
  return values;
}

}  // namespace paglex::contentstream
