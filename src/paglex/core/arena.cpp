// The per-document arena.
#include "paglex/core/arena.h"

#include <cstring>

namespace paglex::core {

// Releases and fills the memory behind a document's objects. The destructor's walk runs while the
// memory resource still exists, which it needs because the chain's nodes and the objects lie in
// that memory.
PdfArena::PdfArena() = default;

PdfArena::~PdfArena() {
  // Objects may own heap memory (stream bytes, other packages' kinds).
  for (destroyNode* node = chain_; node != nullptr; node = node->next) node->obj->~PdfObject();
}

std::string_view PdfArena::CopyBytes(std::string_view bytes) {
  if (bytes.empty()) return std::string_view();
  char* mem = static_cast<char*>(resource_.allocate(bytes.size(), 1));
  std::memcpy(mem, bytes.data(), bytes.size());
  return std::string_view(mem, bytes.size());
}

PdfObjectArray* PdfArena::MakeArray(std::span<PdfObject* const> objs) {
  PdfObjectArray* arr = MakeArray();
  arr->Append(objs);
  return arr;
}

PdfObjectArray* PdfArena::MakeArrayFromFloats(std::span<const double> values) {
  PdfObjectArray* arr = MakeArray();
  // Blocks given back to the resource are not reused, so growing step by step would leave each
  // outgrown block taken and counted.
  arr->Reserve(values.size());
  for (double v : values) arr->Append(MakeFloat(v));
  return arr;
}

PdfObjectStream* PdfArena::MakeStreamObject(PdfReferencePart part, PdfObjectDictionary* dict, std::string data) {
  if (dict == nullptr) dict = MakeDict();
  return New<PdfObjectStream>(part, dict, std::move(data));
}

}  // namespace paglex::core
