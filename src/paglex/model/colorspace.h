// Colour spaces: the interface every kind implements, the colour values, the
// factory that builds a space from a PDF object and the three device spaces.
#pragma once

#include <array>
#include <unordered_map>
#include <utility>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/result.h"

namespace paglex::core {
class PdfArena;
class PdfObject;
}  // namespace paglex::core

namespace paglex::model {

inline const common::ErrorId errColorRangeCheck{"range check"};
inline const common::ErrorId errColorTypeCheck{"type check error"};

enum class PdfColorKind { DeviceGray, DeviceRGB, DeviceCMYK, CalGray, CalRGB, Lab, Pattern };

// A colour value of any kind: up to four components, or, for a pattern, the
// pattern's name and an optional colour of the underlying space.
struct PdfColor {
  PdfColorKind Kind = PdfColorKind::DeviceGray;
  std::array<double, 4> Values{};
  std::shared_ptr<const PdfColor> Color;  // pattern only; none for a coloured pattern
  std::string PatternName;                // pattern only

  // 1, 3 or 4; 0 for a pattern.
  int GetNumComponents() const;
  double Val() const { return Values[0]; }  // gray, CalGray
  double R() const { return Values[0]; }
  double G() const { return Values[1]; }
  double B() const { return Values[2]; }
  double C() const { return Values[0]; }
  double M() const { return Values[1]; }
  double Y() const { return Values[2]; }
  double K() const { return Values[3]; }
  double L() const { return Values[0]; }  // Lab
  double A() const { return Values[Kind == PdfColorKind::Lab ? 1 : 0]; }  // Lab a*, CalRGB A
};

PdfColor NewPdfColorDeviceGray(double gray);
PdfColor NewPdfColorDeviceRGB(double r, double g, double b);
PdfColor NewPdfColorDeviceCMYK(double c, double m, double y, double k);
PdfColor NewPdfColorCalGray(double value);
PdfColor NewPdfColorCalRGB(double a, double b, double c);
PdfColor NewPdfColorLab(double l, double a, double b);

class PdfColorspace {
 public:
  virtual ~PdfColorspace() = default;
  virtual common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const = 0;
  virtual common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const = 0;
  virtual common::Result<PdfColor> ColorToRGB(const PdfColor& color) const = 0;
  // No caller needs a decode array; every kind returns none.
  virtual std::vector<double> DecodeArray() const { return {}; }
  virtual int GetNumComponents() const = 0;
  virtual std::string String() const = 0;
  // The space as a PDF object (a name, or an array that goes into the
  // space's container when it has one); new objects come from `arena`.
  virtual core::PdfObject* ToPdfObject(core::PdfArena& arena) const = 0;
};
using PdfColorspacePtr = std::shared_ptr<PdfColorspace>;

class PdfColorspaceDeviceGray final : public PdfColorspace {
 public:
  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 1; }
  std::string String() const override { return "DeviceGray"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

class PdfColorspaceDeviceRGB final : public PdfColorspace {
 public:
  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 3; }
  std::string String() const override { return "DeviceRGB"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

class PdfColorspaceDeviceCMYK final : public PdfColorspace {
 public:
  common::Result<PdfColor> ColorFromFloats(std::span<const double> values) const override;
  common::Result<PdfColor> ColorFromPdfObjects(std::span<core::PdfObject* const> objects) const override;
  common::Result<PdfColor> ColorToRGB(const PdfColor& color) const override;
  int GetNumComponents() const override { return 4; }
  std::string String() const override { return "DeviceCMYK"; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;
};

// The shared instances of the device spaces.
PdfColorspacePtr NewPdfColorspaceDeviceGray();
PdfColorspacePtr NewPdfColorspaceDeviceRGB();
PdfColorspacePtr NewPdfColorspaceDeviceCMYK();

// No object gives no space and no error. `depth` counts the colour spaces
// and functions being read around this one.
common::Result<PdfColorspacePtr> NewPdfColorspaceFromPdfObject(core::PdfObject* object, int depth = 0);
// The family name, looking one level into an indirect object and following
// no reference; empty when there is none.
std::string DetermineColorspaceNameFromPdfObject(core::PdfObject* object);

// Helpers the colour-space kinds share.
namespace colorspace_detail {
// NaN gives 0, then the value is clamped into [lo, hi].
double ClampComponent(double v, double lo, double hi);
// Exactly `count` operands, else "range check"; each a direct number.
common::Result<std::vector<double>> OperandsAsFloats(std::span<core::PdfObject* const> objects, std::size_t count);
// XYZ to linear RGB through the fixed matrix, each component clamped into [0, 1].
PdfColor XYZToRGB(double x, double y, double z);
}  // namespace colorspace_detail

}  // namespace paglex::model

namespace paglex::model {

inline const common::ErrorId errCSAttributeType{"CS attribute type error"};

// A resource set's ColorSpace dictionary, parsed.
struct PdfPageResourcesColorspaces {
  std::vector<std::string> Names;  // key order; only entries that were built
  std::unordered_map<std::string, PdfColorspacePtr> Colorspaces;
  core::PdfObject* container = nullptr;  // the indirect object that held the dictionary

  PdfColorspacePtr Get(std::string_view name) const;
  // A new dictionary of each name's space, in Names order; in the container
  // (which it returns) when there is one.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const;
};

// Each entry is built on its own: an entry that fails is left out (and
// logged to the debug sink). "CS attribute type error" for a non-dictionary.
common::Result<std::shared_ptr<PdfPageResourcesColorspaces>> newPdfPageResourcesColorspacesFromPdfObject(
    core::PdfObject* object);

}  // namespace paglex::model
