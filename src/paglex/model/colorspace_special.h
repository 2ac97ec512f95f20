// Special colour spaces: Indexed (a lookup table over a base space),
// Separation and DeviceN (a tint transform into an alternate space) and
// Pattern (an optional underlying space for uncoloured patterns).
#pragma once

#include <string>

#include "paglex/model/colorspace.h"
#include "paglex/model/function.h"

namespace paglex::core {
// Forward declarations suffice, as this header holds these types by pointer alone.
class PdfIndirectObject;
class PdfObjectArray;
class PdfObjectName;
}  // namespace paglex::core

namespace paglex::model {

// Being inline, each error is one object with one address across all translation units. Comparison
// by identity depends on that; a separate copy per source file would not match.
inline const common::ErrorId errIndexedOutsideRange{"outside range"};
inline const common::ErrorId errIndexedBaseUndefined{"indexed base colorspace undefined"};
inline const common::ErrorId errSeparationAlternateUndefined{"alternate colorspace undefined"};
inline const common::ErrorId errDeviceNAlternateUndefined{"DeviceN alternate space undefined"};
inline const common::ErrorId errPatternInvalidParameters{"invalid number of parameters"};
inline const common::ErrorId errPatternUnderlyingNotDefined{"underlying CS not defined"};
inline const common::ErrorId errPatternUnderlyingNotSpecified{"underlying CS not specified"};

// A colour here is a single index into a table of Base colours. In the written array the order is
// the family name, Base, HiVal and Lookup.
class PdfColorspaceSpecialIndexed final : public PdfColorspace {
 public:
  PdfColorspacePtr Base;
  // The highest index and not the number of entries: 255 stands for a table of 256 colours.
  int HiVal = 255;
  // The table as a PDF object. ToPdfObject writes this one and does not consult colorLookup, so a
  // change made to colorLookup alone does not reach the output.
  core::PdfObject* Lookup = nullptr;
  std::string colorLookup;
  // When set, ToPdfObject replaces the content of this object and returns it, so references to the
  // space keep their target.
  core::PdfIndirectObject* container = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 1; }
  std::string String() const override { return "Indexed"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

// A colour here is one tint. TintTransform turns it into the components of AlternateSpace, so with
// a DeviceCMYK alternate the function takes one input and gives four outputs.
class PdfColorspaceSpecialSeparation final : public PdfColorspace {
 public:
  core::PdfObjectName* ColorantName = nullptr;
  PdfColorspacePtr AlternateSpace;
  PdfFunctionPtr TintTransform;
  core::PdfIndirectObject* container = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 1; }
  std::string String() const override { return "Separation"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

 private:
  // Mutable so that const methods can refill it without a new allocation per colour. No lock goes
  // with it, so one object should not convert colours on two threads at once.
  mutable std::vector<double> outputs_;  // the tint transform's, reused
};

// The optional fifth element of a DeviceN array. Fields left null are omitted from the dictionary,
// whereas a missing element of the array itself is written as null to hold its place.
struct PdfColorspaceDeviceNAttributes {
  core::PdfObjectName* Subtype = nullptr;
  core::PdfObject* Colorants = nullptr;
  core::PdfObject* Process = nullptr;
  core::PdfObject* MixingHints = nullptr;
  core::PdfIndirectObject* container = nullptr;

  // Subtype, Colorants, Process and MixingHints when set, in the container
  // when there is one.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const;
};

// The many-colorant form of Separation: one tint per name in ColorantNames, so two names mean
// colours of two components, all passed to TintTransform together.
class PdfColorspaceDeviceN final : public PdfColorspace {
 public:
  core::PdfObjectArray* ColorantNames = nullptr;
  PdfColorspacePtr AlternateSpace;
  PdfFunctionPtr TintTransform;
  // Null means that the array ends after the tint transform. The unique_ptr also makes the class
  // impossible to copy.
  std::unique_ptr<PdfColorspaceDeviceNAttributes> Attributes;
  core::PdfIndirectObject* container = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  // Depends on the instance, unlike the fixed 1 of Indexed and Separation.
  int GetNumComponents() const override;
  std::string String() const override { return "DeviceN"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

 private:
  mutable std::vector<double> outputs_;
};

class PdfColorspaceSpecialPattern final : public PdfColorspace {
 public:
  // Null for patterns that bring their own colours. The writer picks its form by this field: a
  // bare name when null, otherwise a two-element array.
  PdfColorspacePtr UnderlyingCS;
  core::PdfIndirectObject* container = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  // 0 without an underlying space, so that any operand count fails.
  int GetNumComponents() const override { return UnderlyingCS ? UnderlyingCS->GetNumComponents() : 0; }
  std::string String() const override { return "Pattern"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

std::shared_ptr<PdfColorspaceSpecialIndexed> NewPdfColorspaceSpecialIndexed();
std::shared_ptr<PdfColorspaceSpecialSeparation> NewPdfColorspaceSpecialSeparation();
std::shared_ptr<PdfColorspaceDeviceN> NewPdfColorspaceDeviceN();
std::shared_ptr<PdfColorspaceSpecialPattern> NewPdfColorspaceSpecialPattern();

// The base is a colour space in its own right, so reading one space can lead to reading another;
// depth is 0 for the outermost call.
common::Result<std::shared_ptr<PdfColorspaceSpecialIndexed>> newPdfColorspaceSpecialIndexedFromPdfObject(
    core::PdfObject* object, int depth = 0);
common::Result<std::shared_ptr<PdfColorspaceSpecialSeparation>> newPdfColorspaceSpecialSeparationFromObject(
    core::PdfObject* object, int depth = 0);
common::Result<std::shared_ptr<PdfColorspaceDeviceN>> newPdfColorspaceDeviceNFromObject(core::PdfObject* object,
                                                                                         int depth = 0);
// Takes no depth, since the record keeps its parts as plain PDF objects and reads no nested colour
// space.
common::Result<std::unique_ptr<PdfColorspaceDeviceNAttributes>> newPdfColorspaceDeviceNAttributesFromObject(
    core::PdfObject* object);
common::Result<std::shared_ptr<PdfColorspaceSpecialPattern>> newPdfColorspaceSpecialPatternFromObject(
    core::PdfObject* object, int depth = 0);

}  // namespace paglex::model
