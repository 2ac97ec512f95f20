// Resolution and typed access over PDF objects. "Traced" getters first pass
// the object through TraceToDirectObject; "resolved" ones only replace a
// reference by what it names. Absent (nullptr) is accepted everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/result.h"
#include "paglex/core/object.h"

namespace paglex::core {

// Follows a reference once, then unwraps at most 10 nested indirect objects;
// nullptr when more would be needed. Never fails.
PdfObject* TraceToDirectObject(PdfObject* obj);
// A reference is replaced by what it resolves to; anything else is returned.
PdfObject* ResolveReference(PdfObject* obj);

// Identity set of objects, kept by callers across ResolveReferencesDeep calls.
using PdfVisitedSet = std::unordered_set<const PdfObject*>;

// Replaces, in place, every reference held by a dictionary or an array
// reachable from `obj` by what it resolves to. `visited` (a fresh set when
// nullptr) ends cycles and persists across calls. Walks with an explicit
// stack. Fails with "error tracing a reference" on a reference met as the
// walked object itself (the top object or an indirect object's content).
common::Status ResolveReferencesDeep(PdfObject* obj, PdfVisitedSet* visited = nullptr);

// Traced; nullptr when the traced object is not of that kind.
PdfObjectBool* GetBool(PdfObject* obj);
PdfObjectInteger* GetInt(PdfObject* obj);
PdfObjectString* GetString(PdfObject* obj);
PdfObjectName* GetName(PdfObject* obj);
PdfObjectArray* GetArray(PdfObject* obj);
PdfObjectDictionary* GetDict(PdfObject* obj);

// Traced values.
std::optional<bool> GetBoolVal(PdfObject* obj);
// The value's low 32 bits.
std::optional<std::int32_t> GetIntVal(PdfObject* obj);
std::optional<std::string_view> GetNameVal(PdfObject* obj);
std::optional<std::string_view> GetStringVal(PdfObject* obj);
// A copy of a traced string's bytes.
std::optional<std::string> GetStringBytes(PdfObject* obj);

// Resolved (a reference followed once, an indirect object not unwrapped).
PdfIndirectObject* GetIndirect(PdfObject* obj);
PdfObjectStream* GetStream(PdfObject* obj);

// Traced: true only for the null object (absent is not null).
bool IsNullObject(PdfObject* obj);

// Direct numbers only: no tracing; anything else gives errNotANumber.
common::Result<double> GetNumberAsFloat(const PdfObject* obj);
// A float is truncated toward zero, saturating at the int64 range (NaN gives 0).
common::Result<std::int64_t> GetNumberAsInt64(const PdfObject* obj);
common::Result<std::vector<double>> GetNumbersAsFloat(std::span<PdfObject* const> objs);

// Conversions of arrays (nullptr counts as an empty array).
// Each element a direct integer, kept as its low 32 bits; else errTypeCheck.
common::Result<std::vector<int>> ToIntegerArray(const PdfObjectArray* arr);
// Each element a direct integer or float; else errTypeCheck.
common::Result<std::vector<double>> ToFloat64Array(const PdfObjectArray* arr);
// Each element traced, then an integer or float; else "array element not a number".
common::Result<std::vector<double>> GetAsFloat64Slice(const PdfObjectArray* arr);

}  // namespace paglex::core
