// The text operators of the handler: text state, font selection,
// positioning and showing.
#include "common/error.h"
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/extractor/interpret/operands.h"
#include "paglex/extractor/interpret/stream_interpreter.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::OperandNumber;
using contentstream::OperandNumbers;

namespace {

// The string operand of Tj and ', or "type check error".
common::Result<std::string_view> stringOperand(core::PdfObject* obj) {
  core::PdfObjectString* text = core::GetString(obj);
  if (text == nullptr) return common::Error(core::errTypeCheck);
  return text->Str();
}

}  // namespace

common::Status streamInterpreter::handleText(const ContentStreamOperation& op, opKind kind) {
  textObject& to = *textObj_;
  switch (kind) {
    case opKind::Tc:
      state_.charSpacing = TRY(oneFloatParam(op));
      break;
    case opKind::Tw:
      state_.wordSpacing = TRY(oneFloatParam(op));
      break;
    case opKind::Tz:
      state_.horizScaling = TRY(oneFloatParam(op));
      break;
    case opKind::TL:
      state_.leading = TRY(oneFloatParam(op));
      break;
    case opKind::Ts:
      state_.rise = TRY(oneFloatParam(op));
      break;
    case opKind::Tr:
      // The rendering mode plays no part in the text; only a bad operand is
      // noted.
      TRY(checkOp(op, 1));
      if (core::GetInt(op.Params[0]) == nullptr) return common::Error(core::errTypeCheck);
      break;
    case opKind::Tf: {
      TRY(checkOp(op, 2));
      core::PdfObjectName* fontName = core::GetName(op.Params[0]);
      if (fontName == nullptr) return common::Error(core::errTypeCheck);
      auto size = OperandNumber(op.Params[1]);
      return to.setFont(fontName->Text(), size.ok() ? *size : 0);
    }
    case opKind::Td:
    case opKind::TD: {
      TRY(checkOp(op, 2));
      auto [tx, ty] = TRY(twoFloatParams(op.Params));
      if (kind == opKind::TD) state_.leading = -ty;
      to.moveText(tx, ty);
      break;
    }
    case opKind::Tm: {
      TRY(checkOp(op, 6));
      std::vector<double> v = TRY(OperandNumbers(op.Params));
      to.setTextMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    }
    case opKind::Tstar:
      to.nextLine();
      break;
    case opKind::Tj:
    case opKind::quote: {
      TRY(checkOp(op, 1));
      std::string_view text = TRY(stringOperand(op.Params[0]));
      if (kind == opKind::quote) to.nextLine();
      return to.showText(text);
    }
    case opKind::doubleQuote: {
      TRY(checkOp(op, 3));
      double aw = TRY(OperandNumber(op.Params[0]));
      double ac = TRY(OperandNumber(op.Params[1]));
      std::string_view text = TRY(stringOperand(op.Params[2]));
      state_.wordSpacing = aw;
      state_.charSpacing = ac;
      to.nextLine();
      return to.showText(text);
    }
    case opKind::TJ: {
      TRY(checkOp(op, 1));
      core::PdfObjectArray* array = core::GetArray(op.Params[0]);
      if (array == nullptr) return common::Ok();  // passed over
      return to.showTextAdjusted(*array);
    }
    default:
      break;
  }
  return common::Ok();
}

}  // namespace paglex::extractor
