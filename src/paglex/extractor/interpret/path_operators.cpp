// Path construction drives the path state; painting records sections in
// the current text object's colours.
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/extractor/interpret/stream_interpreter.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::FixedOperandNumbers;

// Operands are read before the path state is touched, so an operation with bad operands returns
// its error and leaves the current path as it was. The painting cases and n end with an empty path
// whether or not the budget took a section, so nothing carries over into the next path.
common::Status streamInterpreter::handlePath(const ContentStreamOperation& op, opKind kind) {
  switch (kind) {
    case opKind::m:
    case opKind::l: {
      const auto v = TRY(FixedOperandNumbers<2>(op.Params));
      if (kind == opKind::m) {
        shapes_.moveTo(v[0], v[1]);
      } else {
        shapes_.lineTo(v[0], v[1]);
      }
      break;
    }
    case opKind::c: {
      const auto v = TRY(FixedOperandNumbers<6>(op.Params));
      shapes_.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    }
    case opKind::v:
    case opKind::y: {
      // In v and y alike the last operand pair is the curve's end point, the only one quadraticTo
      // uses, so one case serves both.
      const auto v = TRY(FixedOperandNumbers<4>(op.Params));
      shapes_.quadraticTo(v[0], v[1], v[2], v[3]);
      break;
    }
    case opKind::re: {
      const auto v = TRY(FixedOperandNumbers<4>(op.Params));
      shapes_.drawRectangle(v[0], v[1], v[2], v[3]);
      shapes_.closePath();
      break;
    }
    case opKind::h:
      shapes_.closePath();
      break;
    case opKind::n:
      // Ends the path with no section recorded and nothing charged to the path budget.
      shapes_.clearPath();
      break;
    case opKind::s:
    case opKind::f:  // f, F, f*
      shapes_.closePath();
      [[fallthrough]];
    case opKind::S:
      if (page_->chargePaths(1) == 1) {
        const bool filled = kind == opKind::f;
        shapes_.paintAndClear(filled ? pageText_.filledPaths : pageText_.strokedPaths,
                              filled ? text_.getFillColor() : text_.getStrokeColor());
      } else {
        shapes_.clearPath();
      }
      break;
    case opKind::b:  // b, b*
      shapes_.closePath();
      [[fallthrough]];
    case opKind::B:  // B, B*
      // Fill and stroke are recorded together or not at all: with room for one section chargePaths
      // gives 1 and neither is kept. Both need the subpaths, so they are cleared only afterwards.
      if (page_->chargePaths(2) == 2) {
        shapes_.fill(pageText_.filledPaths, text_.getFillColor());
        shapes_.stroke(pageText_.strokedPaths, text_.getStrokeColor());
      }
      shapes_.clearPath();
      break;
    default:
      break;
  }
  return common::Ok();
}

}  // namespace paglex::extractor
