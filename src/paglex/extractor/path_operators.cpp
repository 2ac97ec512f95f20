// The path operators of the handler: construction drives the path state,
// painting records sections in the current text object's colours.
#include "common/error.h"
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/core/errors.h"
#include "paglex/extractor/stream_interpreter.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::OperandNumbers;

// Sets `handled` before any operand is checked, so it stays true when a path operator is skipped
// or returns an error. Operands are converted before the path state is touched, so a failed
// conversion leaves the path as it was.
common::Status streamInterpreter::handlePath(const ContentStreamOperation& op, bool& handled) {
  const std::string_view name = op.Operand;
  const std::size_t count = op.Params.size();
  handled = true;
  if (name == "m" || name == "l") {
    if (count != 2) return common::Ok();  // passed over
    std::vector<double> v = TRY(OperandNumbers(op.Params));
    if (name == "m") {
      shapes_.moveTo(v[0], v[1]);
    } else {
      shapes_.lineTo(v[0], v[1]);
    }
  } else if (name == "c") {
    if (count != 6) return common::Error(core::errRangeCheck);
    std::vector<double> v = TRY(OperandNumbers(op.Params));
    shapes_.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
  } else if (name == "v" || name == "y") {
    if (count != 4) return common::Error(core::errRangeCheck);
    std::vector<double> v = TRY(OperandNumbers(op.Params));
    // One call serves both operators: v gives the second control point and the end, y the first
    // control point and the end, so the end is the last pair either way, and only end points
    // count.
    shapes_.quadraticTo(v[0], v[1], v[2], v[3]);
  } else if (name == "re") {
    if (count != 4) return common::Error(core::errRangeCheck);
    std::vector<double> v = TRY(OperandNumbers(op.Params));
    shapes_.drawRectangle(v[0], v[1], v[2], v[3]);
    shapes_.closePath();
  } else if (name == "h") {
    shapes_.closePath();
  } else if (name == "n") {
    shapes_.clearPath();
  } else if (name == "S") {
    // Painting only appends a section and leaves the current path in place; without the clear that
    // follows, the next painted path would carry these subpaths too.
    shapes_.stroke(pageText_.strokedPaths, textObj_->getStrokeColor());
    shapes_.clearPath();
  } else if (name == "s") {
    shapes_.closePath();
    shapes_.stroke(pageText_.strokedPaths, textObj_->getStrokeColor());
    shapes_.clearPath();
  } else if (name == "f" || name == "F" || name == "f*") {
    // The three fill operators share a branch because the section records subpaths and colour but
    // no winding rule.
    shapes_.closePath();
    shapes_.fill(pageText_.filledPaths, textObj_->getFillColor());
    shapes_.clearPath();
  } else if (name == "B" || name == "B*") {
    // Both sections are taken from the same path, so the clear has to wait until after the second.
    shapes_.fill(pageText_.filledPaths, textObj_->getFillColor());
    shapes_.stroke(pageText_.strokedPaths, textObj_->getStrokeColor());
    shapes_.clearPath();
  } else if (name == "b" || name == "b*") {
    shapes_.closePath();
    shapes_.fill(pageText_.filledPaths, textObj_->getFillColor());
    shapes_.stroke(pageText_.strokedPaths, textObj_->getStrokeColor());
    shapes_.clearPath();
  } else {
    // Clipping operators such as W end here as well, leaving the current path for the painting
    // operator or n that follows.
    handled = false;  // every other operator has no effect
  }
  return common::Ok();
}

}  // namespace paglex::extractor
