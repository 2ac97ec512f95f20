/*
 * Parses the Indexed, Separation, DeviceN and Pattern colour spaces, which are defined in terms of
 * another space, and converts their values through it. Each parser first builds that other space
 * by recursion, with depth raised by one. ColorFromFloats then maps the input, by table lookup for
 * Indexed and by tint function for Separation and DeviceN, and returns a colour that already
 * belongs to the other space. Their ColorToRGB therefore just forwards it. Pattern differs: its
 * colour carries a pattern name and, optionally, a colour of the underlying space.
 */
#include "paglex/model/colorspace_special.h"

#include <cmath>

#include "paglex/core/access.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/object.h"
#include "paglex/model/errors.h"

namespace paglex::model {

using common::Error;
using common::Result;
using core::PdfObject;

namespace {

inline const common::ErrorId errSpecialTypeError{"type error"};
inline const common::ErrorId errIndexedLength{"indexed CS: invalid array length"};
inline const common::ErrorId errIndexedName{"indexed CS: invalid name"};
inline const common::ErrorId errIndexedWrongName{"indexed CS: wrong name"};
inline const common::ErrorId errIndexedHival{"indexed CS: Invalid hival"};
inline const common::ErrorId errIndexedTable{"indexed CS: Invalid table format"};
inline const common::ErrorId errSeparationObject{"separation CS: Invalid object"};
inline const common::ErrorId errSeparationLength{"separation CS: Incorrect array length"};
inline const common::ErrorId errSeparationFamily{"separation CS: invalid family name"};
inline const common::ErrorId errSeparationWrongFamily{"separation CS: wrong family name"};
inline const common::ErrorId errSeparationColorant{"separation CS: Invalid colorant name"};
inline const common::ErrorId errDeviceNObject{"deviceN CS: Invalid object"};
inline const common::ErrorId errDeviceNLength{"deviceN CS: Incorrect array length"};
inline const common::ErrorId errDeviceNFamily{"deviceN CS: invalid family name"};
inline const common::ErrorId errDeviceNWrongFamily{"deviceN CS: wrong family name"};
inline const common::ErrorId errDeviceNNames{"deviceN CS: Invalid names array"};
inline const common::ErrorId errPatternName{"invalid name"};
inline const common::ErrorId errPatternArray{"invalid Pattern CS array"};
inline const common::ErrorId errPatternObject{"invalid Pattern CS object"};

// The family name, traced, checked against `family`.
common::Status checkFamily(PdfObject* first, std::string_view family, const common::ErrorId& notName,
                           const common::ErrorId& wrongName) {
  // Separate errors tell an element that is no name at all from a name of some other family.
  core::PdfObjectName* name = core::GetName(first);
  if (name == nullptr) return Error(notName);
  if (name->Text() != family) return Error(wrongName);
  return common::Ok();
}

}  // namespace

// The four functions here return bare spaces with no base, alternate or underlying space. The
// colour methods check for that, since only the parsers below fill those in.
std::shared_ptr<PdfColorspaceSpecialIndexed> NewPdfColorspaceSpecialIndexed() {
  return std::make_shared<PdfColorspaceSpecialIndexed>();
}
std::shared_ptr<PdfColorspaceSpecialSeparation> NewPdfColorspaceSpecialSeparation() {
  return std::make_shared<PdfColorspaceSpecialSeparation>();
}
std::shared_ptr<PdfColorspaceDeviceN> NewPdfColorspaceDeviceN() { return std::make_shared<PdfColorspaceDeviceN>(); }
std::shared_ptr<PdfColorspaceSpecialPattern> NewPdfColorspaceSpecialPattern() {
  return std::make_shared<PdfColorspaceSpecialPattern>();
}

// Indexed.

Result<std::shared_ptr<PdfColorspaceSpecialIndexed>> newPdfColorspaceSpecialIndexedFromPdfObject(PdfObject* object,
                                                                                                 int depth) {
  // The array is [/Indexed base hival lookup]. The base has to be parsed before the table, because
  // its component count decides how many bytes the table may hold.
  auto cs = NewPdfColorspaceSpecialIndexed();
  cs->container = core::As<core::PdfIndirectObject>(object);
  auto* array = core::As<core::PdfObjectArray>(core::TraceToDirectObject(object));
  if (array == nullptr) return Error(errSpecialTypeError);
  if (array->Len() != 4) return Error(errIndexedLength);
  TRY(checkFamily(array->Get(0), "Indexed", errIndexedName, errIndexedWrongName));

  // Looks at the name first, so that a forbidden base is refused before any recursion into it.
  const std::string baseName = DetermineColorspaceNameFromPdfObject(array->Get(1));
  if (baseName == "Indexed" || baseName == "Pattern") return Error(errModelRangeCheck);
  cs->Base = TRY(NewPdfColorspaceFromPdfObject(array->Get(1), depth + 1));
  // Checks the space actually built as well, so the rule that a base is neither Indexed nor
  // Pattern does not rest on the name alone.
  if (!cs->Base || dynamic_cast<PdfColorspaceSpecialIndexed*>(cs->Base.get()) != nullptr ||
      dynamic_cast<PdfColorspaceSpecialPattern*>(cs->Base.get()) != nullptr)
    return Error(errModelRangeCheck);

  const std::int64_t hival = TRY(core::GetNumberAsInt64(core::TraceToDirectObject(array->Get(2))));
  // hival is the highest index, not the number of entries, so 0 is valid and means one entry.
  // Testing the 64-bit value first keeps the cast to int from losing anything.
  if (hival < 0 || hival > 255) return Error(errIndexedHival);
  cs->HiVal = static_cast<int>(hival);

  // The entry is kept as stored, possibly a reference, while the traced object is used only to
  // read the bytes.
  cs->Lookup = array->Get(3);
  PdfObject* lookup = core::TraceToDirectObject(cs->Lookup);
  std::string table;
  if (auto* str = core::As<core::PdfObjectString>(lookup)) table = str->Bytes();
  else if (auto* stream = core::As<core::PdfObjectStream>(lookup)) table = TRY(core::DecodeStream(*stream));
  else return Error(errIndexedTable);

  // One byte per component and entry: a three-component base with hival 1 needs 3 * 2 = 6 bytes.
  const std::size_t want = static_cast<std::size_t>(cs->Base->GetNumComponents()) * static_cast<std::size_t>(hival + 1);
  // Surplus bytes are cut because ColorFromFloats counts entries by table size, and would
  // otherwise accept indexes above hival. A shorter table is kept as it is, with fewer usable
  // entries.
  if (table.size() > want) table.resize(want);
  cs->colorLookup = std::move(table);
  return cs;
}

// Turns an index into a colour of the base space by reading one table entry.
Result<PdfColor> PdfColorspaceSpecialIndexed::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 1) return Error(errColorRangeCheck);
  if (!Base) return Error(errIndexedBaseUndefined);
  const std::size_t n = static_cast<std::size_t>(Base->GetNumComponents());
  // Integer division ignores an incomplete last entry: 7 bytes with three components give 2
  // entries. The test for n keeps it from dividing by zero.
  const std::size_t entries = n == 0 ? 0 : colorLookup.size() / n;
  // Also protects the code below, where entries - 1 would wrap round if entries were 0.
  if (entries == 0) return Error(errIndexedOutsideRange);
  // The index is truncated and clamped into the entries the table holds.
  const double v = std::isnan(values[0]) ? 0 : std::trunc(values[0]);
  std::size_t index = 0;
  // The comparison is made in double before the cast, since converting a double too large for
  // size_t is undefined. With 4 entries, 5.7 truncates to 5 and becomes 3; negative values and NaN
  // give 0.
  if (v > 0) index = v >= static_cast<double>(entries - 1) ? entries - 1 : static_cast<std::size_t>(v);
  std::vector<double> components(n);
  // Entry `index` starts at byte index * n, so index 1 with three components reads bytes 3 to 5.
  // The cast to unsigned char matters where char is signed: byte 255 must give 1.0, not a negative
  // number.
  for (std::size_t i = 0; i < n; ++i)
    components[i] = static_cast<unsigned char>(colorLookup[index * n + i]) / 255.0;
  return Base->ColorFromFloats(components);
}

Result<PdfColor> PdfColorspaceSpecialIndexed::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  if (objects.size() != 1) return Error(errColorRangeCheck);
  return ColorFromFloats(TRY(core::GetNumbersAsFloat(objects)));
}

// `color` is not an index: ColorFromFloats has already looked it up, so it is a colour of the base
// space.
Result<PdfColor> PdfColorspaceSpecialIndexed::ColorToRGB(const PdfColor& color) const {
  if (!Base) return Error(errIndexedBaseUndefined);
  return Base->ColorToRGB(color);
}

// Separation.

Result<std::shared_ptr<PdfColorspaceSpecialSeparation>> newPdfColorspaceSpecialSeparationFromObject(
    PdfObject* object, int depth) {
  // The array is [/Separation name alternate tint]. All four elements are required, and the space
  // is returned only when each has been accepted.
  auto cs = NewPdfColorspaceSpecialSeparation();
  cs->container = core::As<core::PdfIndirectObject>(object);
  auto* array = core::As<core::PdfObjectArray>(core::TraceToDirectObject(object));
  if (array == nullptr) return Error(errSeparationObject);
  if (array->Len() != 4) return Error(errSeparationLength);
  TRY(checkFamily(array->Get(0), "Separation", errSeparationFamily, errSeparationWrongFamily));
  cs->ColorantName = core::GetName(array->Get(1));
  if (cs->ColorantName == nullptr) return Error(errSeparationColorant);
  cs->AlternateSpace = TRY(NewPdfColorspaceFromPdfObject(array->Get(2), depth + 1));
  if (!cs->AlternateSpace) return Error(errModelTypeCheck);
  // The function is parsed here but its output count is not compared with the alternate space; a
  // mismatch shows up when a colour is made.
  cs->TintTransform = TRY(newPdfFunctionFromObject(array->Get(3), depth + 1));
  return cs;
}

Result<PdfColor> PdfColorspaceSpecialSeparation::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != 1) return Error(errColorRangeCheck);
  if (!AlternateSpace || !TintTransform) return Error(errSeparationAlternateUndefined);
  // The function takes the one tint value and writes the alternate space's components into
  // outputs_. That buffer belongs to the space and is reused even though this method is const, so
  // its contents last only until the next call.
  TRY(TintTransform->Evaluate(values, outputs_));
  return AlternateSpace->ColorFromFloats(outputs_);
}

Result<PdfColor> PdfColorspaceSpecialSeparation::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  if (objects.size() != 1) return Error(errColorRangeCheck);
  return ColorFromFloats(TRY(core::GetNumbersAsFloat(objects)));
}

// The tint function is not needed here, because the colour was already converted to the alternate
// space when it was made.
Result<PdfColor> PdfColorspaceSpecialSeparation::ColorToRGB(const PdfColor& color) const {
  if (!AlternateSpace) return Error(errSeparationAlternateUndefined);
  return AlternateSpace->ColorToRGB(color);
}

// DeviceN.

Result<std::unique_ptr<PdfColorspaceDeviceNAttributes>> newPdfColorspaceDeviceNAttributesFromObject(
    PdfObject* object) {
  auto attributes = std::make_unique<PdfColorspaceDeviceNAttributes>();
  // If resolving still leaves an indirect object, it is remembered as the container and its
  // content is used; otherwise the object itself has to be the dictionary.
  object = core::ResolveReference(object);
  core::PdfObjectDictionary* dict = nullptr;
  if (auto* ind = core::As<core::PdfIndirectObject>(object)) {
    attributes->container = ind;
    dict = core::As<core::PdfObjectDictionary>(ind->Content());
  } else {
    dict = core::As<core::PdfObjectDictionary>(object);
  }
  if (dict == nullptr) return Error(errSpecialTypeError);
  // Subtype may be absent, which leaves the field as it was, but a present one has to be a name.
  if (PdfObject* subtype = dict->Get("Subtype")) {
    attributes->Subtype = core::GetName(subtype);
    if (attributes->Subtype == nullptr) return Error(errSpecialTypeError);
  }
  // These three are stored just as the dictionary returns them, with no type check, so whoever
  // reads them has to check for a missing entry and for the type.
  attributes->Colorants = dict->Get("Colorants");
  attributes->Process = dict->Get("Process");
  attributes->MixingHints = dict->Get("MixingHints");
  return attributes;
}

Result<std::shared_ptr<PdfColorspaceDeviceN>> newPdfColorspaceDeviceNFromObject(PdfObject* object, int depth) {
  auto cs = NewPdfColorspaceDeviceN();
  cs->container = core::As<core::PdfIndirectObject>(object);
  auto* array = core::As<core::PdfObjectArray>(core::TraceToDirectObject(object));
  if (array == nullptr) return Error(errDeviceNObject);
  // The fifth element, the attributes dictionary, is optional.
  if (array->Len() != 4 && array->Len() != 5) return Error(errDeviceNLength);
  TRY(checkFamily(array->Get(0), "DeviceN", errDeviceNFamily, errDeviceNWrongFamily));
  // The length of this array is the number of components, so it must be set before
  // GetNumComponents gives a useful answer. The names themselves are not checked here.
  cs->ColorantNames = core::GetArray(array->Get(1));
  if (cs->ColorantNames == nullptr) return Error(errDeviceNNames);
  cs->AlternateSpace = TRY(NewPdfColorspaceFromPdfObject(array->Get(2), depth + 1));
  if (!cs->AlternateSpace) return Error(errModelTypeCheck);
  cs->TintTransform = TRY(newPdfFunctionFromObject(array->Get(3), depth + 1));
  // Attributes are only parsed when the fifth element exists, and a bad one fails the whole space.
  if (array->Len() == 5) cs->Attributes = TRY(newPdfColorspaceDeviceNAttributesFromObject(array->Get(4)));
  return cs;
}

// The count follows the names array, so two colorants mean two components. It is 0 for a space
// that has no names yet.
int PdfColorspaceDeviceN::GetNumComponents() const {
  return ColorantNames != nullptr ? static_cast<int>(ColorantNames->Len()) : 0;
}

Result<PdfColor> PdfColorspaceDeviceN::ColorFromFloats(std::span<const double> values) const {
  if (values.size() != static_cast<std::size_t>(GetNumComponents())) return Error(errColorRangeCheck);
  if (!AlternateSpace || !TintTransform) return Error(errDeviceNAlternateUndefined);
  // Same path as Separation but with one input per colorant; outputs_ is again overwritten by each
  // call.
  TRY(TintTransform->Evaluate(values, outputs_));
  return AlternateSpace->ColorFromFloats(outputs_);
}

Result<PdfColor> PdfColorspaceDeviceN::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  // Checked before conversion, so a wrong operand count is reported as a range error whatever the
  // operands are.
  if (objects.size() != static_cast<std::size_t>(GetNumComponents())) return Error(errColorRangeCheck);
  return ColorFromFloats(TRY(core::GetNumbersAsFloat(objects)));
}

Result<PdfColor> PdfColorspaceDeviceN::ColorToRGB(const PdfColor& color) const {
  if (!AlternateSpace) return Error(errDeviceNAlternateUndefined);
  return AlternateSpace->ColorToRGB(color);
}

// Pattern.

Result<std::shared_ptr<PdfColorspaceSpecialPattern>> newPdfColorspaceSpecialPatternFromObject(PdfObject* object,
                                                                                              int depth) {
  auto cs = NewPdfColorspaceSpecialPattern();
  cs->container = core::As<core::PdfIndirectObject>(object);
  PdfObject* direct = core::TraceToDirectObject(object);
  // A bare /Pattern name is complete in itself; UnderlyingCS stays null, so patterns in this space
  // cannot carry colour components.
  if (auto* name = core::As<core::PdfObjectName>(direct)) {
    if (name->Text() != "Pattern") return Error(errPatternName);
    return cs;
  }
  auto* array = core::As<core::PdfObjectArray>(direct);
  if (array == nullptr) return Error(errPatternObject);
  if (array->Len() != 1 && array->Len() != 2) return Error(errPatternArray);
  if (auto* first = core::GetName(array->Get(0)); first != nullptr && first->Text() != "Pattern")
    return Error(errPatternName);
  // The two-element form [/Pattern space] names the space for the components that go with a
  // pattern. It is traced first, so the nested parser receives the direct object.
  if (array->Len() == 2)
    cs->UnderlyingCS = TRY(NewPdfColorspaceFromPdfObject(core::TraceToDirectObject(array->Get(1)), depth + 1));
  return cs;
}

// Numbers alone cannot name a pattern, so the values go to the underlying space and the result is
// a colour of that space.
Result<PdfColor> PdfColorspaceSpecialPattern::ColorFromFloats(std::span<const double> values) const {
  if (!UnderlyingCS) return Error(errPatternUnderlyingNotSpecified);
  return UnderlyingCS->ColorFromFloats(values);
}

Result<PdfColor> PdfColorspaceSpecialPattern::ColorFromPdfObjects(std::span<PdfObject* const> objects) const {
  // Has to come before objects.back(), which is undefined on an empty span.
  if (objects.empty()) return Error(errPatternInvalidParameters);
  // The pattern name is the last operand. In 0.2 0.4 0.6 /P1 the name is P1, and the three numbers
  // before it go to the underlying space.
  auto* name = core::As<core::PdfObjectName>(objects.back());
  if (name == nullptr) return Error(errModelTypeCheck);
  PdfColor color;
  color.Kind = PdfColorKind::Pattern;
  color.PatternName = std::string(name->Text());
  // A name on its own leaves color.Color null, which ColorToRGB takes to mean that there is
  // nothing to convert.
  if (objects.size() > 1) {
    if (!UnderlyingCS) return Error(errPatternUnderlyingNotDefined);
    color.Color = std::make_shared<const PdfColor>(TRY(UnderlyingCS->ColorFromPdfObjects(objects.first(objects.size() - 1))));
  }
  return color;
}

Result<PdfColor> PdfColorspaceSpecialPattern::ColorToRGB(const PdfColor& color) const {
  if (color.Kind != PdfColorKind::Pattern) return Error(errModelTypeCheck);
  // With no component colour the pattern colour is returned unchanged, so a successful result here
  // can still be of kind Pattern; callers must allow for that.
  if (!color.Color) return color;
  if (!UnderlyingCS) return Error(errPatternUnderlyingNotDefined);
  // Converts only the component colour; the pattern name is not part of the result.
  return UnderlyingCS->ColorToRGB(*color.Color);
}

}  // namespace paglex::model
