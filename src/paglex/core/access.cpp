// Resolution and typed access.
#include "paglex/core/access.h"

#include "common/numeric.h"
#include "paglex/core/errors.h"

namespace paglex::core {
namespace {

// Gets from a PDF object, which may be a reference or wrapped in indirect objects, to the plain
// value behind it. ResolveReference and TraceToDirectObject do the following, and the typed
// getters test the kind of what comes back, so a wrong kind ends as nullptr or nullopt rather than
// an error. The number and array conversions report errors instead, and differ in whether they
// trace their input. ResolveReferencesDeep stands apart: it changes the containers it walks.
constexpr int kMaxIndirectUnwrap = 10;

// What a number object holds, for the conversions below.
std::optional<double> numberValue(const PdfObject* obj) {
  if (auto* f = As<PdfObjectFloat>(obj)) return f->Value();
  if (auto* i = As<PdfObjectInteger>(obj)) return static_cast<double>(i->Value());
  return std::nullopt;
}

}  // namespace

PdfObject* ResolveReference(PdfObject* obj) {
  if (auto* ref = As<PdfObjectReference>(obj)) return ref->Resolve();
  return obj;
}

PdfObject* TraceToDirectObject(PdfObject* obj) {
  obj = ResolveReference(obj);
  int depth = 0;
  while (auto* io = As<PdfIndirectObject>(obj)) {
    PdfObject* content = io->Content();
    // The tenth indirect object still yields its content; an eleventh makes depth 11 and gives
    // nullptr. This also ends a chain of indirect objects that leads back to itself.
    if (++depth > kMaxIndirectUnwrap) return nullptr;
    // GetIndirect also follows a reference held as the content, so each round can cross one
    // reference and one indirect object.
    if (PdfIndirectObject* next = GetIndirect(content)) {
      obj = next;
      continue;
    }
    return content;
  }
  return obj;
}

// Walks depth first: a child container is finished before its parent's next entry. Replacements
// made before a failure stay in place.
common::Status ResolveReferencesDeep(PdfObject* obj, PdfVisitedSet* visited) {
  static const char* const kTraceError = "error tracing a reference";
  PdfVisitedSet own;
  if (visited == nullptr) visited = &own;

  // The recursive walk, unrolled: a frame per container whose children are
  // being walked, in the same order as the recursion would take them.
  struct frame {
    PdfObject* container;
    // Index of the next child to take, so a container resumes where it stopped once the frames
    // above it are popped.
    std::size_t next;
  };
  std::vector<frame> stack;

  // Visits one object: leaves are done at once (and not recorded: a leaf
  // met again has nothing to walk), containers get a frame.
  // Returns false for a reference met as the walked object itself.
  auto visit = [&](PdfObject* o) -> bool {
    while (o != nullptr) {
      switch (o->Kind()) {
        case PdfKind::Indirect:
          // Recorded before going inside, so a cycle back to this object stops here. With a set
          // kept across calls, what an earlier call entered is not walked again.
          if (!visited->insert(o).second) return true;
          o = static_cast<PdfIndirectObject*>(o)->Content();
          continue;
        case PdfKind::Stream:
          if (!visited->insert(o).second) return true;
          // Only the stream's dictionary can hold references to replace; its data is not looked
          // at.
          o = static_cast<PdfObjectStream*>(o)->Dict();
          continue;
        case PdfKind::Dictionary:
        case PdfKind::Array:
          if (!visited->insert(o).second) return true;
          stack.push_back(frame{o, 0});
          return true;
        case PdfKind::Reference:
          return !visited->insert(o).second;
        default:
          return true;
      }
    }
    return true;
  };

  if (!visit(obj)) return common::Error(kTraceError);
  while (!stack.empty()) {
    // Valid only until visit pushes a frame, which may move the vector's storage. That is why next
    // is advanced before the visit and f is not used after it.
    frame& f = stack.back();
    PdfObject* child = nullptr;
    if (auto* dict = As<PdfObjectDictionary>(f.container)) {
      if (f.next >= dict->Len()) {
        stack.pop_back();
        continue;
      }
      const PdfObjectDictionary::Entry& e = dict->Entries()[f.next++];
      child = e.value;
      if (auto* ref = As<PdfObjectReference>(child)) {
        child = ref->Resolve();
        // Once replaced, the entry leads straight to the target, and the walk goes on into it
        // below.
        dict->Set(e.key, child);
      }
    } else {
      auto* arr = static_cast<PdfObjectArray*>(f.container);
      if (f.next >= arr->Len()) {
        stack.pop_back();
        continue;
      }
      std::size_t i = f.next++;
      child = arr->Get(i);
      if (auto* ref = As<PdfObjectReference>(child)) {
        child = ref->Resolve();
        arr->Set(i, child);
      }
    }
    if (!visit(child)) return common::Error(kTraceError);
  }
  return common::Ok();
}

PdfObjectBool* GetBool(PdfObject* obj) { return As<PdfObjectBool>(TraceToDirectObject(obj)); }
PdfObjectInteger* GetInt(PdfObject* obj) { return As<PdfObjectInteger>(TraceToDirectObject(obj)); }
PdfObjectString* GetString(PdfObject* obj) { return As<PdfObjectString>(TraceToDirectObject(obj)); }
PdfObjectName* GetName(PdfObject* obj) { return As<PdfObjectName>(TraceToDirectObject(obj)); }
PdfObjectArray* GetArray(PdfObject* obj) { return As<PdfObjectArray>(TraceToDirectObject(obj)); }
PdfObjectDictionary* GetDict(PdfObject* obj) { return As<PdfObjectDictionary>(TraceToDirectObject(obj)); }

std::optional<bool> GetBoolVal(PdfObject* obj) {
  if (auto* b = GetBool(obj)) return b->Value();
  return std::nullopt;
}

std::optional<std::int32_t> GetIntVal(PdfObject* obj) {
  // Wraps rather than saturates: 4294967297 gives 1.
  if (auto* i = GetInt(obj)) return static_cast<std::int32_t>(i->Value());
  return std::nullopt;
}

std::optional<std::string_view> GetNameVal(PdfObject* obj) {
  if (auto* n = GetName(obj)) return n->Text();
  return std::nullopt;
}

std::optional<std::string_view> GetStringVal(PdfObject* obj) {
  if (auto* s = GetString(obj)) return s->Str();
  return std::nullopt;
}

std::optional<std::string> GetStringBytes(PdfObject* obj) {
  if (auto* s = GetString(obj)) return s->Bytes();
  return std::nullopt;
}

// Stops at the indirect object itself, where the traced getters would go on to its content.
PdfIndirectObject* GetIndirect(PdfObject* obj) { return As<PdfIndirectObject>(ResolveReference(obj)); }
PdfObjectStream* GetStream(PdfObject* obj) { return As<PdfObjectStream>(ResolveReference(obj)); }

bool IsNullObject(PdfObject* obj) { return As<PdfObjectNull>(TraceToDirectObject(obj)) != nullptr; }

common::Result<double> GetNumberAsFloat(const PdfObject* obj) {
  if (auto v = numberValue(obj)) return *v;
  return errNotANumber;
}

// Integers are returned as they are, without a detour through double, so large values stay exact.
common::Result<std::int64_t> GetNumberAsInt64(const PdfObject* obj) {
  if (auto* i = As<PdfObjectInteger>(obj)) return i->Value();
  if (auto* f = As<PdfObjectFloat>(obj)) return common::SaturatingCast<std::int64_t>(f->Value());
  return errNotANumber;
}

common::Result<std::vector<double>> GetNumbersAsFloat(std::span<PdfObject* const> objs) {
  std::vector<double> out;
  out.reserve(objs.size());
  // The first object that is not a direct number ends the call with its error, and the numbers
  // gathered so far are dropped.
  for (const PdfObject* o : objs) out.push_back(TRY(GetNumberAsFloat(o)));
  return out;
}

common::Result<std::vector<int>> ToIntegerArray(const PdfObjectArray* arr) {
  std::vector<int> out;
  if (arr == nullptr) return out;
  out.reserve(arr->Len());
  for (const PdfObject* o : arr->Elements()) {
    // Floats are refused even when whole, so 3.0 fails here although ToFloat64Array takes it.
    auto* i = As<PdfObjectInteger>(o);
    if (i == nullptr) return errTypeCheck;
    out.push_back(static_cast<int>(static_cast<std::int32_t>(i->Value())));
  }
  return out;
}

common::Result<std::vector<double>> ToFloat64Array(const PdfObjectArray* arr) {
  std::vector<double> out;
  if (arr == nullptr) return out;
  out.reserve(arr->Len());
  for (const PdfObject* o : arr->Elements()) {
    auto v = numberValue(o);
    if (!v) return errTypeCheck;
    out.push_back(*v);
  }
  return out;
}

common::Result<std::vector<double>> GetAsFloat64Slice(const PdfObjectArray* arr) {
  std::vector<double> out;
  if (arr == nullptr) return out;
  out.reserve(arr->Len());
  for (PdfObject* o : arr->Elements()) {
    // Tracing lets elements be references or indirect objects, which ToFloat64Array refuses.
    auto v = numberValue(TraceToDirectObject(o));
    if (!v) return common::Error("array element not a number");
    out.push_back(*v);
  }
  return out;
}

}  // namespace paglex::core
