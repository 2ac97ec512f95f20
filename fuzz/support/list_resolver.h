// A resolver over the objects a fuzzer has read: object n is the n-th one,
// handed out wrapped as a parser would, so references can form cycles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "paglex/core/arena.h"
#include "paglex/core/object.h"

namespace fuzz {

class listResolver final : public paglex::core::PdfResolver {
 public:
  // With `streamsUnwrapped`, streams are handed out as they are (the model
  // looks for streams directly behind a reference).
  explicit listResolver(paglex::core::PdfArena& arena, bool streamsUnwrapped = false)
      : arena_(arena), streamsUnwrapped_(streamsUnwrapped) {}

  paglex::core::PdfObject* Resolve(const paglex::core::PdfObjectReference& ref) override {
    if (ref.ObjectNumber() < 0 || static_cast<std::uint64_t>(ref.ObjectNumber()) >= objects.size()) return nullptr;
    paglex::core::PdfObject* obj = objects[static_cast<std::size_t>(ref.ObjectNumber())];
    if (streamsUnwrapped_ && paglex::core::As<paglex::core::PdfObjectStream>(obj) != nullptr) return obj;
    return arena_.MakeIndirectObject({this, ref.ObjectNumber(), 0}, obj);
  }

  std::vector<paglex::core::PdfObject*> objects;

 private:
  paglex::core::PdfArena& arena_;
  bool streamsUnwrapped_;
};

}  // namespace fuzz
