// Input: PDF objects, then "\nstream\n" and the bytes of one stream. The
// stream is object 0 (its dictionary is the first object read when that is
// a dictionary); object n > 0 is the n-th object read. Every object is given
// to the font factory, and each font decodes the stream bytes as a shown
// string and is written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paglex/core/arena.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/lexer.h"
#include "paglex/model/font.h"
#include "paglex/model/type1_program.h"

namespace {

using namespace paglex::core;

class listResolver final : public PdfResolver {
 public:
  PdfObject* Resolve(const PdfObjectReference& ref) override {
    if (ref.ObjectNumber() < 0 || static_cast<std::uint64_t>(ref.ObjectNumber()) >= objects.size()) return nullptr;
    return objects[static_cast<std::size_t>(ref.ObjectNumber())];
  }
  std::vector<PdfObject*> objects;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::size_t split = in.find("\nstream\n");
  std::string_view head = in.substr(0, split);
  std::string_view body = split == std::string_view::npos ? std::string_view() : in.substr(split + 8);

  PdfArena arena;
  listResolver resolver;
  resolver.objects.push_back(nullptr);
  MemorySource source(head);
  PdfLexer lexer(&source, &arena, &resolver);
  for (int i = 0; i < 200; ++i) {
    auto obj = lexer.parseObject();
    if (!obj.ok()) break;
    resolver.objects.push_back(*obj);
  }
  PdfObjectDictionary* dict = resolver.objects.size() > 1 ? As<PdfObjectDictionary>(resolver.objects[1]) : nullptr;
  if (dict == nullptr) dict = arena.MakeDict();
  resolver.objects[0] = arena.MakeStreamObject(PdfReferencePart{&resolver, 0, 0}, dict, std::string(body));

  (void)paglex::model::newFontFileFromStream(resolver.objects[0]);
  for (PdfObject* obj : resolver.objects) {
    paglex::model::PdfFontLoad load = paglex::model::NewPdfFontFromPdfObject(obj);
    if (!load.font.Valid()) continue;
    const paglex::model::PdfFont& font = load.font;
    std::vector<std::uint32_t> codes = font.BytesToCharcodes(body.substr(0, 4096));
    (void)font.CharcodesToStrings(codes);
    for (std::uint32_t code : codes) (void)font.GetCharMetrics(code);
    (void)font.GetRuneMetrics(' ');
    (void)font.String();
    (void)font.ToPdfObject(arena);
  }
  return 0;
}
