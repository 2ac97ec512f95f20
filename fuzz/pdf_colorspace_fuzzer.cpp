// Reads objects from the input (object n is the n-th object read, so
// references can form cycles), builds a colour space and a function from
// each, and makes and converts colours with a few operand sets; then writes
// each space and function back and builds it again from what was written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/list_resolver.h"
#include "paglex/core/arena.h"
#include "paglex/core/lexer.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/function.h"

namespace {

using fuzz::listResolver;
using namespace paglex::core;
using namespace paglex::model;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PdfArena arena;
  listResolver resolver(arena, /*streamsUnwrapped=*/true);
  MemorySource source(::common::Bytes(data, size));
  PdfLexer lexer(&source, &arena, &resolver);
  for (int i = 0; i < 64; ++i) {
    auto obj = lexer.parseObject();
    if (!obj.ok()) break;
    // A dictionary followed by "stream" data is not lexed here; a dictionary
    // with a FunctionType or N entry also stands as a stream over the rest.
    if (auto* dict = As<PdfObjectDictionary>(*obj); dict != nullptr && i % 2 == 1)
      resolver.objects.push_back(arena.MakeStreamObject({&resolver, i, 0}, dict, "{ 2 mul dup } \x12\x34\x56\x78"));
    else
      resolver.objects.push_back(*obj);
  }
  const std::vector<std::vector<double>> inputs = {{0}, {0.5}, {1, 0.25, -3}, {1e300, -1e300, 0.5, 2}};
  std::vector<double> out;
  for (PdfObject* obj : resolver.objects) {
    if (auto cs = NewPdfColorspaceFromPdfObject(obj); cs.ok() && *cs) {
      (void)(*cs)->GetNumComponents();
      for (const auto& in : inputs) {
        auto color = (*cs)->ColorFromFloats(in);
        if (color.ok()) (void)(*cs)->ColorToRGB(*color);
      }
      std::vector<PdfObject*> operands(resolver.objects.begin(), resolver.objects.begin() +
                                                                     static_cast<std::ptrdiff_t>(std::min<std::size_t>(resolver.objects.size(), 4)));
      if (auto color = (*cs)->ColorFromPdfObjects(operands); color.ok()) (void)(*cs)->ColorToRGB(*color);
      if (auto again = NewPdfColorspaceFromPdfObject((*cs)->ToPdfObject(arena)); again.ok() && *again)
        (void)(*again)->ToPdfObject(arena);
    }
    if (auto fn = newPdfFunctionFromObject(obj); fn.ok()) {
      for (const auto& in : inputs) (void)(*fn)->Evaluate(in, out);
      if (auto again = newPdfFunctionFromObject((*fn)->ToPdfObject(arena)); again.ok())
        for (const auto& in : inputs) (void)(*again)->Evaluate(in, out);
    }
  }
  return 0;
}
