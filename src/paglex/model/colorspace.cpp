/*
 * Builds device colours from operands, converts them to RGB and chooses the reader for a colour
 * space object. Operands given as PDF objects become floats first and then take the same path as
 * plain floats, where the count is checked and the values are clamped. Conversion checks the
 * colour's kind and clamps again, since a colour's fields are open to change. The factory reduces
 * an object to a name or an array, answers device names with shared instances and hands the other
 * families to their own readers, passing on a nesting depth where they can contain further spaces.
 * A separate lookup reports just the family name and builds nothing.
 */
#include "paglex/model/colorspace.h"

#include <cmath>

#include "paglex/core/access.h"
#include "paglex/core/object.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"
#include "paglex/model/errors.h"
#include "paglex/model/function.h"

namespace paglex::model {

using common::Error;
using common::Result;
using core::PdfObject;

namespace colorspace_detail {

// NaN has to be replaced first: comparisons with it are false, so it would pass both limits
// unchanged. If 0 lies outside the range, NaN ends at the nearer limit, for example 5 for [5, 10].
double ClampComponent(double v, double lo, double hi) {
  if (std::isnan(v)) v = 0;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// The count is tested before the operands are looked at, so a wrong number of them gives the range
// error whatever their types.
Result<std::vector<double>> OperandsAsFloats(std::span<PdfObject* const> objects, std::size_t count) {
  if (objects.size() != count) return Error(errColorRangeCheck);
  return core::GetNumbersAsFloat(objects);
}

// No gamma is applied. With x = y = z = 1 the sums are about 1.2048, 0.9483 and 0.9089, and red is
// then cut to 1. The result is tagged as a DeviceRGB colour.
PdfColor XYZToRGB(double x, double y, double z) {
  const double r = 3.240479 * x - 1.53715 * y - 0.498535 * z;
  const double g = -0.969256 * x + 1.875992 * y + 0.041556 * z;
  const double b = 0.055648 * x - 0.204043 * y + 1.057311 * z;
  return NewPdfColorDeviceRGB(ClampComponent(r, 0, 1), ClampComponent(g, 0, 1), ClampComponent(b, 0, 1));
}

}  // namespace colorspace_detail

using colorspace_detail::ClampComponent;
using colorspace_detail::OperandsAsFloats;

// The switch has no default, so a compiler can warn when a new kind lacks a case. The return after
// it covers a value outside the enum.
int PdfColor::GetNumComponents() const {
  switch (Kind) {
    case PdfColorKind::DeviceGray:
    case PdfColorKind::CalGray: return 1;
    case PdfColorKind::DeviceRGB:
    case PdfColorKind::CalRGB:
    case PdfColorKind::Lab: return 3;
    case PdfColorKind::DeviceCMYK: return 4;
    case PdfColorKind::Pattern: return 0;
  }
  return 0;
}

namespace {
// Components a kind does not use stay 0: a gray of 0.5 is stored as {0.5, 0, 0, 0}. Nothing is
// clamped here or in the constructors below, so limiting the range is up to their callers.
PdfColor makeColor(PdfColorKind kind, double a, double b = 0, double c = 0, double d = 0) {
  PdfColor color;
  color.Kind = kind;
  color.Values = {a, b, c, d};
  return color;
}
}  // namespace

PdfColor NewPdfColorDeviceGray(double gray) { return makeColor(PdfColorKind::DeviceGray, gray); }
PdfColor NewPdfColorDeviceRGB(double r, double g, double b) { return makeColor(PdfColorKind::DeviceRGB, r, g, b); }
PdfColor NewPdfColorDeviceCMYK(double c, double m, double y, double k) {
  return makeColor(PdfColorKind::DeviceCMYK, c, m, y, k);
}
PdfColor NewPdfColorCalGray(double value) { return makeColor(PdfColorKind::CalGray, value); }
PdfColor NewPdfColorCalRGB(double a, double b, double c) { return makeColor(PdfColorKind::CalRGB, a, b, c); }
PdfColor NewPdfColorLab(double l, double a, double b) { return makeColor(PdfColorKind::Lab, l, a, b); }

// Device spaces. Components are clamped into [0, 1] rather than refused, so
// "1.5 0 0 rg" is red.

Result<PdfColor> PdfColorspaceDeviceGray::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 1) return Error(errColorRangeCheck);
  return NewPdfColorDeviceGray(ClampComponent(values[0], 0, 1));
}
// A wrong count or an operand that fails to convert returns early through TRY. The rest is left to
// ColorFromFloats, so both ways in clamp alike.
Result<PdfColor> PdfColorspaceDeviceGray::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  return ColorFromFloats(TRY(OperandsAsFloats(objects, 1)));
}
// Gray becomes three equal components, so 0.3 gives (0.3, 0.3, 0.3). Other one-component kinds
// such as CalGray are refused, as the check is on the kind and not on the count.
Result<PdfColor> PdfColorspaceDeviceGray::ColorToRGB(const PdfColor& color) const {
  if (color.Kind != PdfColorKind::DeviceGray) return Error(errColorTypeCheck);
  const double g = ClampComponent(color.Val(), 0, 1);
  return NewPdfColorDeviceRGB(g, g, g);
}

// The count must match exactly, but the values may lie outside the range: (1.5, -0.2, 0.5) becomes
// (1, 0, 0.5).
Result<PdfColor> PdfColorspaceDeviceRGB::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 3) return Error(errColorRangeCheck);
  return NewPdfColorDeviceRGB(ClampComponent(values[0], 0, 1), ClampComponent(values[1], 0, 1),
                              ClampComponent(values[2], 0, 1));
}
Result<PdfColor> PdfColorspaceDeviceRGB::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  return ColorFromFloats(TRY(OperandsAsFloats(objects, 3)));
}
// Needs no conversion, only the kind check and the clamp. CalRGB and Lab colours fail here
// although they too have three components.
Result<PdfColor> PdfColorspaceDeviceRGB::ColorToRGB(const PdfColor& color) const {
  if (color.Kind != PdfColorKind::DeviceRGB) return Error(errColorTypeCheck);
  return NewPdfColorDeviceRGB(ClampComponent(color.R(), 0, 1), ClampComponent(color.G(), 0, 1),
                              ClampComponent(color.B(), 0, 1));
}

Result<PdfColor> PdfColorspaceDeviceCMYK::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 4) return Error(errColorRangeCheck);
  return NewPdfColorDeviceCMYK(ClampComponent(values[0], 0, 1), ClampComponent(values[1], 0, 1),
                               ClampComponent(values[2], 0, 1), ClampComponent(values[3], 0, 1));
}
Result<PdfColor> PdfColorspaceDeviceCMYK::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  return ColorFromFloats(TRY(OperandsAsFloats(objects, 4)));
}
// Black is folded into each ink and the sum is subtracted from 1, which equals (1 - ink) * (1 -
// k). For c = 0.5, m = y = 0 and k = 0.5 the result is (0.25, 0.5, 0.5); with k = 1 it is black
// whatever the inks. Clamping the inputs first is what keeps the result within [0, 1].
Result<PdfColor> PdfColorspaceDeviceCMYK::ColorToRGB(const PdfColor& color) const {
  if (color.Kind != PdfColorKind::DeviceCMYK) return Error(errColorTypeCheck);
  const double c = ClampComponent(color.C(), 0, 1), m = ClampComponent(color.M(), 0, 1);
  const double y = ClampComponent(color.Y(), 0, 1), k = ClampComponent(color.K(), 0, 1);
  return NewPdfColorDeviceRGB(1 - (c * (1 - k) + k), 1 - (m * (1 - k) + k), 1 - (y * (1 - k) + k));
}

// The local static is built once, on the first call, and C++ makes that initialisation
// thread-safe. Sharing one instance works because the device classes hold no data; the same goes
// for the two functions below.
PdfColorspacePtr NewPdfColorspaceDeviceGray() {
  static const PdfColorspacePtr space = std::make_shared<PdfColorspaceDeviceGray>();
  return space;
}
PdfColorspacePtr NewPdfColorspaceDeviceRGB() {
  static const PdfColorspacePtr space = std::make_shared<PdfColorspaceDeviceRGB>();
  return space;
}
PdfColorspacePtr NewPdfColorspaceDeviceCMYK() {
  static const PdfColorspacePtr space = std::make_shared<PdfColorspaceDeviceCMYK>();
  return space;
}

namespace {
// Matches the full names only, and null tells the caller to try other families.
PdfColorspacePtr deviceSpace(std::string_view name) {
  if (name == "DeviceGray") return NewPdfColorspaceDeviceGray();
  if (name == "DeviceRGB") return NewPdfColorspaceDeviceRGB();
  if (name == "DeviceCMYK") return NewPdfColorspaceDeviceCMYK();
  return nullptr;
}
}  // namespace

Result<PdfColorspacePtr> NewPdfColorspaceFromPdfObject(PdfObject* object, int depth) {
  if (object == nullptr) return PdfColorspacePtr();
  // The depth limit is tested first, so nothing is asked of the budget beyond it. Either failure
  // gives the same error.
  if (depth > kMaxModelNesting || !ModelReadBudget::Take(depth)) return Error(errColorspaceNestingTooDeep);
  // An indirect object is passed on whole, so that the family reader receives the container. In
  // other cases the traced array takes its place further down.
  PdfObject* handed = core::As<core::PdfIndirectObject>(object) != nullptr ? object : nullptr;
  PdfObject* direct = core::TraceToDirectObject(object);
  if (auto* name = core::As<core::PdfObjectName>(direct)) {
    if (PdfColorspacePtr device = deviceSpace(name->Text())) return device;
    if (name->Text() == "Pattern") return PdfColorspacePtr(NewPdfColorspaceSpecialPattern());
    // A family that needs parameters, such as ICCBased, cannot stand as a bare name. It gets the
    // range error, while an object of the wrong shape gets the type error.
    return Error(errModelRangeCheck);
  }
  auto* array = core::As<core::PdfObjectArray>(direct);
  if (array == nullptr || array->Len() == 0) return Error(errModelTypeCheck);
  core::PdfObjectName* family = core::GetName(array->Get(0));
  if (family == nullptr) return Error(errModelTypeCheck);
  if (handed == nullptr) handed = array;
  const std::string_view f = family->Text();
  // Goes to the readers that may read further spaces or functions: an Indexed space read at depth
  // 0 passes 1 to its reader. The CalGray, CalRGB and Lab readers take no depth.
  const int next = depth + 1;
  if (f == "CalGray") return PdfColorspacePtr(TRY(newPdfColorspaceCalGrayFromPdfObject(handed)));
  if (f == "CalRGB") return PdfColorspacePtr(TRY(newPdfColorspaceCalRGBFromObject(handed)));
  if (f == "Lab") return PdfColorspacePtr(TRY(newPdfColorspaceLabFromObject(handed)));
  if (f == "ICCBased") return PdfColorspacePtr(TRY(newPdfColorspaceICCBasedFromObject(handed, next)));
  if (f == "Indexed") return PdfColorspacePtr(TRY(newPdfColorspaceSpecialIndexedFromPdfObject(handed, next)));
  if (f == "Separation") return PdfColorspacePtr(TRY(newPdfColorspaceSpecialSeparationFromObject(handed, next)));
  if (f == "DeviceN") return PdfColorspacePtr(TRY(newPdfColorspaceDeviceNFromObject(handed, next)));
  if (f == "Pattern") return PdfColorspacePtr(TRY(newPdfColorspaceSpecialPatternFromObject(handed, next)));
  if (PdfColorspacePtr device = deviceSpace(f)) {
    // A device name may be wrapped in an array of exactly one element. [/DeviceRGB] is accepted,
    // but with a second element it falls through to the type error.
    if (array->Len() == 1) return device;
  }
  return Error(errModelTypeCheck);
}

std::string DetermineColorspaceNameFromPdfObject(PdfObject* object) {
  if (auto* ind = core::As<core::PdfIndirectObject>(object)) object = ind->Content();
  if (auto* name = core::As<core::PdfObjectName>(object)) {
    const std::string_view n = name->Text();
    // Only these names are complete without parameters, so a bare "CalRGB" gives an empty string.
    if (n == "DeviceGray" || n == "DeviceRGB" || n == "DeviceCMYK" || n == "Pattern") return std::string(n);
    return std::string();
  }
  auto* array = core::As<core::PdfObjectArray>(object);
  if (array == nullptr || array->Len() == 0) return std::string();
  auto* first = core::As<core::PdfObjectName>(array->Get(0));
  if (first == nullptr) return std::string();
  const std::string_view n = first->Text();
  // Only the first element is examined here, so a name returned does not promise that the factory
  // can build the space.
  if (n == "CalGray" || n == "CalRGB" || n == "Lab" || n == "ICCBased" || n == "Indexed" || n == "Pattern" ||
      n == "Separation" || n == "DeviceN")
    return std::string(n);
  // The same one-element rule for device names as in the factory.
  if ((n == "DeviceGray" || n == "DeviceRGB" || n == "DeviceCMYK") && array->Len() == 1) return std::string(n);
  return std::string();
}

}  // namespace paglex::model
