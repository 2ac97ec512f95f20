// The text operators of the handler: text state, font selection,
// positioning and showing.
#include "common/error.h"
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/extractor/operands.h"
#include "paglex/extractor/stream_interpreter.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::OperandNumber;
using contentstream::OperandNumbers;

// Turns text operators into calls on the current text object, which must exist before either
// dispatcher runs because both dereference textObj_ at once. Each dispatcher sets `handled` first
// and clears it only when no name matches, so an operator with bad operands still counts as
// handled and its error reaches the caller. Operands are read before the text object is touched,
// so one that fails its check changes nothing.
common::Status streamInterpreter::handleTextState(const ContentStreamOperation& op, bool& handled) {
  const std::string_view name = op.Operand;
  handled = true;
  textObject& to = *textObj_;
  if (name == "Tc") {
    to.setCharSpacing(TRY(oneFloatParam(op)));
  } else if (name == "Tw") {
    to.setWordSpacing(TRY(oneFloatParam(op)));
  } else if (name == "Tz") {
    to.setHorizScaling(TRY(oneFloatParam(op)));
  } else if (name == "TL") {
    to.setTextLeading(TRY(oneFloatParam(op)));
  } else if (name == "Ts") {
    to.setTextRise(TRY(oneFloatParam(op)));
  } else if (name == "Tr") {
    TRY(checkOp(op, 1));
    core::PdfObjectInteger* mode = core::GetInt(op.Params[0]);
    if (mode == nullptr) return common::Error(core::errTypeCheck);
    to.setTextRenderMode(static_cast<RenderMode>(mode->Value()));
  } else if (name == "Tf") {
    return handleFont(op);
  } else if (name == "Td") {
    TRY(checkOp(op, 2));
    auto [tx, ty] = TRY(twoFloatParams(op.Params));
    to.moveText(tx, ty);
  } else if (name == "TD") {
    TRY(checkOp(op, 2));
    auto [tx, ty] = TRY(twoFloatParams(op.Params));
    to.moveTextSetLeading(tx, ty);
  } else if (name == "Tm") {
    TRY(checkOp(op, 6));
    // The count check comes first because v is indexed up to 5 below.
    std::vector<double> v = TRY(OperandNumbers(op.Params));
    to.setTextMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
  } else if (name == "T*") {
    to.nextLine();
  } else {
    handled = false;
  }
  return common::Ok();
}

common::Status streamInterpreter::handleFont(const ContentStreamOperation& op) {
  TRY(checkOp(op, 2));
  core::PdfObjectName* fontName = core::GetName(op.Params[0]);
  if (fontName == nullptr) return common::Error(core::errTypeCheck);
  auto size = OperandNumber(op.Params[1]);
  // A size that is not a number becomes 0 and the font is still set, while a first operand that is
  // not a name fails the operator.
  common::Status st = textObj_->setFont(fontName->Text(), size.ok() ? *size : 0);
  // An unsupported font only silences this text object.
  if (!st.ok() && !textObj_->invalidFont()) return st;
  return common::Ok();
}

common::Status streamInterpreter::handleTextShowing(const ContentStreamOperation& op, bool& handled) {
  const std::string_view name = op.Operand;
  handled = true;
  textObject& to = *textObj_;
  if (name == "Tj" || name == "'") {
    TRY(checkOp(op, 1));
    core::PdfObjectString* text = core::GetString(op.Params[0]);
    if (text == nullptr) return common::Error(core::errTypeCheck);
    // The line move waits until the string is known to be good, and must come before showing,
    // which starts at the new position.
    if (name == "'") to.nextLine();
    return to.showText(text->Str());
  }
  if (name == "\"") {
    TRY(checkOp(op, 3));
    double aw = TRY(OperandNumber(op.Params[0]));
    double ac = TRY(OperandNumber(op.Params[1]));
    core::PdfObjectString* text = core::GetString(op.Params[2]);
    if (text == nullptr) return common::Error(core::errTypeCheck);
    // Both spacings are set before the text is shown so that they apply to it: `1 2 (ab) "` sets
    // word spacing 1 and character spacing 2, moves down, then shows ab.
    to.setWordSpacing(aw);
    to.setCharSpacing(ac);
    to.nextLine();
    return to.showText(text->Str());
  }
  if (name == "TJ") {
    TRY(checkOp(op, 1));
    core::PdfObjectArray* array = core::GetArray(op.Params[0]);
    // An operand that is not an array shows nothing and reports success, unlike the type error for
    // a bad string above.
    if (array == nullptr) return common::Ok();
    return to.showTextAdjusted(*array);
  }
  handled = false;
  return common::Ok();
}

}  // namespace paglex::extractor
