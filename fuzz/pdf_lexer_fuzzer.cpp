// Reads objects from the input until the first error, writes each back in
// both text forms, resolves references among them (object n is the n-th
// object read) and reads the written form again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/list_resolver.h"
#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/lexer.h"

namespace {

using fuzz::listResolver;
using namespace paglex::core;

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
