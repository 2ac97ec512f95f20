// What each operator does to the stream's state: the text state and text
// object, the path state (painting records sections in the current text
// object's colours), marked content, and forms drawn (form_operator.cpp).
#include "common/error.h"
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/extractor/interpret/operator_kind.h"
#include "paglex/extractor/interpret/stream_interpreter.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::FixedOperandNumbers;
using contentstream::GraphicsState;
using contentstream::OperandNumber;

namespace {

// The string operand of Tj and ', or "type check error".
common::Result<std::string_view> stringOperand(core::PdfObject* obj) {
  core::PdfObjectString* text = core::GetString(obj);
  if (text == nullptr) return common::Error(core::errTypeCheck);
  return text->Str();
}

}  // namespace

// Each operation is charged, classified and checked for its operand count before the switch
// changes anything. Graphics state such as the CTM, colours and fill alpha is read from gs, while
// text state, marks and paths are kept by the interpreter itself. Cases that break end in Ok; a
// bad operand returns its error at once.
common::Status streamInterpreter::handle(const ContentStreamOperation& op, const GraphicsState& gs,
                                         model::PdfPageResources* resources) {
  // Charged before the lookup, so operators that are passed over use up the budget too.
  if (!page_->chargeOperations(1)) return common::Error(errPageBudget);
  const operatorInfo& info = classifyOperator(op.Operand);
  // This check is what lets the cases below index Params directly: Tj is sure of one operand, and
  // Do of at least one. BDC has no bounds in the table, so its reader checks the count itself.
  if (op.Params.size() < info.fewest || op.Params.size() > info.most) {
    if (info.badCount == nullptr) return common::Ok();
    return common::Error(*info.badCount);
  }
  const opKind kind = info.kind;
  switch (kind) {
    case opKind::other:
      break;
    case opKind::BT:
      beginText(gs);
      break;
    case opKind::ET:
      inTextObject_ = false;
      flushMarks();
      text_.reset();
      break;
    case opKind::q:
      stack_.push(state_);
      break;
    case opKind::Q:
      stack_.pop(state_);
      // The pop restores only state_; the path state holds its own matrix and has to be given the
      // current one again.
      shapes_.setCTM(gs.CTM);
      break;
    case opKind::cm:
      // A singular CTM keeps only its translation for paths, so a
      // rectangle drawn under it still lands somewhere.
      if (gs.CTM.Singular()) {
        shapes_.setCTM(internal::transform::TranslationMatrix(gs.CTM.Tx(), gs.CTM.Ty()));
      } else {
        shapes_.setCTM(gs.CTM);
      }
      break;
    case opKind::strokeColor:
      // The colour comes from gs, not from the operands, so one case serves all six operators
      // whatever operands they take.
      text_.stroke.take(gs.ColorspaceStroking, gs.ColorStroking);
      break;
    case opKind::fillColor:
      text_.fill.take(gs.ColorspaceNonStroking, gs.ColorNonStroking);
      break;

    case opKind::textNumber:
      // The table entry names the field to set, so Tc writes charSpacing and TL writes leading; an
      // operand that is not a number returns before the assignment.
      state_.*info.number = TRY(OperandNumber(op.Params[0]));
      break;
    case opKind::Tr:
      // The rendering mode plays no part; only a bad operand is noted.
      if (core::GetInt(op.Params[0]) == nullptr) return common::Error(core::errTypeCheck);
      break;
    case opKind::Tf: {
      core::PdfObjectName* fontName = core::GetName(op.Params[0]);
      if (fontName == nullptr) return common::Error(core::errTypeCheck);
      // A size that is not a number counts as 0 and the font is still set, whereas a bad font name
      // is an error.
      auto size = OperandNumber(op.Params[1]);
      return text_.setFont(fontName->Text(), size.ok() ? *size : 0, resources);
    }
    case opKind::Td:
    case opKind::TD: {
      const auto v = TRY(FixedOperandNumbers<2>(op.Params));
      // TD is Td that also sets the leading: 0 -14 TD stores 14, then moves by (0, -14). Both
      // numbers are read first, so a bad one leaves the leading as it was.
      if (kind == opKind::TD) state_.leading = -v[1];
      text_.moveText(v[0], v[1]);
      break;
    }
    case opKind::Tm: {
      const auto v = TRY(FixedOperandNumbers<6>(op.Params));
      text_.setTextMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    }
    case opKind::Tstar:
      text_.nextLine();
      break;
    case opKind::Tj:
    case opKind::quote: {
      // The string is read before the line move, so a quote operator with a bad operand fails
      // without moving.
      std::string_view text = TRY(stringOperand(op.Params[0]));
      if (kind == opKind::quote) text_.nextLine();
      return text_.showText(text);
    }
    case opKind::doubleQuote: {
      // All three operands are read before any is applied: a bad string leaves both spacings and
      // the line position unchanged.
      double aw = TRY(OperandNumber(op.Params[0]));
      double ac = TRY(OperandNumber(op.Params[1]));
      std::string_view text = TRY(stringOperand(op.Params[2]));
      state_.wordSpacing = aw;
      state_.charSpacing = ac;
      text_.nextLine();
      return text_.showText(text);
    }
    case opKind::TJ: {
      core::PdfObjectArray* array = core::GetArray(op.Params[0]);
      // Unlike Tj, which fails on an operand of the wrong type, a TJ without an array is no error.
      if (array == nullptr) break;  // passed over
      return text_.showTextAdjusted(*array);
    }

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
      shapes_.clearPath();
      break;
    // Closing operators join S after closing the path; S itself enters below and strokes the path
    // as it stands.
    case opKind::s:
    case opKind::f:  // f, F, f*
      shapes_.closePath();
      [[fallthrough]];
    case opKind::S:
      // When the budget grants no path, the current one is still cleared, so its segments do not
      // run into the next path, and the operation succeeds.
      if (page_->chargePaths(1) == 1) {
        const bool filled = kind == opKind::f;
        std::vector<pathSection>& paths = filled ? pageText_.filledPaths : pageText_.strokedPaths;
        // Taken before the new section is added, so it is the path's place in the painting order.
        const std::size_t painted = pageText_.pathsPainted();
        shapes_.paintAndClear(paths, filled ? text_.fill.get() : text_.stroke.get());
        paths.back().painted = painted;
        if (filled) paths.back().alpha = gs.FillAlpha;
      } else {
        shapes_.clearPath();
      }
      break;
    case opKind::b:  // b, b*
      shapes_.closePath();
      [[fallthrough]];
    case opKind::B:  // B, B*
      // Fill and stroke are recorded together or not at all: a grant of one path where two are
      // asked for records neither.
      if (page_->chargePaths(2) == 2) {
        const std::size_t painted = pageText_.pathsPainted();
        // Neither call may use up the path, since the stroke needs the same segments as the fill;
        // the clearing after the block serves the refused case as well.
        shapes_.fill(pageText_.filledPaths, text_.fill.get());
        shapes_.stroke(pageText_.strokedPaths, text_.stroke.get());
        pageText_.filledPaths.back().painted = painted;
        pageText_.filledPaths.back().alpha = gs.FillAlpha;
        // The stroke is painted over the fill, so it comes one later: after 4 painted paths the
        // fill gets 4 and the stroke 5.
        pageText_.strokedPaths.back().painted = painted + 1;
      }
      shapes_.clearPath();
      break;

    case opKind::Do:
      // A fault inside the form is returned as this operation's own.
      return handleDo(op, gs, resources);
    case opKind::BMC:
    case opKind::BDC:
      // The marks are passed so that a span can note where it starts: with 12 marks made so far,
      // it covers those from index 12 on.
      marked_.begin(op, resources, *page_, pageText_.rawMarks);
      break;
    case opKind::EMC:
      marked_.end(pageText_.rawMarks, *page_);
      break;
  }
  return common::Ok();
}

}  // namespace paglex::extractor
