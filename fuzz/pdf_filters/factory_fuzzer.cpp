// The filter factory and DecodeStream: the input is a stream dictionary in
// PDF syntax, a NUL byte, then the stored bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "paglex/core/arena.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/lexer.h"

namespace {

// References resolve to an object of the document by number, else null.
class FuzzDoc : public paglex::core::PdfResolver {
 public:
  paglex::core::PdfObject* objects[4] = {};
  paglex::core::PdfObject* Resolve(const paglex::core::PdfObjectReference& ref) override {
    auto n = ref.ObjectNumber();
    if (n >= 0 && n < 4 && objects[n] != nullptr) return objects[n];
    return paglex::core::MakeNull();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::core;
  const char* text = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(data, 0, size);
  if (nul == nullptr) return 0;
  std::size_t dictLen = static_cast<const std::uint8_t*>(nul) - data;

  FuzzDoc doc;
  PdfArena arena;
  MemorySource src(std::string_view(text, dictLen));
  PdfLexer lexer(&src, &arena, &doc);
  auto dict = lexer.parseObject();
  if (!dict.ok() || As<PdfObjectDictionary>(*dict) == nullptr) return 0;
  std::string stored(text + dictLen + 1, size - dictLen - 1);
  PdfObjectStream* stream = arena.MakeStreamObject(PdfReferencePart{&doc, 1, 0}, As<PdfObjectDictionary>(*dict), stored);
  // Object 1 is the stream itself, 2 its dictionary, 3 a name.
  doc.objects[1] = stream;
  doc.objects[2] = arena.MakeIndirectObject(PdfReferencePart{&doc, 2, 0}, *dict);
  doc.objects[3] = arena.MakeIndirectObject(PdfReferencePart{&doc, 3, 0}, arena.MakeName("FlateDecode"));
  (void)DecodeStream(*stream);
  return 0;
}
