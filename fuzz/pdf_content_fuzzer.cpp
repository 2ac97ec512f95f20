// Parses the input as a content stream, writes every operation back (its
// operands in PDF syntax, then the operator; an inline image after its
// "BI") in both text forms, and parses the written text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "paglex/contentstream/parser.h"

namespace {

using namespace paglex::contentstream;

std::string writeOperations(const ContentStreamOperations& ops) {
  std::string text;
  for (const ContentStreamOperation& op : ops) {
    const ContentStreamInlineImage* image = nullptr;
    for (const paglex::core::PdfObject* p : op.Params) {
      (void)p->String();
      if (const auto* img = ContentStreamInlineImage::From(p)) {
        image = img;
        continue;
      }
      text += p->WriteString();
      text += ' ';
    }
    text += op.Operand;
    text += image != nullptr ? " " + image->WriteString() : std::string("\n");
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  ContentStreamOperations ops;
  ContentStreamParser parser(content);
  (void)parser.Parse(ops);
  std::string written = writeOperations(ops);
  ContentStreamOperations again;
  ContentStreamParser reparser(written);
  (void)reparser.Parse(again);
  (void)writeOperations(again);
  return 0;
}
