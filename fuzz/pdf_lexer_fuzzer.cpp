// Reads objects from the input until the first error, writes each back in
// both text forms, resolves references among them (object n is the n-th
// object read) and reads the written form again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/lexer.h"

namespace {

using namespace paglex::core;

class listResolver final : public PdfResolver {
 public:
  explicit listResolver(PdfArena& arena) : arena_(arena) {}
  PdfObject* Resolve(const PdfObjectReference& ref) override {
    if (ref.ObjectNumber() < 0 || static_cast<std::uint64_t>(ref.ObjectNumber()) >= objects.size()) return nullptr;
    auto n = static_cast<std::size_t>(ref.ObjectNumber());
    // Wrapped as a parser would hand it out, so cycles can form.
    return arena_.MakeIndirectObject({this, ref.ObjectNumber(), 0}, objects[n]);
  }
  std::vector<PdfObject*> objects;

 private:
  PdfArena& arena_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PdfArena arena;
  listResolver resolver(arena);
  MemorySource source(::common::Bytes(data, size));
  PdfLexer lexer(&source, &arena, &resolver);
  for (int i = 0; i < 1000; ++i) {
    auto obj = lexer.parseObject();
    if (!obj.ok()) break;
    resolver.objects.push_back(*obj);
  }
  PdfVisitedSet visited;
  for (PdfObject* obj : resolver.objects) {
    (void)obj->String();
    std::string written = obj->WriteString();
    (void)TraceToDirectObject(obj);
    (void)ResolveReferencesDeep(obj, &visited);
    MemorySource again(written);
    PdfLexer reread(&again, &arena);
    (void)reread.parseObject();
  }
  return 0;
}
