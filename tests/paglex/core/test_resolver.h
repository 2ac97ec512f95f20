// A resolver over a map of object numbers, standing in for the document parser.
#pragma once

#include <map>

#include "paglex/core/object.h"

namespace paglex::core::testing {

class MapResolver final : public PdfResolver {
 public:
  PdfObject* Resolve(const PdfObjectReference& ref) override {
    ++calls;
    auto it = objects.find(ref.ObjectNumber());
    return it == objects.end() ? nullptr : it->second;
  }
  std::map<std::int64_t, PdfObject*> objects;
  int calls = 0;
};

}  // namespace paglex::core::testing
