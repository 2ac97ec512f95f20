// PDF functions (sampled, exponential, stitching, PostScript calculator):
// readers and evaluation, as tint transforms use them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/result.h"
#include "paglex/ps/executor.h"

namespace paglex::core {
class PdfObject;
class PdfObjectDictionary;
class PdfObjectStream;
class PdfIndirectObject;
class PdfArena;
}  // namespace paglex::core

namespace paglex::model {

inline const common::ErrorId errFunctionInvalidParameter{"invalid parameter or missing"};
inline const common::ErrorId errFunctionInvalidType{"invalid function type"};
inline const common::ErrorId errFunctionTypeError{"type error"};
inline const common::ErrorId errFunctionRequiredAttribute{"required attribute missing or invalid"};
inline const common::ErrorId errFunctionInvalidDomain{"invalid domain range"};
inline const common::ErrorId errFunctionInvalidRange{"invalid range"};
inline const common::ErrorId errFunctionRangeCheck{"range check"};
inline const common::ErrorId errFunctionTypeCheck{"type check error"};
inline const common::ErrorId errFunctionNestingTooDeep{"function nesting too deep"};
inline const common::ErrorId errColorspaceNestingTooDeep{"colorspace nesting too deep"};

// Functions and colour spaces read each other (tint transforms, stitching
// parts, alternate and base spaces); one depth bounds both.
inline constexpr int kMaxModelNesting = 16;

// Counts the functions and colour spaces read under one top-level read
// (depth 0), against common::limits::kMaxPdfFunctionParts.
class ModelReadBudget {
 public:
  // False once the budget of the current top-level read is spent; a call at
  // depth 0 starts a new budget.
  static bool Take(int depth);
};

class PdfFunction {
 public:
  virtual ~PdfFunction() = default;
  // Replaces `outputs` with the function's values at `inputs`; allocates
  // nothing once `outputs` has room.
  virtual common::Status Evaluate(std::span<const double> inputs, std::vector<double>& outputs) = 0;
  // The function as a PDF object: types 0 and 4 a stream (their container,
  // made when missing), types 2 and 3 a dictionary, inside their container
  // when they have one. New objects come from `arena`.
  virtual core::PdfObject* ToPdfObject(core::PdfArena& arena) = 0;
};
using PdfFunctionPtr = std::unique_ptr<PdfFunction>;

// Sampled. The samples are read from `rawData` on demand.
class PdfFunctionType0 final : public PdfFunction {
 public:
  std::vector<double> Domain, Range;
  int NumInputs = 0, NumOutputs = 0;
  std::vector<int> Size;
  int BitsPerSample = 0;
  int Order = 1;
  std::vector<double> Encode, Decode;
  std::string rawData;
  core::PdfObjectStream* container = nullptr;

  common::Status Evaluate(std::span<const double> inputs, std::vector<double>& outputs) override;
  core::PdfObject* ToPdfObject(core::PdfArena& arena) override;
};

// Exponential.
class PdfFunctionType2 final : public PdfFunction {
 public:
  std::vector<double> Domain, Range, C0, C1;
  double N = 0;
  core::PdfIndirectObject* container = nullptr;

  common::Status Evaluate(std::span<const double> inputs, std::vector<double>& outputs) override;
  core::PdfObject* ToPdfObject(core::PdfArena& arena) override;
};

// Stitching.
class PdfFunctionType3 final : public PdfFunction {
 public:
  std::vector<double> Domain, Range;
  std::vector<PdfFunctionPtr> Functions;
  std::vector<double> Bounds, Encode;
  core::PdfIndirectObject* container = nullptr;

  common::Status Evaluate(std::span<const double> inputs, std::vector<double>& outputs) override;
  core::PdfObject* ToPdfObject(core::PdfArena& arena) override;
};

// PostScript calculator.
class PdfFunctionType4 final : public PdfFunction {
 public:
  std::vector<double> Domain, Range;
  ps::PSProgramRef Program;
  std::optional<ps::PSExecutor> executor;  // made on first evaluation
  std::string programData;
  core::PdfObjectStream* container = nullptr;

  common::Status Evaluate(std::span<const double> inputs, std::vector<double>& outputs) override;
  core::PdfObject* ToPdfObject(core::PdfArena& arena) override;

 private:
  std::vector<ps::PSObject> inputObjects_;
};

// `depth` counts the functions and colour spaces being read around this one.
common::Result<PdfFunctionPtr> newPdfFunctionFromObject(core::PdfObject* object, int depth = 0);
common::Result<std::unique_ptr<PdfFunctionType0>> newPdfFunctionType0FromStream(core::PdfObjectStream* stream);
common::Result<std::unique_ptr<PdfFunctionType2>> newPdfFunctionType2FromPdfObject(core::PdfObject* object);
common::Result<std::unique_ptr<PdfFunctionType3>> newPdfFunctionType3FromObject(core::PdfObject* object, int depth = 0);
common::Result<std::unique_ptr<PdfFunctionType4>> newPdfFunctionType4FromStream(core::PdfObjectStream* stream);

}  // namespace paglex::model
