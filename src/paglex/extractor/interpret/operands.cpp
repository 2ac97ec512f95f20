// Operand readers of the operator handler.
#include "paglex/extractor/interpret/operands.h"

#include <string>

#include "paglex/contentstream/operand_numbers.h"

namespace paglex::extractor {

common::Status checkOp(const contentstream::ContentStreamOperation& op, int n) {
  // A negative n is tested first, so it accepts any count and never reaches the cast, which would
  // turn it into a huge size.
  if (n < 0 || op.Params.size() == static_cast<std::size_t>(n)) return common::Ok();
  return common::Error(errIncorrectParameterCount);
}

common::Result<double> oneFloatParam(const contentstream::ContentStreamOperation& op) {
  // The count is tested before the operand is indexed, so an empty list fails here.
  if (op.Params.size() != 1) return common::Error(errIncorrectParameterCount);
  return contentstream::OperandNumber(op.Params[0]);
}

common::Result<std::pair<double, double>> twoFloatParams(std::span<core::PdfObject* const> params) {
  if (params.size() != 2) return common::Error("invalid number of params: " + std::to_string(params.size()));
  // TRY returns at the first operand that is not a number, so a bad x is the error reported and y
  // is then not read.
  double x = TRY(contentstream::OperandNumber(params[0]));
  double y = TRY(contentstream::OperandNumber(params[1]));
  return std::make_pair(x, y);
}

}  // namespace paglex::extractor
