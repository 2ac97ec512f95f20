// CIE-based colour spaces: CalGray, CalRGB, Lab and ICCBased (whose profile is
// kept but never applied: its colours are those of its alternate space).
#pragma once

#include <string>
#include <vector>

#include "paglex/model/colorspace.h"

namespace paglex::core {
class PdfIndirectObject;
class PdfObjectStream;
}  // namespace paglex::core

namespace paglex::model {

inline const common::ErrorId errWhitePointNotDefined{"white point not defined"};
inline const common::ErrorId errICCMissingAlternative{"ICC Based colorspace missing alternative"};

// Single-component space: ColorToRGB raises the component to Gamma and scales the white point by
// the result.
class PdfColorspaceCalGray final : public PdfColorspace {
 public:
  // X, Y, Z of the white point. Empty until filled, and ColorToRGB fails while it has fewer than
  // three entries.
  std::vector<double> WhitePoint;
  // Read from the dictionary and kept, but not used by ColorToRGB.
  std::vector<double> BlackPoint{0, 0, 0};
  double Gamma = 1;
  // The indirect object the array was wrapped in, or null if it was given directly. It is a raw
  // pointer that this class does not free.
  core::PdfIndirectObject* container = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 1; }
  std::string String() const override { return "CalGray"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

// Three-component space: each component gets its own Gamma exponent, then Matrix turns the three
// into XYZ.
class PdfColorspaceCalRGB final : public PdfColorspace {
 public:
  std::vector<double> WhitePoint;
  std::vector<double> BlackPoint{0, 0, 0};
  std::vector<double> Gamma{1, 1, 1};
  // Three XYZ triples, one per component. The identity default passes the gamma-adjusted
  // components straight through as X, Y and Z.
  std::vector<double> Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  core::PdfIndirectObject* container = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 3; }
  std::string String() const override { return "CalRGB"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

// Components are L*, a* and b*, in that order; ColorToRGB needs a white point to scale them.
class PdfColorspaceLab final : public PdfColorspace {
 public:
  std::vector<double> WhitePoint;
  std::vector<double> BlackPoint{0, 0, 0};
  // Order is a* min, a* max, b* min, b* max. ColorFromFloats clamps to these limits.
  std::vector<double> Range{-100, 100, -100, 100};
  core::PdfIndirectObject* container = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 3; }
  std::string String() const override { return "Lab"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

// Wraps a space that does the colour work: Alternate if set, otherwise the device space with N
// components.
class PdfColorspaceICCBased final : public PdfColorspace {
 public:
  // Component count: 1, 3 or 4 after parsing. The initial 0 matches no device space, so colour
  // calls then fail unless Alternate is set.
  int N = 0;
  PdfColorspacePtr Alternate;
  // N min/max pairs, filled with 0 and 1 when the stream gives none. The colour methods do not
  // consult it.
  std::vector<double> Range;
  core::PdfObjectStream* Metadata = nullptr;
  // Decoded profile bytes; the stream they came from is profileStream.
  std::string Data;
  core::PdfIndirectObject* container = nullptr;
  core::PdfObjectStream* profileStream = nullptr;

  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return N; }
  std::string String() const override { return "ICCBased"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

 private:
  common::Result<const PdfColorspace*> target() const;
};

// Spaces for the bare names: no white point.
std::shared_ptr<PdfColorspaceCalGray> NewPdfColorspaceCalGray();
std::shared_ptr<PdfColorspaceCalRGB> NewPdfColorspaceCalRGB();
std::shared_ptr<PdfColorspaceLab> NewPdfColorspaceLab();

common::Result<std::shared_ptr<PdfColorspaceCalGray>> newPdfColorspaceCalGrayFromPdfObject(core::PdfObject* object);
common::Result<std::shared_ptr<PdfColorspaceCalRGB>> newPdfColorspaceCalRGBFromObject(core::PdfObject* object);
common::Result<std::shared_ptr<PdfColorspaceLab>> newPdfColorspaceLabFromObject(core::PdfObject* object);
// `depth` is the nesting level of this space. Outside callers can leave it at 0; Alternate is
// parsed one level deeper.
common::Result<std::shared_ptr<PdfColorspaceICCBased>> newPdfColorspaceICCBasedFromObject(core::PdfObject* object,
                                                                                           int depth = 0);

}  // namespace paglex::model
