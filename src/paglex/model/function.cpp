/*
 * Turns PDF function objects into evaluable C++ objects and computes their values. The generic
 * reader picks the type from FunctionType and whether the object is a stream or a dictionary;
 * stitching calls it again for its parts, one level deeper. Readers check structure and fill
 * public fields. Evaluation works from those fields, so it tests again the sizes it indexes by.
 * Each evaluator clears the caller's vector first, and failures travel up as Status or Result
 * through TRY. The container pointers set here let the writers put a function back where it came
 * from.
 */
#include "paglex/model/function.h"

#include <cmath>

#include "common/limits.h"

#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/object.h"
#include "paglex/internal/imageutil/interpolate.h"
#include "paglex/internal/sampling/resample.h"
#include "paglex/ps/parser.h"

namespace paglex::model {

using common::Error;
using common::Result;
using common::Status;
using core::PdfObject;
using internal::imageutil::LinearInterpolate;

namespace {

// NaN passes through, since both comparisons are false for it, so callers that go on to index or
// cast must replace it themselves.
double clip(double v, double lo, double hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// Reads an optional array entry (traced) as reals; absent or not an array
// leaves `out` empty and gives false.
Result<bool> optionalFloats(core::PdfObjectDictionary* dict, const char* key, std::vector<double>& out) {
  core::PdfObjectArray* arr = core::GetArray(dict->Get(key));
  if (arr == nullptr) return false;
  // A failed conversion is returned as an error, so there are three outcomes: an error, false for
  // no array, and true. Callers that ignore the bool still pass the error on.
  out = TRY(core::ToFloat64Array(arr));
  return true;
}

// Domain: a required array of an even length.
Status readDomain(core::PdfObjectDictionary* dict, std::vector<double>& domain) {
  if (!TRY(optionalFloats(dict, "Domain", domain))) return Error(errFunctionRequiredAttribute);
  // An empty array passes this test; readers or evaluators that need at least one pair check for
  // it themselves.
  if (domain.size() % 2 != 0) return Error(errFunctionInvalidDomain);
  return common::Ok();
}

// Range: optional; when an array, of an even length.
Status readOptionalRange(core::PdfObjectDictionary* dict, std::vector<double>& range) {
  if (TRY(optionalFloats(dict, "Range", range)) && range.size() % 2 != 0) return Error(errFunctionInvalidRange);
  return common::Ok();
}

// The dictionary of a type 2 or 3 function and its container.
Result<std::pair<core::PdfObjectDictionary*, core::PdfIndirectObject*>> functionDict(PdfObject* object) {
  if (auto* ind = core::As<core::PdfIndirectObject>(object)) {
    // The container is handed back with the dictionary so that writing can update the same
    // indirect object. It is null for a direct dictionary.
    if (auto* d = core::As<core::PdfObjectDictionary>(ind->Content())) return std::make_pair(d, ind);
    return Error(errFunctionTypeCheck);
  }
  if (auto* d = core::As<core::PdfObjectDictionary>(object))
    return std::make_pair(d, static_cast<core::PdfIndirectObject*>(nullptr));
  return Error(errFunctionTypeCheck);
}

// FunctionType stored directly as an integer.
Result<std::int64_t> functionType(core::PdfObjectDictionary* dict) {
  auto* t = core::As<core::PdfObjectInteger>(dict != nullptr ? dict->Get("FunctionType") : nullptr);
  if (t == nullptr) return Error(errFunctionInvalidParameter);
  return t->Value();
}

// What is left of the budget between nested Take calls. Being per thread, reads on different
// threads do not spend each other's share.
thread_local int readsLeft = 0;

}  // namespace

bool ModelReadBudget::Take(int depth) {
  // Only depth 0 refills the counter, so nested reads must pass a depth above 0; otherwise each
  // part would start a full budget of its own.
  if (depth == 0) readsLeft = common::limits::kMaxPdfFunctionParts;
  if (readsLeft <= 0) return false;
  --readsLeft;
  return true;
}

Result<PdfFunctionPtr> newPdfFunctionFromObject(PdfObject* object, int depth) {
  // The two limits cover different shapes. Depth stops a function that contains itself: depths 0
  // to 16 are read and 17 fails. The budget stops wide trees, where ten parts per level would
  // multiply tenfold at each level while staying shallow. The depth test comes first, so a read
  // that is too deep takes nothing from the budget.
  if (depth > kMaxModelNesting || !ModelReadBudget::Take(depth)) return Error(errFunctionNestingTooDeep);
  if (core::As<core::PdfObjectReference>(object) != nullptr) object = core::ResolveReference(object);
  // Types 0 and 4 carry data and are accepted only as streams; types 2 and 3 only as dictionaries.
  // A type number in the wrong kind of object ends in errFunctionInvalidType.
  if (auto* stream = core::As<core::PdfObjectStream>(object)) {
    switch (TRY(functionType(stream->Dict()))) {
      case 0: return PdfFunctionPtr(TRY(newPdfFunctionType0FromStream(stream)));
      case 4: return PdfFunctionPtr(TRY(newPdfFunctionType4FromStream(stream)));
      default: return Error(errFunctionInvalidType);
    }
  }
  core::PdfObjectDictionary* dict = nullptr;
  if (auto* ind = core::As<core::PdfIndirectObject>(object)) {
    dict = core::As<core::PdfObjectDictionary>(ind->Content());
    if (dict == nullptr) return Error(errFunctionInvalidParameter);
  } else {
    dict = core::As<core::PdfObjectDictionary>(object);
    if (dict == nullptr) return Error(errFunctionTypeError);
  }
  switch (TRY(functionType(dict))) {
    // Passes `object`, not `dict`, so that the type 2 and 3 readers can still find the indirect
    // object and keep it as container.
    case 2: return PdfFunctionPtr(TRY(newPdfFunctionType2FromPdfObject(object)));
    case 3: return PdfFunctionPtr(TRY(newPdfFunctionType3FromObject(object, depth)));
    default: return Error(errFunctionInvalidType);
  }
}

Result<std::unique_ptr<PdfFunctionType0>> newPdfFunctionType0FromStream(core::PdfObjectStream* stream) {
  auto fn = std::make_unique<PdfFunctionType0>();
  core::PdfObjectDictionary* dict = stream->Dict();
  if (dict == nullptr) return Error(errFunctionRequiredAttribute);
  TRY(readDomain(dict, fn->Domain));
  // Domain holds a low and high pair per input, so [0 1 0 1] means two inputs. Range gives the
  // output count the same way, which is why it is required here.
  fn->NumInputs = static_cast<int>(fn->Domain.size() / 2);
  if (!TRY(optionalFloats(dict, "Range", fn->Range))) return Error(errFunctionRequiredAttribute);
  if (fn->Range.size() % 2 != 0) return Error(errFunctionInvalidRange);
  fn->NumOutputs = static_cast<int>(fn->Range.size() / 2);

  core::PdfObjectArray* size = core::GetArray(dict->Get("Size"));
  if (size == nullptr) return Error(errFunctionRequiredAttribute);
  fn->Size = TRY(core::ToIntegerArray(size));
  if (fn->Size.size() != static_cast<std::size_t>(fn->NumInputs)) return Error(errFunctionRangeCheck);
  // A size of at least 1 keeps the highest sample index, size - 1, from going negative in
  // Evaluate.
  for (int s : fn->Size)
    if (s < 1) return Error(errFunctionRangeCheck);

  core::PdfObjectInteger* bps = core::GetInt(dict->Get("BitsPerSample"));
  if (bps == nullptr) return Error(errFunctionRequiredAttribute);
  // The value is checked at its full width before it is narrowed to int.
  switch (bps->Value()) {
    case 1: case 2: case 4: case 8: case 12: case 16: case 24: case 32:
      fn->BitsPerSample = static_cast<int>(bps->Value());
      break;
    default: return Error(errFunctionRangeCheck);
  }
  if (core::PdfObjectInteger* order = core::GetInt(dict->Get("Order"))) {
    if (order->Value() != 1 && order->Value() != 3) return Error(errFunctionRangeCheck);
    fn->Order = static_cast<int>(order->Value());
  }
  // Absent Encode and Decode stay empty, and Evaluate then uses the defaults. Their lengths are
  // not checked until evaluation.
  TRY(optionalFloats(dict, "Encode", fn->Encode));
  TRY(optionalFloats(dict, "Decode", fn->Decode));
  // Holds the samples after the stream's filters are undone; the writer puts out these same bytes.
  fn->rawData = TRY(core::DecodeStream(*stream));
  fn->container = stream;
  return fn;
}

// Takes the nearest sample on each axis, without blending neighbours. Each input is clipped to
// Domain, mapped through Encode to a grid index and added to one flat position, with the first
// input varying fastest. The outputs for that position lie side by side and are mapped through
// Decode, then clipped to Range.
Status PdfFunctionType0::Evaluate(std::span<const double> inputs, std::vector<double>& outputs) {
  outputs.clear();
  const std::size_t m = static_cast<std::size_t>(NumInputs);
  const std::size_t n = static_cast<std::size_t>(NumOutputs);
  // A function read with an empty Domain has no inputs and is turned away here.
  if (inputs.size() != m || m == 0) return Error(core::errRangeCheck);
  if (!Encode.empty() && Encode.size() < 2 * m) return Error(core::errRangeCheck);
  const std::vector<double>& decode = Decode.empty() ? Range : Decode;
  if (decode.size() < 2 * n || Range.size() < 2 * n || Domain.size() < 2 * m || Size.size() < m)
    return Error(core::errRangeCheck);

  // Sample position in checked 64-bit arithmetic: an overflow lies beyond
  // any data, so every output is left out.
  std::uint64_t position = 0, stride = 1;
  bool beyond = false;
  for (std::size_t i = 0; i < m; ++i) {
    const double sizeMax = static_cast<double>(Size[i]) - 1;
    double x = inputs[i];
    // Must come before clip, which would let NaN through.
    if (std::isnan(x)) x = Domain[2 * i];
    x = clip(x, Domain[2 * i], Domain[2 * i + 1]);
    const double e0 = Encode.empty() ? 0 : Encode[2 * i];
    const double e1 = Encode.empty() ? sizeMax : Encode[2 * i + 1];
    double e = LinearInterpolate(x, Domain[2 * i], Domain[2 * i + 1], e0, e1);
    // Converting NaN to an integer is undefined, so it becomes index 0 first.
    if (std::isnan(e)) e = 0;
    e = clip(e, 0, sizeMax);
    // Rounds to the nearest index: 1.4 gives 1 and 1.5 gives 2. As e is at most size - 1, the
    // index stays below the size.
    const std::uint64_t index = static_cast<std::uint64_t>(std::floor(e + 0.5));
    std::uint64_t term = 0;
    // With Size [2 3] and indices 1 and 2, the strides are 1 and 2, so position = 1*1 + 2*2 = 5.
    if (__builtin_mul_overflow(index, stride, &term) || __builtin_add_overflow(position, term, &position)) beyond = true;
    // A stride that overflows is held at the maximum rather than wrapped to a small number that
    // could point at a real sample. An index of 0 on a later axis still adds nothing.
    if (__builtin_mul_overflow(stride, static_cast<std::uint64_t>(Size[i]), &stride)) stride = UINT64_MAX;
  }
  if (beyond) return common::Ok();
  const std::uint64_t count = internal::sampling::SampleCount(rawData, BitsPerSample);
  // The largest value a sample can hold, such as 255 for 8 bits. A double holds it exactly even
  // for 32 bits.
  const double maxSample = std::ldexp(1.0, BitsPerSample) - 1;
  for (std::size_t j = 0; j < n; ++j) {
    std::uint64_t k = 0;
    // Position 5 with three outputs reads samples 15, 16 and 17. Samples past the data are
    // skipped; since k grows with j, the ones after it are skipped too. The outputs are then a
    // shorter leading part without gaps, and the call still succeeds.
    if (__builtin_mul_overflow(position, static_cast<std::uint64_t>(n), &k) || __builtin_add_overflow(k, j, &k) ||
        k >= count)
      continue;
    const double s = internal::sampling::SampleAt(rawData, BitsPerSample, k);
    const double y = LinearInterpolate(s, 0, maxSample, decode[2 * j], decode[2 * j + 1]);
    outputs.push_back(clip(y, Range[2 * j], Range[2 * j + 1]));
  }
  return common::Ok();
}

Result<std::unique_ptr<PdfFunctionType2>> newPdfFunctionType2FromPdfObject(PdfObject* object) {
  auto [dict, container] = TRY(functionDict(object));
  auto fn = std::make_unique<PdfFunctionType2>();
  fn->container = container;
  TRY(readDomain(dict, fn->Domain));
  TRY(readOptionalRange(dict, fn->Range));
  TRY(optionalFloats(dict, "C0", fn->C0));
  TRY(optionalFloats(dict, "C1", fn->C1));
  // Evaluate walks both arrays by the size of C0, so they must match. Both absent also passes and
  // selects the default branch there.
  if (fn->C0.size() != fn->C1.size()) return Error(core::errRangeCheck);
  PdfObject* nObj = core::TraceToDirectObject(dict->Get("N"));
  if (auto* i = core::As<core::PdfObjectInteger>(nObj)) fn->N = static_cast<double>(i->Value());
  else if (auto* f = core::As<core::PdfObjectFloat>(nObj)) fn->N = f->Value();
  else return Error(core::errNotANumber);
  return fn;
}

Status PdfFunctionType2::Evaluate(std::span<const double> inputs, std::vector<double>& outputs) {
  outputs.clear();
  if (inputs.size() != 1) return Error(errFunctionRangeCheck);
  // One power serves each output, as they differ only in C0 and C1.
  const double p = std::pow(inputs[0], N);
  if (C0.empty()) {
    outputs.push_back(p);  // C0 [0], C1 [1]
    return common::Ok();
  }
  // With C0 0.2, C1 1.0, N 2 and input 0.5, p is 0.25 and the output is 0.2 + 0.25 * 0.8 = 0.4.
  for (std::size_t i = 0; i < C0.size(); ++i) outputs.push_back(C0[i] + p * (C1[i] - C0[i]));
  return common::Ok();
}

Result<std::unique_ptr<PdfFunctionType3>> newPdfFunctionType3FromObject(PdfObject* object, int depth) {
  if (depth > kMaxModelNesting) return Error(errFunctionNestingTooDeep);
  auto [dict, container] = TRY(functionDict(object));
  auto fn = std::make_unique<PdfFunctionType3>();
  fn->container = container;
  TRY(readDomain(dict, fn->Domain));
  // Stitching takes a single input, so exactly one pair is allowed.
  if (fn->Domain.size() != 2) return Error(errFunctionInvalidDomain);
  TRY(readOptionalRange(dict, fn->Range));
  core::PdfObjectArray* parts = core::GetArray(dict->Get("Functions"));
  if (parts == nullptr) return Error(errFunctionRequiredAttribute);
  // Parts are read one level deeper, which counts them against the depth limit and the running
  // budget. One part that fails makes the whole read fail.
  for (PdfObject* part : parts->Elements()) fn->Functions.push_back(TRY(newPdfFunctionFromObject(part, depth + 1)));
  if (!TRY(optionalFloats(dict, "Bounds", fn->Bounds))) return Error(errFunctionRequiredAttribute);
  // Bounds are the inner borders between parts: three parts need two. A single part needs an empty
  // array, which is still required to be present.
  if (fn->Bounds.size() + 1 != fn->Functions.size()) return Error(errFunctionRangeCheck);
  if (!TRY(optionalFloats(dict, "Encode", fn->Encode))) return Error(errFunctionRequiredAttribute);
  if (fn->Encode.size() != 2 * fn->Functions.size()) return Error(errFunctionRangeCheck);
  return fn;
}

Status PdfFunctionType3::Evaluate(std::span<const double> inputs, std::vector<double>& outputs) {
  outputs.clear();
  if (inputs.size() != 1) return Error(errFunctionRangeCheck);
  if (Functions.empty() || Domain.size() < 2 || Bounds.size() + 1 != Functions.size() ||
      Encode.size() < 2 * Functions.size())
    return Error(errFunctionRangeCheck);
  double x = inputs[0];
  if (std::isnan(x)) x = Domain[0];
  x = clip(x, Domain[0], Domain[1]);
  // k becomes the index of the part whose interval holds x. With Bounds [0.5], x = 0.3 gives part
  // 0 and x = 0.5 gives part 1.
  std::size_t k = 0;
  while (k < Bounds.size() && !(x < Bounds[k])) ++k;  // a value on a bound goes right
  // The outer ends come from Domain, the inner ones from Bounds. With Domain [0 1], Bounds [0.5]
  // and Encode [0 1 0 1], x = 0.75 picks part 1 over 0.5 to 1 and is passed on as 0.5.
  const double lo = k == 0 ? Domain[0] : Bounds[k - 1];
  const double hi = k == Bounds.size() ? Domain[1] : Bounds[k];
  const double e = LinearInterpolate(x, lo, hi, Encode[2 * k], Encode[2 * k + 1]);
  TRY(Functions[k]->Evaluate(std::span<const double>(&e, 1), outputs));
  // Clips only outputs that have a Range pair, so an absent Range leaves the part's values as they
  // are.
  for (std::size_t j = 0; j < outputs.size() && 2 * j + 1 < Range.size(); ++j)
    outputs[j] = clip(outputs[j], Range[2 * j], Range[2 * j + 1]);
  return common::Ok();
}

Result<std::unique_ptr<PdfFunctionType4>> newPdfFunctionType4FromStream(core::PdfObjectStream* stream) {
  auto fn = std::make_unique<PdfFunctionType4>();
  fn->container = stream;
  core::PdfObjectDictionary* dict = stream->Dict();
  if (dict == nullptr) return Error(errFunctionRequiredAttribute);
  TRY(readDomain(dict, fn->Domain));
  TRY(readOptionalRange(dict, fn->Range));
  // The source text is kept beside the parsed program because the writer puts it out again.
  fn->programData = TRY(core::DecodeStream(*stream));
  fn->Program = TRY(ps::NewPSParser(fn->programData).Parse());
  return fn;
}

Status PdfFunctionType4::Evaluate(std::span<const double> inputs, std::vector<double>& outputs) {
  outputs.clear();
  // Built once from Program and then reused, so assigning another Program later does not change
  // what is run.
  if (!executor) executor.emplace(ps::NewPSExecutor(Program));
  // The member vector keeps its capacity between calls. Because it and the executor are shared
  // state, one object must not be evaluated on two threads at once.
  inputObjects_.clear();
  for (double v : inputs) inputObjects_.push_back(ps::MakeReal(v));
  std::vector<ps::PSObject> results = TRY(executor->Execute(inputObjects_));
  std::vector<double> values = TRY(ps::PSObjectArrayToFloat64Array(results));
  outputs.assign(values.begin(), values.end());
  return common::Ok();
}

}  // namespace paglex::model
