// Writes the objects reachable from a catalog as a PDF file, for the
// writers' round trips: objects keep their numbers, objects made in memory
// (number 0) get new ones above the largest, stream data is written as held.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "../core/pdf_builder.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"

namespace paglex::model::testing {

// Walks the object graph from the catalog with an explicit stack and a set of visited pointers, so
// a shared object is written once and a cycle ends. Indirect objects and streams are collected in
// the order met, those still numbered 0 then get numbers, and last come the bodies and the
// cross-reference table. The graph is changed on the way: new numbers and each stream's Length
// stay in the objects. The catalog must not be null, because its number becomes the trailer's
// Root.
inline std::string SerializeFrom(core::PdfIndirectObject* catalog) {
  std::vector<core::PdfObject*> numbered;  // indirect objects and streams, in the order met
  std::unordered_set<const core::PdfObject*> seen;
  std::vector<core::PdfObject*> pending{catalog};
  while (!pending.empty()) {
    core::PdfObject* obj = pending.back();
    pending.pop_back();
    // Null turns up for a reference without a target or an indirect object without content.
    if (obj == nullptr || !seen.insert(obj).second) continue;
    switch (obj->Kind()) {
      case core::PdfKind::Reference:
        pending.push_back(static_cast<core::PdfObjectReference*>(obj)->Resolve());
        break;
      case core::PdfKind::Indirect:
        numbered.push_back(obj);
        pending.push_back(static_cast<core::PdfIndirectObject*>(obj)->Content());
        break;
      case core::PdfKind::Stream:
        numbered.push_back(obj);
        pending.push_back(static_cast<core::PdfObjectStream*>(obj)->Dict());
        break;
      case core::PdfKind::Array:
        for (core::PdfObject* e : static_cast<core::PdfObjectArray*>(obj)->Elements()) pending.push_back(e);
        break;
      case core::PdfKind::Dictionary:
        for (const auto& e : static_cast<core::PdfObjectDictionary*>(obj)->Entries()) pending.push_back(e.value);
        break;
      default:
        break;
    }
  }
  auto numberOf = [](core::PdfObject* obj) {
    if (auto* ind = core::As<core::PdfIndirectObject>(obj)) return ind->ObjectNumber();
    return core::As<core::PdfObjectStream>(obj)->ObjectNumber();
  };
  // Numbers 1, 4, 0 and 0 give next = 4, so the two unnumbered objects become 5 and 6 and the
  // table size is 7.
  std::int64_t next = 0;
  for (core::PdfObject* obj : numbered) next = std::max(next, numberOf(obj));
  for (core::PdfObject* obj : numbered) {
    if (numberOf(obj) != 0) continue;
    core::PdfReferencePart part{nullptr, ++next, 0};
    if (auto* ind = core::As<core::PdfIndirectObject>(obj)) ind->SetReference(part);
    else core::As<core::PdfObjectStream>(obj)->SetReference(part);
  }
  core::testing::PdfBuilder b;
  for (core::PdfObject* obj : numbered) {
    const int n = static_cast<int>(numberOf(obj));
    if (auto* ind = core::As<core::PdfIndirectObject>(obj)) {
      b.Obj(n, ind->Content() != nullptr ? ind->Content()->WriteString() : "null");
      continue;
    }
    auto* stream = core::As<core::PdfObjectStream>(obj);
    core::PdfObjectDictionary* dict = stream->Dict();
    // Length must match the bytes as held, so it is set before the dictionary is written out.
    dict->Set("Length", dict->Arena()->MakeInteger(static_cast<std::int64_t>(stream->Stream().size())));
    b.Obj(n, dict->WriteString() + "\nstream\n" + stream->Stream() + "\nendstream");
  }
  b.Table(static_cast<int>(next) + 1, "/Root " + std::to_string(catalog->ObjectNumber()) + " 0 R");
  return b.out;
}

}  // namespace paglex::model::testing
