/*
 * Resolves a stream's DecodeParms entry to a single dictionary pointer, where nullptr with success
 * means that defaults apply. The three public lookups differ only in the ParmsRules row they pass
 * to one shared routine, which decides for each shape of the entry between a dictionary, defaults
 * and an error. DirectIntParam then reads single integers from the result and accepts nullptr, so
 * callers can pass it on unchecked.
 */
#include "paglex/core/filters/decode_params.h"

#include "paglex/core/access.h"
#include "paglex/core/errors.h"

namespace paglex::core {
namespace {

// Outcome for a shape that holds no dictionary: nullptr with success, or errInvalidDecodeParms.
enum class Missing { kDefaults, kInvalid };

struct ParmsRules {
  Missing absent;
  Missing null;
  Missing elementNotDict;
  bool otherLengthIsRangeCheck;  // else "invalid DecodeParms"
};

common::Result<PdfObjectDictionary*> lookupParms(const PdfObjectStream& stream, const ParmsRules& rules) {
  auto orDefaults = [](Missing m) -> common::Result<PdfObjectDictionary*> {
    if (m == Missing::kInvalid) return errInvalidDecodeParms;
    return static_cast<PdfObjectDictionary*>(nullptr);
  };
  PdfObject* parms = TraceToDirectObject(stream.Get("DecodeParms"));
  if (parms == nullptr) return orDefaults(rules.absent);
  if (As<PdfObjectNull>(parms) != nullptr) return orDefaults(rules.null);
  if (auto* dict = As<PdfObjectDictionary>(parms)) return dict;
  if (auto* arr = As<PdfObjectArray>(parms)) {
    // An empty array is also another length: for Flate it fails with errRangeCheck, although a
    // missing entry gives defaults.
    if (arr->Len() != 1) {
      if (rules.otherLengthIsRangeCheck) return errRangeCheck;
      return errInvalidDecodeParms;
    }
    if (auto* dict = As<PdfObjectDictionary>(TraceToDirectObject(arr->Get(0)))) return dict;
    return orDefaults(rules.elementNotDict);
  }
  return errInvalidDecodeParms;
}

}  // namespace

common::Result<PdfObjectDictionary*> FlateDecodeParms(const PdfObjectStream& stream) {
  return lookupParms(stream, {Missing::kDefaults, Missing::kDefaults, Missing::kDefaults, true});
}

common::Result<PdfObjectDictionary*> LzwDecodeParms(const PdfObjectStream& stream) {
  return lookupParms(stream, {Missing::kDefaults, Missing::kInvalid, Missing::kInvalid, false});
}

common::Result<PdfObjectDictionary*> CcittDecodeParms(const PdfObjectStream& stream) {
  return lookupParms(stream, {Missing::kInvalid, Missing::kInvalid, Missing::kInvalid, false});
}

common::Result<std::optional<std::int32_t>> DirectIntParam(PdfObjectDictionary* dict, std::string_view key,
                                                           const char* errorText) {
  if (dict == nullptr) return std::optional<std::int32_t>();
  PdfObject* v = dict->Get(key);
  if (v == nullptr) return std::optional<std::int32_t>();
  auto* i = As<PdfObjectInteger>(v);
  if (i == nullptr) return common::Error(errorText);
  // The narrowing never fails: 4294967297 is read as 1.
  return std::optional<std::int32_t>(static_cast<std::int32_t>(i->Value()));
}

}  // namespace paglex::core
