// The processor's run loop, its stack, "cm" and "gs".
#include "paglex/contentstream/processor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/limits.h"
#include "paglex/contentstream/operand_numbers.h"
#include "paglex/core/access.h"
#include "paglex/model/resources.h"

namespace paglex::contentstream {

using common::Error;
using common::Status;

GraphicsState InitialGraphicsState() {
  // The static gray is built on the first call and shared by the states made later. Sharing works
  // because it is const, and the colour operators put a new pointer in the state instead of
  // changing the colour it points to.
  static const ColorPtr gray0 = std::make_shared<const model::PdfColor>(model::NewPdfColorDeviceGray(0));
  GraphicsState gs;
  gs.ColorspaceStroking = model::NewPdfColorspaceDeviceGray();
  gs.ColorspaceNonStroking = gs.ColorspaceStroking;
  gs.ColorStroking = gray0;
  gs.ColorNonStroking = gray0;
  return gs;
}

void ContentStreamProcessor::AddHandler(HandlerConditionEnum condition, std::string_view operand,
                                        HandlerFunc handler) {
  // The operand text is copied into a string, so the caller's view may end after this call.
  handlers_.push_back(handlerEntry{condition, std::string(operand), std::move(handler)});
}

void ContentStreamProcessor::save() {
  if (graphicsStateStack_.Size() < common::limits::kMaxGraphicsStateDepth) {
    graphicsStateStack_.Push(graphicsState_);
  } else {
    // With the stack full, two more "q" raise this count to 2; the next two "Q" bring it back to
    // 0, and the third pops the last state really saved.
    ++uncountedSaves_;
  }
}

bool ContentStreamProcessor::restore() {
  // Uncounted saves are the innermost ones, so they must be used up before the stack is popped;
  // otherwise an inner "Q" would take the state that belongs to an outer "q". True lets the
  // handlers see this "Q".
  if (uncountedSaves_ > 0) {
    --uncountedSaves_;
    return true;
  }
  if (graphicsStateStack_.Empty()) return false;
  graphicsState_ = graphicsStateStack_.Pop();
  return true;
}

Status ContentStreamProcessor::Process(model::PdfPageResources* resources) {
  // Begin puts the DeviceGray starting colours in place; Run alone would go on from whatever state
  // is already there.
  Begin();
  return Run(*operations_, resources);
}

void ContentStreamProcessor::Begin(GraphicsState initial) { graphicsState_ = std::move(initial); }

Status ContentStreamProcessor::Run(const ContentStreamOperations& operations, model::PdfPageResources* resources) {
  for (const ContentStreamOperation& op : operations) {
    if (op.Operand == "Q") {
      if (!restore()) continue;  // nothing saved: no handler sees it
    } else if (op.Operand == "q") {
      save();
    } else if (common::Status st = handleInternally(op, resources); !st.ok()) {
      // With a fault handler set, only "cm" gets this far: handleColorOperator reports its own
      // faults and returns Ok, and "gs" has none.
      if (!onFault_) return st;
      onFault_(op, st.error());
      continue;  // a bad "cm": no handler sees it
    }
    for (const handlerEntry& entry : handlers_) {
      bool call = entry.Condition == HandlerConditionEnumAllOperands ||
                  (entry.Condition == HandlerConditionEnumOperand && entry.Operand == op.Operand);
      // A handler's error returns from Run at once and does not go to onFault_, which hears only
      // of faults in the internal handling. Later handlers and operations are then not run.
      if (call) TRY(entry.Handler(op, graphicsState_, resources));
    }
  }
  return common::Ok();
}

Status ContentStreamProcessor::handleInternally(const ContentStreamOperation& op,
                                                model::PdfPageResources* resources) {
  std::string_view name = op.Operand;
  // The longest names handled here, "scn" and "SCN", have three bytes, and the test for an empty
  // name keeps name[0] below valid. An operator that matches nothing returns Ok, so it still
  // reaches the handlers.
  if (name.empty() || name.size() > 3) return common::Ok();
  switch (name[0]) {
    case 'c':
      if (name == "cm") return handleCommand_cm(op);
      if (name == "cs") return handleColorOperator(op, resources);
      break;
    case 'C':
      if (name == "CS") return handleColorOperator(op, resources);
      break;
    case 's':
      if (name == "sc" || name == "scn") return handleColorOperator(op, resources);
      break;
    case 'S':
      if (name == "SC" || name == "SCN") return handleColorOperator(op, resources);
      break;
    case 'g':
      if (name == "gs") {
        handleCommand_gs(op, resources);
        return common::Ok();
      }
      [[fallthrough]];
    case 'G':
    case 'k':
    case 'K':
      if (name.size() == 1) return handleColorOperator(op, resources);
      break;
    case 'r':
    case 'R':
      // Both letters must have the same case: "rg" gives true == true and "RG" false == false,
      // while "rG" gives true == false and is passed over. "re" and "ri" already fail on the
      // second letter.
      if (name.size() == 2 && (name[1] == 'g' || name[1] == 'G') && (name[0] == 'r') == (name[1] == 'g')) {
        return handleColorOperator(op, resources);
      }
      break;
    default:
      break;
  }
  return common::Ok();
}

Status ContentStreamProcessor::handleColorOperator(const ContentStreamOperation& op,
                                                   model::PdfPageResources* resources) {
  std::string_view name = op.Operand;
  Status st;
  if (name == "cs") {
    st = handleCommand_cs(op, resources);
  } else if (name == "CS") {
    st = handleCommand_CS(op, resources);
  } else if (name == "sc") {
    st = handleCommand_sc(op);
  } else if (name == "SC") {
    st = handleCommand_SC(op);
  } else if (name == "scn") {
    st = handleCommand_scn(op);
  } else if (name == "SCN") {
    st = handleCommand_SCN(op);
  } else if (name == "g") {
    st = handleCommand_g(op);
  } else if (name == "G") {
    st = handleCommand_G(op);
  } else if (name == "rg") {
    st = handleCommand_rg(op);
  } else if (name == "RG") {
    st = handleCommand_RG(op);
  } else if (name == "k") {
    st = handleCommand_k(op);
  } else if (name == "K") {
    st = handleCommand_K(op);
  }
  // Without a fault handler the error goes back to Run, which ends there, and the colour pair is
  // not reset.
  if (st.ok() || !onFault_) return st;

  // Lower-case operators act on the non-stroking pair.
  GraphicsState initial = InitialGraphicsState();
  // The first letter is enough to choose: "scn" resets the non-stroking pair, "SCN" the stroking
  // one. Space and colour are reset together so that the colour still belongs to its space.
  if (name[0] >= 'a' && name[0] <= 'z') {
    graphicsState_.ColorspaceNonStroking = initial.ColorspaceNonStroking;
    graphicsState_.ColorNonStroking = initial.ColorNonStroking;
  } else {
    graphicsState_.ColorspaceStroking = initial.ColorspaceStroking;
    graphicsState_.ColorStroking = initial.ColorStroking;
  }
  // The fault is reported after the reset, and Ok makes Run go on to the handlers, which see the
  // operator with the gray pair.
  onFault_(op, st.error());
  return common::Ok();
}

Status ContentStreamProcessor::handleCommand_cm(const ContentStreamOperation& op) {
  // The count must be tested first, since FixedOperandNumbers reads six entries without checking
  // the span's size. The CTM changes only once all six are numbers, so a failed "cm" leaves it as
  // it was.
  if (op.Params.size() != 6) return Error(errInvalidParameterCount);
  const auto v = TRY(FixedOperandNumbers<6>(op.Params));
  graphicsState_.CTM.Concat(internal::transform::NewMatrix(v[0], v[1], v[2], v[3], v[4], v[5]));
  return common::Ok();
}

void ContentStreamProcessor::handleCommand_gs(const ContentStreamOperation& op, model::PdfPageResources* resources) {
  if (op.Params.size() != 1 || resources == nullptr) return;
  const std::optional<std::string_view> name = core::GetNameVal(op.Params[0]);
  core::PdfObjectDictionary* states = core::GetDict(resources->ExtGState);
  if (!name || states == nullptr) return;
  core::PdfObjectDictionary* state = core::GetDict(states->Get(*name));
  if (state == nullptr) return;
  // The value may be a reference, which is followed before the number is read. NaN needs its own
  // test because it compares false with both bounds and std::clamp would hand it back; 1.5 becomes
  // 1 and -0.2 becomes 0.
  const common::Result<double> alpha = core::GetNumberAsFloat(core::TraceToDirectObject(state->Get("ca")));
  // Past either end a reader shows the nearest end.
  if (alpha.ok() && !std::isnan(*alpha)) graphicsState_.FillAlpha = std::clamp(*alpha, 0.0, 1.0);
}

}  // namespace paglex::contentstream
