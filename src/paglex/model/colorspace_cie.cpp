/*
 * Parses the CalGray, CalRGB, Lab and ICCBased colour space arrays, makes colours from component
 * values and converts those colours to RGB. Each parser starts from a space holding defaults, has
 * familyArray check the two-element array, then overwrites fields from the dictionary or stream;
 * the first failure drops the half-built space. ColorFromPdfObjects and ColorFromFloats then build
 * a colour, which ColorToRGB of the same space accepts. CalGray, CalRGB and Lab work out XYZ
 * values and finish in XYZToRGB, while ICCBased hands its colour calls to another space.
 */
#include "paglex/model/colorspace_cie.h"

#include <cmath>

#include "paglex/core/access.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/object.h"
#include "paglex/model/function.h"

namespace paglex::model {

using common::Error;
using common::Result;
using core::PdfObject;
using colorspace_detail::ClampComponent;
using colorspace_detail::OperandsAsFloats;
using colorspace_detail::XYZToRGB;

namespace {

// Shared by the parsers: the array's own error texts.
inline const common::ErrorId errCSTypeError{"type error"};

// The texts one family's parser reports for its array.
struct ArrayTexts {
  const char* family;
  // These members are references, so an ArrayTexts must not outlive the ErrorId objects it is
  // bound to. The parsers bind them to the namespace-scope constants below, which is why their
  // tables can be static.
  const common::ErrorId& length;
  const common::ErrorId& notName;
  const common::ErrorId& otherName;
};

inline const common::ErrorId errCalGrayLength{"invalid CalGray colorspace"};
inline const common::ErrorId errCalGrayName{"CalGray name not a Name object"};
inline const common::ErrorId errCalGrayFamily{"not a CalGray colorspace"};
inline const common::ErrorId errCalGrayDict{"CalGray dict not a Dictionary object"};
inline const common::ErrorId errCalGrayWhite{"CalGray: Invalid WhitePoint"};
inline const common::ErrorId errCalGrayWhiteArray{"CalGray: Invalid WhitePoint array"};
inline const common::ErrorId errCalGrayBlack{"CalGray: Invalid BlackPoint"};
inline const common::ErrorId errCalGrayBlackArray{"CalGray: Invalid BlackPoint array"};
inline const common::ErrorId errCalGrayGamma{"CalGray: gamma not a number"};

inline const common::ErrorId errCalRGBLength{"invalid CalRGB colorspace"};
inline const common::ErrorId errCalRGBName{"CalRGB name not a Name object"};
inline const common::ErrorId errCalRGBFamily{"not a CalRGB colorspace"};
inline const common::ErrorId errCalRGBDict{"CalRGB dict not a Dictionary object"};
inline const common::ErrorId errCalRGBWhite{"CalRGB: Invalid WhitePoint"};
inline const common::ErrorId errCalRGBWhiteArray{"CalRGB: Invalid WhitePoint array"};
inline const common::ErrorId errCalRGBBlack{"CalRGB: Invalid BlackPoint"};
inline const common::ErrorId errCalRGBBlackArray{"CalRGB: Invalid BlackPoint array"};
inline const common::ErrorId errCalRGBGamma{"CalRGB: Invalid Gamma"};
inline const common::ErrorId errCalRGBGammaArray{"CalRGB: Invalid Gamma array"};
inline const common::ErrorId errCalRGBMatrix{"CalRGB: Invalid Matrix"};
inline const common::ErrorId errCalRGBMatrixArray{"CalRGB: Invalid Matrix array"};

inline const common::ErrorId errLabLength{"invalid Lab colorspace"};
inline const common::ErrorId errLabName{"lab name not a Name object"};
inline const common::ErrorId errLabFamily{"not a Lab colorspace"};
inline const common::ErrorId errLabDict{"colorspace dictionary missing or invalid"};
inline const common::ErrorId errLabWhite{"Lab Invalid WhitePoint"};
inline const common::ErrorId errLabWhiteArray{"Lab: Invalid WhitePoint array"};
inline const common::ErrorId errLabBlack{"Lab: Invalid BlackPoint"};
inline const common::ErrorId errLabBlackArray{"Lab: Invalid BlackPoint array"};
// Reported when Range is present but is not an array; a wrong number of elements gives
// errLabRangeArray instead.
inline const common::ErrorId errLabRange{"Lab: Type error"};
inline const common::ErrorId errLabRangeArray{"Lab: Range error"};

inline const common::ErrorId errICCLength{"invalid ICCBased colorspace"};
inline const common::ErrorId errICCName{"ICCBased name not a Name object"};
inline const common::ErrorId errICCFamily{"not an ICCBased colorspace"};
inline const common::ErrorId errICCStream{"ICCBased stream invalid"};
inline const common::ErrorId errICCMissingN{"ICCBased missing N from stream dict"};
inline const common::ErrorId errICCInvalidN{"ICCBased colorspace invalid N (not 1,3,4)"};
inline const common::ErrorId errICCRange{"ICCBased Range not an array"};
inline const common::ErrorId errICCRangeCount{"ICCBased Range wrong number of elements"};
inline const common::ErrorId errICCMetadata{"ICCBased Metadata not a stream"};

// The container, then the two-element array [/Family second], returning
// its second element as stored.
Result<PdfObject*> familyArray(PdfObject* object, core::PdfIndirectObject*& container, const ArrayTexts& texts) {
  // Recorded before any check, from the object as passed in, because tracing on the next line
  // loses the indirect wrapper. It ends up null when the array was passed directly.
  container = core::As<core::PdfIndirectObject>(object);
  auto* array = core::As<core::PdfObjectArray>(core::TraceToDirectObject(object));
  if (array == nullptr) return Error(errCSTypeError);
  // The length is checked before the elements are read, so Get(0) and Get(1) below are in range.
  if (array->Len() != 2) return Error(texts.length);
  core::PdfObjectName* name = core::GetName(array->Get(0));
  if (name == nullptr) return Error(texts.notName);
  if (name->Text() != texts.family) return Error(texts.otherName);
  return array->Get(1);
}

// An array entry of `count` numbers: absent leaves `out` unchanged unless
// required; present but not an array, or of another length, fails.
common::Status readNumbers(core::PdfObjectDictionary* dict, const char* key, std::size_t count, bool required,
                           const common::ErrorId& notArray, const common::ErrorId& wrongLength,
                           std::vector<double>& out) {
  PdfObject* value = dict->Get(key);
  // Only an optional entry may be missing. A missing required one carries on to GetArray and fails
  // with notArray when no array comes back.
  if (value == nullptr && !required) return common::Ok();
  auto* array = core::GetArray(value);
  if (array == nullptr) return Error(notArray);
  // The colour code indexes these vectors by position, so an array of any other length is refused
  // here rather than padded or cut.
  if (array->Len() != count) return Error(wrongLength);
  // The assignment replaces the whole default vector, and happens only once every element has been
  // converted; a failed conversion leaves through TRY with `out` untouched.
  out = TRY(core::GetAsFloat64Slice(array));
  return common::Ok();
}

}  // namespace

std::shared_ptr<PdfColorspaceCalGray> NewPdfColorspaceCalGray() { return std::make_shared<PdfColorspaceCalGray>(); }
std::shared_ptr<PdfColorspaceCalRGB> NewPdfColorspaceCalRGB() { return std::make_shared<PdfColorspaceCalRGB>(); }
std::shared_ptr<PdfColorspaceLab> NewPdfColorspaceLab() { return std::make_shared<PdfColorspaceLab>(); }

// Builds the space from [/CalGray dict]. WhitePoint is the one required entry; BlackPoint and
// Gamma keep their defaults when absent.
Result<std::shared_ptr<PdfColorspaceCalGray>> newPdfColorspaceCalGrayFromPdfObject(PdfObject* object) {
  auto cs = NewPdfColorspaceCalGray();
  // Static because the table is the same for every call; it holds only a literal and references to
  // constants.
  static const ArrayTexts texts{"CalGray", errCalGrayLength, errCalGrayName, errCalGrayFamily};
  auto* dict = core::GetDict(TRY(familyArray(object, cs->container, texts)));
  if (dict == nullptr) return Error(errCalGrayDict);
  TRY(readNumbers(dict, "WhitePoint", 3, true, errCalGrayWhite, errCalGrayWhiteArray, cs->WhitePoint));
  TRY(readNumbers(dict, "BlackPoint", 3, false, errCalGrayBlack, errCalGrayBlackArray, cs->BlackPoint));
  // Without Gamma the default of 1 stays, and raising a component to the power 1 leaves it linear.
  if (PdfObject* gamma = dict->Get("Gamma")) {
    PdfObject* g = core::TraceToDirectObject(gamma);
    // PDF numbers come as two object types, so 2 and 2.2 need separate casts. Anything else is an
    // error rather than a fall back to the default.
    if (auto* i = core::As<core::PdfObjectInteger>(g)) cs->Gamma = static_cast<double>(i->Value());
    else if (auto* f = core::As<core::PdfObjectFloat>(g)) cs->Gamma = f->Value();
    else return Error(errCalGrayGamma);
  }
  return cs;
}

// Same course as the CalGray parser, except that Gamma is an array with one exponent per component
// and there is an optional Matrix of nine numbers.
Result<std::shared_ptr<PdfColorspaceCalRGB>> newPdfColorspaceCalRGBFromObject(PdfObject* object) {
  auto cs = NewPdfColorspaceCalRGB();
  static const ArrayTexts texts{"CalRGB", errCalRGBLength, errCalRGBName, errCalRGBFamily};
  auto* dict = core::GetDict(TRY(familyArray(object, cs->container, texts)));
  if (dict == nullptr) return Error(errCalRGBDict);
  TRY(readNumbers(dict, "WhitePoint", 3, true, errCalRGBWhite, errCalRGBWhiteArray, cs->WhitePoint));
  TRY(readNumbers(dict, "BlackPoint", 3, false, errCalRGBBlack, errCalRGBBlackArray, cs->BlackPoint));
  TRY(readNumbers(dict, "Gamma", 3, false, errCalRGBGamma, errCalRGBGammaArray, cs->Gamma));
  TRY(readNumbers(dict, "Matrix", 9, false, errCalRGBMatrix, errCalRGBMatrixArray, cs->Matrix));
  return cs;
}

// Builds the space from [/Lab dict]. Range holds two min/max pairs, first for a* and then for b*;
// L* has no entry because its limits are fixed at 0 and 100 in ColorFromFloats.
Result<std::shared_ptr<PdfColorspaceLab>> newPdfColorspaceLabFromObject(PdfObject* object) {
  auto cs = NewPdfColorspaceLab();
  static const ArrayTexts texts{"Lab", errLabLength, errLabName, errLabFamily};
  auto* dict = core::GetDict(TRY(familyArray(object, cs->container, texts)));
  if (dict == nullptr) return Error(errLabDict);
  TRY(readNumbers(dict, "WhitePoint", 3, true, errLabWhite, errLabWhiteArray, cs->WhitePoint));
  TRY(readNumbers(dict, "BlackPoint", 3, false, errLabBlack, errLabBlackArray, cs->BlackPoint));
  TRY(readNumbers(dict, "Range", 4, false, errLabRange, errLabRangeArray, cs->Range));
  return cs;
}

// Unlike the other three parsers, this one expects a stream as the second element, and its entries
// are read from that stream. N has to be settled first, since the size and the default of Range
// depend on it.
Result<std::shared_ptr<PdfColorspaceICCBased>> newPdfColorspaceICCBasedFromObject(PdfObject* object, int depth) {
  auto cs = std::make_shared<PdfColorspaceICCBased>();
  static const ArrayTexts texts{"ICCBased", errICCLength, errICCName, errICCFamily};
  auto* stream = core::As<core::PdfObjectStream>(
      core::ResolveReference(TRY(familyArray(object, cs->container, texts))));
  if (stream == nullptr) return Error(errICCStream);
  auto* n = core::As<core::PdfObjectInteger>(stream->Get("N"));
  if (n == nullptr) return Error(errICCMissingN);
  // Besides being the component count, N selects the device space used when there is no Alternate,
  // and target() has a case for just these three values.
  if (n->Value() != 1 && n->Value() != 3 && n->Value() != 4) return Error(errICCInvalidN);
  cs->N = static_cast<int>(n->Value());
  // An Alternate that fails to parse fails the whole space; there is no fall back to the device
  // space for N. The depth passed on is one greater, as this is a nested space.
  if (PdfObject* alternate = stream->Get("Alternate"))
    cs->Alternate = TRY(NewPdfColorspaceFromPdfObject(alternate, depth + 1));
  if (PdfObject* range = stream->Get("Range")) {
    auto* array = core::GetArray(range);
    if (array == nullptr) return Error(errICCRange);
    // One min/max pair per component, so N = 3 needs exactly 6 numbers.
    if (array->Len() != static_cast<std::size_t>(2 * cs->N)) return Error(errICCRangeCount);
    cs->Range = TRY(core::GetAsFloat64Slice(array));
  } else {
    // Appends the pair 0, 1 for each component: N = 3 gives 0 1 0 1 0 1. This relies on Range
    // being empty at this point.
    for (int i = 0; i < cs->N; ++i) cs->Range.insert(cs->Range.end(), {0.0, 1.0});
  }
  // Metadata is normally written by reference; a reference to a stream is
  // accepted.
  if (PdfObject* metadata = stream->Get("Metadata")) {
    // A Metadata entry that is not a stream is an error, although no colour calculation reads it.
    cs->Metadata = core::GetStream(metadata);
    if (cs->Metadata == nullptr) return Error(errICCMetadata);
  }
  // Keeps the profile bytes after the stream filters are undone. A stream that cannot be decoded
  // makes the parse fail, even though the conversions do not need the bytes.
  cs->Data = TRY(core::DecodeStream(*stream));
  cs->profileStream = stream;
  return cs;
}

// Colours. Components are clamped into their ranges rather than refused.

Result<PdfColor> PdfColorspaceCalGray::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 1) return Error(errColorRangeCheck);
  return NewPdfColorCalGray(ClampComponent(values[0], 0, 1));
}
// Goes through ColorFromFloats so that operands from a content stream get the same clamping as
// plain numbers.
Result<PdfColor> PdfColorspaceCalGray::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  return ColorFromFloats(TRY(OperandsAsFloats(objects, 1)));
}
Result<PdfColor> PdfColorspaceCalGray::ColorToRGB(const PdfColor& color) const {
  // A colour's numbers mean something different in each family, so a colour made by another kind
  // of space is refused instead of being misread.
  if (color.Kind != PdfColorKind::CalGray) return Error(errColorTypeCheck);
  // A space made by NewPdfColorspaceCalGray has an empty WhitePoint until someone fills it;
  // without this check the indexing below would run past its end.
  if (WhitePoint.size() < 3) return Error(errWhitePointNotDefined);
  // Clamped again because a PdfColor need not have come through ColorFromFloats, and pow of a
  // negative base with a fractional exponent is NaN. With Gamma 2, a component of 0.5 becomes
  // 0.25, so the result is the white point scaled by a quarter.
  const double a = std::pow(ClampComponent(color.Val(), 0, 1), Gamma);
  return XYZToRGB(WhitePoint[0] * a, WhitePoint[1] * a, WhitePoint[2] * a);
}

Result<PdfColor> PdfColorspaceCalRGB::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 3) return Error(errColorRangeCheck);
  return NewPdfColorCalRGB(ClampComponent(values[0], 0, 1), ClampComponent(values[1], 0, 1),
                           ClampComponent(values[2], 0, 1));
}
Result<PdfColor> PdfColorspaceCalRGB::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  return ColorFromFloats(TRY(OperandsAsFloats(objects, 3)));
}
Result<PdfColor> PdfColorspaceCalRGB::ColorToRGB(const PdfColor& color) const {
  if (color.Kind != PdfColorKind::CalRGB) return Error(errColorTypeCheck);
  // Only Gamma and Matrix are indexed below, so theirs are the sizes that matter; the white point
  // takes no part in this conversion.
  if (Gamma.size() < 3 || Matrix.size() < 9) return Error(errColorTypeCheck);
  const double a = std::pow(ClampComponent(color.Values[0], 0, 1), Gamma[0]);
  const double b = std::pow(ClampComponent(color.Values[1], 0, 1), Gamma[1]);
  const double c = std::pow(ClampComponent(color.Values[2], 0, 1), Gamma[2]);
  const std::vector<double>& m = Matrix;
  // The matrix is stored by component, not by row: m[0..2] is the XYZ contribution of the first
  // component, m[3..5] of the second and m[6..8] of the third. The colour (1, 0, 0) therefore
  // gives XYZ = (m[0], m[1], m[2]).
  return XYZToRGB(m[0] * a + m[3] * b + m[6] * c, m[1] * a + m[4] * b + m[7] * c, m[2] * a + m[5] * b + m[8] * c);
}

Result<PdfColor> PdfColorspaceLab::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 3) return Error(errColorRangeCheck);
  // Range is a public field, so each pair is used only if it is there; otherwise -100 to 100
  // stands in, the same as the field's default.
  const double amin = Range.size() >= 2 ? Range[0] : -100, amax = Range.size() >= 2 ? Range[1] : 100;
  const double bmin = Range.size() >= 4 ? Range[2] : -100, bmax = Range.size() >= 4 ? Range[3] : 100;
  return NewPdfColorLab(ClampComponent(values[0], 0, 100), ClampComponent(values[1], amin, amax),
                        ClampComponent(values[2], bmin, bmax));
}
Result<PdfColor> PdfColorspaceLab::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  return ColorFromFloats(TRY(OperandsAsFloats(objects, 3)));
}
Result<PdfColor> PdfColorspaceLab::ColorToRGB(const PdfColor& color) const {
  if (color.Kind != PdfColorKind::Lab) return Error(errColorTypeCheck);
  if (WhitePoint.size() < 3) return Error(errWhitePointNotDefined);
  // Inverse of the CIE Lab companding curve: a cube for larger values and a straight line near
  // black. Both branches give 216/24389 at x = 6/29, so the curve has no jump where they meet.
  const auto g = [](double x) { return x >= 6.0 / 29 ? x * x * x : 108.0 / 841 * (x - 4.0 / 29); };
  // L* alone fixes the Y term, and a* and b* shift the X and Z terms away from it. For (100, 0, 0)
  // all three terms are 1, g(1) is 1 and the result is exactly the white point; for (0, 0, 0) they
  // are 4/29, where g is 0, giving black.
  const double m = (color.Values[0] + 16) / 116;
  const double l = m + color.Values[1] / 500;
  const double n = m - color.Values[2] / 200;
  return XYZToRGB(WhitePoint[0] * g(l), WhitePoint[1] * g(m), WhitePoint[2] * g(n));
}

// Picks the space that does the real work. An explicit Alternate wins over N, and the caller gets
// a borrowed pointer that it must not delete.
Result<const PdfColorspace*> PdfColorspaceICCBased::target() const {
  if (Alternate) return static_cast<const PdfColorspace*>(Alternate.get());
  switch (N) {
    case 1: return static_cast<const PdfColorspace*>(NewPdfColorspaceDeviceGray().get());
    case 3: return static_cast<const PdfColorspace*>(NewPdfColorspaceDeviceRGB().get());
    case 4: return static_cast<const PdfColorspace*>(NewPdfColorspaceDeviceCMYK().get());
    // The parser admits only 1, 3 and 4, so this is reached by a space built by hand, such as one
    // whose N is still 0.
    default: return Error(errICCMissingAlternative);
  }
}
// No component count or Range check happens here; the target space applies its own rules to the
// values.
Result<PdfColor> PdfColorspaceICCBased::ColorFromFloats(std::span<const double> values) const {
  return TRY(target())->ColorFromFloats(values);
}
Result<PdfColor> PdfColorspaceICCBased::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  return TRY(target())->ColorFromPdfObjects(objects);
}
// The colour must be one the target space made, which holds for colours from the two methods above
// because they return the target's colour unchanged.
Result<PdfColor> PdfColorspaceICCBased::ColorToRGB(const PdfColor& color) const {
  return TRY(target())->ColorToRGB(color);
}

}  // namespace paglex::model
