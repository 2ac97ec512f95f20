/*
 * Carries out one text operator per call: operands are checked, then either the stream's text
 * state is written or the text object is called, which reads that state as it moves lines and
 * shows glyphs. Order matters, since a spacing, leading or font set here affects only what is
 * shown or moved after it. A kind with no case here succeeds without effect.
 */
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/extractor/interpret/stream_interpreter.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::FixedOperandNumbers;
using contentstream::OperandNumber;

namespace {

// Tc, Tw, Tz, TL or Ts: the one operand, a number, into `field`.
common::Status setNumber(const ContentStreamOperation& op, double& field) {
  // A bad operand returns before the assignment, so the field keeps its old value.
  field = TRY(OperandNumber(op.Params[0]));
  return common::Ok();
}

// The string operand of Tj and ', or "type check error".
common::Result<std::string_view> stringOperand(core::PdfObject* obj) {
  core::PdfObjectString* text = core::GetString(obj);
  if (text == nullptr) return common::Error(core::errTypeCheck);
  return text->Str();
}

}  // namespace

common::Status streamInterpreter::handleText(const ContentStreamOperation& op, opKind kind) {
  textObject& to = text_;
  switch (kind) {
    case opKind::Tc:
      return setNumber(op, state_.charSpacing);
    case opKind::Tw:
      return setNumber(op, state_.wordSpacing);
    case opKind::Tz:
      return setNumber(op, state_.horizScaling);
    case opKind::TL:
      return setNumber(op, state_.leading);
    case opKind::Ts:
      return setNumber(op, state_.rise);
    case opKind::Tr:
      // The rendering mode plays no part; only a bad operand is noted.
      if (core::GetInt(op.Params[0]) == nullptr) return common::Error(core::errTypeCheck);
      break;
    case opKind::Tf: {
      core::PdfObjectName* fontName = core::GetName(op.Params[0]);
      if (fontName == nullptr) return common::Error(core::errTypeCheck);
      auto size = OperandNumber(op.Params[1]);
      // A size that is no number becomes 0 and the font is still looked up; a bad name has already
      // returned, keeping the previous font and size.
      return to.setFont(fontName->Text(), size.ok() ? *size : 0);
    }
    case opKind::Td:
    case opKind::TD: {
      const auto v = TRY(FixedOperandNumbers<2>(op.Params));
      // The sign flips because nextLine moves by minus the leading: "0 -14 TD" stores 14, so a
      // later T* goes down 14 again.
      if (kind == opKind::TD) state_.leading = -v[1];
      to.moveText(v[0], v[1]);
      break;
    }
    case opKind::Tm: {
      const auto v = TRY(FixedOperandNumbers<6>(op.Params));
      to.setTextMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    }
    case opKind::Tstar:
      to.nextLine();
      break;
    case opKind::Tj:
    case opKind::quote: {
      // Checked before nextLine, so a bad operand does not move the line.
      std::string_view text = TRY(stringOperand(op.Params[0]));
      if (kind == opKind::quote) to.nextLine();
      return to.showText(text);
    }
    case opKind::doubleQuote: {
      // All three operands are read before either spacing is stored, so a bad one changes nothing.
      // Both spacings stay set after this string.
      double aw = TRY(OperandNumber(op.Params[0]));
      double ac = TRY(OperandNumber(op.Params[1]));
      std::string_view text = TRY(stringOperand(op.Params[2]));
      state_.wordSpacing = aw;
      state_.charSpacing = ac;
      to.nextLine();
      return to.showText(text);
    }
    case opKind::TJ: {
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
