// The content-stream processor: runs the operations of one content stream
// in order, keeps the graphics state (colours, colour spaces, fill alpha,
// CTM) with its save/restore stack, and hands every operation with the
// current state to the handlers its user registered.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/result.h"
#include "paglex/contentstream/graphics_state.h"
#include "paglex/contentstream/parser.h"

namespace paglex::model {
class PdfPageResources;
}

namespace paglex::contentstream {

inline const common::ErrorId errTooFewParameters{"too few parameters"};
inline const common::ErrorId errTooManyParameters{"too many parameters"};
inline const common::ErrorId errInvalidParameterCount{"invalid number of parameters"};
inline const common::ErrorId errUnsupportedColorspace{"unsupported colorspace"};
inline const common::ErrorId errIndexedBaseNotSpecified{"indexed base not specified"};
inline const common::ErrorId errAlternateNotSpecified{"alternate space not specified"};
inline const common::ErrorId errICCAlternateNotDefined{"alternate space not defined for ICC"};
// "unsupported colorspace: NAME" carries this identity.
inline const common::ErrorId errUnsupportedColorspaceName{"unsupported colorspace: "};

// The operation, the graphics state after the processor's own handling of
// it, and the resources given to Process. An error stops Process, which
// returns it unchanged.
using HandlerFunc = std::function<common::Status(const ContentStreamOperation& op, const GraphicsState& gs,
                                                 model::PdfPageResources* resources)>;

enum HandlerConditionEnum : int {
  HandlerConditionEnumOperand = 0,  // called for one operator name
  HandlerConditionEnumAllOperands = 1,  // called for every operation
};

struct handlerEntry {
  HandlerConditionEnum Condition = HandlerConditionEnumAllOperands;
  std::string Operand;
  HandlerFunc Handler;
};

class ContentStreamProcessor {
 public:
  // A processor over the operations (not copied: they must outlive it).
  explicit ContentStreamProcessor(const ContentStreamOperations& operations) : operations_(&operations) {}

  // Handlers are called in registration order; one with a condition other
  // than the two known ones is never called.
  void AddHandler(HandlerConditionEnum condition, std::string_view operand, HandlerFunc handler);

  // An operation the processor could not handle, and why.
  using FaultFunc = std::function<void(const ContentStreamOperation& op, const common::Error& err)>;
  // By default an operator the processor cannot handle fails Process. With
  // a fault handler set, the fault goes to it and processing goes on: a
  // colour operator sets its pair (space and colour) to DeviceGray and
  // gray 0; a "cm" is skipped, no handler sees it.
  void SetFaultHandler(FaultFunc onFault) { onFault_ = std::move(onFault); }

  // Runs all operations once from the initial graphics state; the first
  // error of the internal handling or of a handler ends it.
  common::Status Process(model::PdfPageResources* resources);

  // Processing in pieces (a long content parsed piece by piece): Begin
  // sets the graphics state to start from, and each Run goes on from the
  // state the last one left, as one Process over all the pieces would.
  void Begin(GraphicsState initial = InitialGraphicsState());
  common::Status Run(const ContentStreamOperations& operations, model::PdfPageResources* resources);

  const GraphicsState& graphicsState() const { return graphicsState_; }

  // The colour space a "cs"/"CS" name stands for: a device space, a bare
  // Pattern space, the resources' space of that name, or a CIE family with
  // its default parameters.
  static common::Result<ColorspacePtr> getColorspace(std::string_view name, model::PdfPageResources* resources);
  // The colour a space starts with ("cs"/"CS"); empty for a pattern space.
  static common::Result<ColorPtr> getInitialColor(const model::PdfColorspace& cs);

 private:
  // The internal handling of "cm", "gs" and the colour operators (others
  // have none).
  common::Status handleInternally(const ContentStreamOperation& op, model::PdfPageResources* resources);
  common::Status handleColorOperator(const ContentStreamOperation& op, model::PdfPageResources* resources);

  common::Status handleCommand_cs(const ContentStreamOperation& op, model::PdfPageResources* resources);
  common::Status handleCommand_CS(const ContentStreamOperation& op, model::PdfPageResources* resources);
  common::Status handleCommand_sc(const ContentStreamOperation& op);
  common::Status handleCommand_SC(const ContentStreamOperation& op);
  common::Status handleCommand_scn(const ContentStreamOperation& op);
  common::Status handleCommand_SCN(const ContentStreamOperation& op);
  common::Status handleCommand_g(const ContentStreamOperation& op);
  common::Status handleCommand_G(const ContentStreamOperation& op);
  common::Status handleCommand_rg(const ContentStreamOperation& op);
  common::Status handleCommand_RG(const ContentStreamOperation& op);
  common::Status handleCommand_k(const ContentStreamOperation& op);
  common::Status handleCommand_K(const ContentStreamOperation& op);
  common::Status handleCommand_cm(const ContentStreamOperation& op);
  // Takes the fill alpha ("ca") of the named parameters; a missing or
  // malformed entry leaves the state as it was, and is no fault.
  void handleCommand_gs(const ContentStreamOperation& op, model::PdfPageResources* resources);

  // "q" and "Q". Saves beyond common::limits::kMaxGraphicsStateDepth are
  // only counted: their "Q" restores nothing.
  void save();
  // False when there was nothing to restore (the "Q" is then hidden).
  bool restore();

  const ContentStreamOperations* operations_;
  GraphicStateStack graphicsStateStack_;
  std::size_t uncountedSaves_ = 0;
  GraphicsState graphicsState_;
  std::vector<handlerEntry> handlers_;
  FaultFunc onFault_;
};

inline ContentStreamProcessor NewContentStreamProcessor(const ContentStreamOperations& operations) {
  return ContentStreamProcessor(operations);
}

}  // namespace paglex::contentstream
