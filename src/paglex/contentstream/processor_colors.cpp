// The processor's colour operators: setting a space with its initial colour,
// a colour in the current space, and the device shortcuts.
#include <algorithm>
#include <memory>

#include "paglex/contentstream/processor.h"
#include "common/quote.h"
#include "paglex/core/errors.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"
#include "paglex/model/resources.h"

namespace paglex::contentstream {

using common::Error;
using common::Result;
using common::Status;

namespace {

// Spaces nest through base and alternate spaces only as deep as the model
// reads them; this bounds the walk for the initial colour all the same.
constexpr int kMaxInitialColorDepth = 32;

// Moves a colour into a shared const object, so that the current state and the saved ones can
// point to the same colour without copying it.
ColorPtr share(model::PdfColor color) { return std::make_shared<const model::PdfColor>(std::move(color)); }

// Device and CIE spaces answer directly, while ICCBased with an alternate, Indexed, Separation and
// DeviceN pass the question on to the space they are built on, one level deeper each time. The
// tests go by the space's dynamic type.
Result<ColorPtr> initialColor(const model::PdfColorspace& cs, int depth) {
  using namespace model;
  // The outermost space has depth 0, so a space 32 steps down is still read and one 33 steps down
  // fails. This also ends the walk if spaces should refer to each other in a circle.
  if (depth > kMaxInitialColorDepth) return Error(errUnsupportedColorspace);
  static const ColorPtr gray0 = share(NewPdfColorDeviceGray(0));
  static const ColorPtr rgb0 = share(NewPdfColorDeviceRGB(0, 0, 0));
  // Black in CMYK is full black ink with the other three at 0; four zeros would be white.
  static const ColorPtr cmyk0 = share(NewPdfColorDeviceCMYK(0, 0, 0, 1));
  static const ColorPtr calGray0 = share(NewPdfColorCalGray(0));
  static const ColorPtr calRGB0 = share(NewPdfColorCalRGB(0, 0, 0));

  if (dynamic_cast<const PdfColorspaceDeviceGray*>(&cs) != nullptr) return gray0;
  if (dynamic_cast<const PdfColorspaceDeviceRGB*>(&cs) != nullptr) return rgb0;
  if (dynamic_cast<const PdfColorspaceDeviceCMYK*>(&cs) != nullptr) return cmyk0;
  if (dynamic_cast<const PdfColorspaceCalGray*>(&cs) != nullptr) return calGray0;
  if (dynamic_cast<const PdfColorspaceCalRGB*>(&cs) != nullptr) return calRGB0;
  if (const auto* lab = dynamic_cast<const PdfColorspaceLab*>(&cs)) {
    // Range holds the minimum and maximum of a, then those of b, so entries 0 and 2 are the
    // minimums. Zero is raised to a minimum above it: with -100 100 10 90, a is max(-100, 0) = 0
    // and b is max(10, 0) = 10. A missing entry counts as 0.
    double a = lab->Range.size() > 0 ? std::max(lab->Range[0], 0.0) : 0.0;
    double b = lab->Range.size() > 2 ? std::max(lab->Range[2], 0.0) : 0.0;
    return share(NewPdfColorLab(0, a, b));
  }
  if (const auto* icc = dynamic_cast<const PdfColorspaceICCBased*>(&cs)) {
    // An alternate space decides before the component count does; N is looked at only when there
    // is none, and a count other than 1, 3 or 4 then fails.
    if (icc->Alternate) return initialColor(*icc->Alternate, depth + 1);
    switch (icc->N) {
      case 1:
        return gray0;
      case 3:
        return rgb0;
      case 4:
        return cmyk0;
      default:
        return Error(errICCAlternateNotDefined);
    }
  }
  if (const auto* indexed = dynamic_cast<const PdfColorspaceSpecialIndexed*>(&cs)) {
    if (!indexed->Base) return Error(errIndexedBaseNotSpecified);
    return initialColor(*indexed->Base, depth + 1);
  }
  if (const auto* sep = dynamic_cast<const PdfColorspaceSpecialSeparation*>(&cs)) {
    if (!sep->AlternateSpace) return Error(errAlternateNotSpecified);
    return initialColor(*sep->AlternateSpace, depth + 1);
  }
  if (const auto* devn = dynamic_cast<const PdfColorspaceDeviceN*>(&cs)) {
    if (!devn->AlternateSpace) return Error(errAlternateNotSpecified);
    return initialColor(*devn->AlternateSpace, depth + 1);
  }
  // The null pointer is a success, not an error: after "/Pattern cs" the state holds no colour
  // until a colour operator sets one, so handlers must be ready for a null colour.
  if (dynamic_cast<const PdfColorspaceSpecialPattern*>(&cs) != nullptr) return ColorPtr();
  return Error(errUnsupportedColorspace);
}

// Gives null for a space of another kind and for a null pointer too, as dynamic_cast of null is
// null.
const model::PdfColorspaceSpecialPattern* asPattern(const ColorspacePtr& cs) {
  return dynamic_cast<const model::PdfColorspaceSpecialPattern*>(cs.get());
}

// "cs" and "CS": the space named by the one operand and its initial colour.
Status setColorspace(const ContentStreamOperation& op, model::PdfPageResources* resources, ColorspacePtr& space,
                     ColorPtr& color) {
  if (op.Params.empty()) return Error(errTooFewParameters);
  if (op.Params.size() > 1) return Error(errTooManyParameters);
  const auto* name = core::As<core::PdfObjectName>(op.Params[0]);
  if (name == nullptr) return Error(core::errTypeCheck);
  // Space and colour are both found before either is stored. If the name is unknown, or the space
  // has no initial colour, TRY returns here and the old pair stays whole.
  ColorspacePtr cs = TRY(ContentStreamProcessor::getColorspace(name->Text(), resources));
  ColorPtr initial = TRY(ContentStreamProcessor::getInitialColor(*cs));
  space = std::move(cs);
  color = std::move(initial);
  return common::Ok();
}

// "sc", "scn", "SC", "SCN": a colour of the current space. A Pattern space
// takes any operand count (its colour reader decides), except that "SC"
// tests the count of one with an underlying space.
Status setColor(const ContentStreamOperation& op, const ColorspacePtr& space, ColorPtr& color, bool countPattern) {
  if (!space) return Error(errUnsupportedColorspace);
  const model::PdfColorspaceSpecialPattern* pattern = asPattern(space);
  // An ordinary space has its operand count tested: in DeviceRGB, "0.5 0.5 sc" has two operands
  // against three components and fails. For a Pattern space the test needs both countPattern and
  // an underlying space.
  bool testCount = pattern == nullptr || (countPattern && pattern->UnderlyingCS);
  if (testCount && op.Params.size() != static_cast<std::size_t>(space->GetNumComponents())) {
    return Error(errInvalidParameterCount);
  }
  // The colour is assigned only after the operands were read without error, so a failure keeps the
  // previous one. The space is not changed here.
  color = share(TRY(space->ColorFromPdfObjects(op.Params)));
  return common::Ok();
}

// "g", "rg", "k" and their stroking forms.
Status setDeviceColor(const ContentStreamOperation& op, const model::PdfColorspacePtr& device, ColorspacePtr& space,
                      ColorPtr& color) {
  if (op.Params.size() != static_cast<std::size_t>(device->GetNumComponents())) {
    return Error(errInvalidParameterCount);
  }
  // The colour is read before the space is replaced, so a bad operand changes neither. On success
  // the device space stays current: after "0.5 g" a following "sc" is checked against DeviceGray
  // and takes one operand.
  color = share(TRY(device->ColorFromPdfObjects(op.Params)));
  space = device;
  return common::Ok();
}

}  // namespace

Result<ColorspacePtr> ContentStreamProcessor::getColorspace(std::string_view name,
                                                            model::PdfPageResources* resources) {
  // The device names and Pattern are matched before the resources, so a resource entry under one
  // of these names is not consulted.
  if (name == "DeviceRGB") return ColorspacePtr(model::NewPdfColorspaceDeviceRGB());
  if (name == "DeviceCMYK") return ColorspacePtr(model::NewPdfColorspaceDeviceCMYK());
  if (name == "DeviceGray") return ColorspacePtr(model::NewPdfColorspaceDeviceGray());
  if (name == "Pattern") return ColorspacePtr(model::NewPdfColorspaceSpecialPattern());
  // The resources come before the CIE names, so a space they define as "Lab" is used with its own
  // parameters, and the default one serves only when they have none. Null resources skip this
  // step.
  if (resources != nullptr) {
    if (model::PdfColorspacePtr cs = resources->GetColorspaceByName(name)) return ColorspacePtr(std::move(cs));
  }
  if (name == "CalRGB") return ColorspacePtr(model::NewPdfColorspaceCalRGB());
  if (name == "CalGray") return ColorspacePtr(model::NewPdfColorspaceCalGray());
  if (name == "Lab") return ColorspacePtr(model::NewPdfColorspaceLab());
  // The message ends in the name, so it differs from call to call; the identity given as second
  // argument is what callers can compare.
  return Error(std::string(errUnsupportedColorspaceName.text) + common::EchoName(name), errUnsupportedColorspaceName);
}

Result<ColorPtr> ContentStreamProcessor::getInitialColor(const model::PdfColorspace& cs) {
  return initialColor(cs, 0);
}

// The non-stroking pair is passed by reference, and setColorspace writes both members or neither.
// The handlers below differ in the same way, by the pair they pass.
Status ContentStreamProcessor::handleCommand_cs(const ContentStreamOperation& op,
                                                model::PdfPageResources* resources) {
  return setColorspace(op, resources, graphicsState_.ColorspaceNonStroking, graphicsState_.ColorNonStroking);
}

Status ContentStreamProcessor::handleCommand_CS(const ContentStreamOperation& op,
                                                model::PdfPageResources* resources) {
  return setColorspace(op, resources, graphicsState_.ColorspaceStroking, graphicsState_.ColorStroking);
}

Status ContentStreamProcessor::handleCommand_sc(const ContentStreamOperation& op) {
  return setColor(op, graphicsState_.ColorspaceNonStroking, graphicsState_.ColorNonStroking, false);
}

Status ContentStreamProcessor::handleCommand_scn(const ContentStreamOperation& op) {
  return setColor(op, graphicsState_.ColorspaceNonStroking, graphicsState_.ColorNonStroking, false);
}

// The only caller that passes true, so the operand count is also tested for a Pattern space with
// an underlying space.
Status ContentStreamProcessor::handleCommand_SC(const ContentStreamOperation& op) {
  return setColor(op, graphicsState_.ColorspaceStroking, graphicsState_.ColorStroking, true);
}

// False leaves the count open for patterns: with an underlying DeviceRGB, "1 0 0 /P1 SCN" has four
// operands, three components and the pattern's name.
Status ContentStreamProcessor::handleCommand_SCN(const ContentStreamOperation& op) {
  return setColor(op, graphicsState_.ColorspaceStroking, graphicsState_.ColorStroking, false);
}

Status ContentStreamProcessor::handleCommand_g(const ContentStreamOperation& op) {
  return setDeviceColor(op, model::NewPdfColorspaceDeviceGray(), graphicsState_.ColorspaceNonStroking,
                        graphicsState_.ColorNonStroking);
}

Status ContentStreamProcessor::handleCommand_G(const ContentStreamOperation& op) {
  return setDeviceColor(op, model::NewPdfColorspaceDeviceGray(), graphicsState_.ColorspaceStroking,
                        graphicsState_.ColorStroking);
}

// "1 0 0 rg" sets DeviceRGB and red together; "1 0 rg" fails on the count and leaves the pair to
// handleColorOperator, which resets it to gray if a fault handler is set.
Status ContentStreamProcessor::handleCommand_rg(const ContentStreamOperation& op) {
  return setDeviceColor(op, model::NewPdfColorspaceDeviceRGB(), graphicsState_.ColorspaceNonStroking,
                        graphicsState_.ColorNonStroking);
}

Status ContentStreamProcessor::handleCommand_RG(const ContentStreamOperation& op) {
  return setDeviceColor(op, model::NewPdfColorspaceDeviceRGB(), graphicsState_.ColorspaceStroking,
                        graphicsState_.ColorStroking);
}

Status ContentStreamProcessor::handleCommand_k(const ContentStreamOperation& op) {
  return setDeviceColor(op, model::NewPdfColorspaceDeviceCMYK(), graphicsState_.ColorspaceNonStroking,
                        graphicsState_.ColorNonStroking);
}

// Takes four operands, so "0 0 0 1 K" makes the stroking colour black and DeviceCMYK the space
// that a later "SC" or "SCN" reads its operands in.
Status ContentStreamProcessor::handleCommand_K(const ContentStreamOperation& op) {
  return setDeviceColor(op, model::NewPdfColorspaceDeviceCMYK(), graphicsState_.ColorspaceStroking,
                        graphicsState_.ColorStroking);
}

}  // namespace paglex::contentstream
