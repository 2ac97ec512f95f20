// Parses the input as a TrueType program and, when it parses, builds its
// encoder and text form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "paglex/model/internal/fonts/ttf_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::model::internal::fonts;
  auto font = ParseTrueType(std::string_view(reinterpret_cast<const char*>(data), size));
  if (font.ok()) {
    (void)font->String();
    auto enc = font->MakeEncoder();
    if (enc.ok()) (void)(*enc)->Charcodes();
  }
  return 0;
}
