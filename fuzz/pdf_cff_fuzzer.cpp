// Reads the input as an embedded CFF program and, when it holds together,
// its own encoding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "paglex/model/internal/fonts/cff_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::model::internal::fonts;
  auto table = ReadCffEncoding(std::string_view(reinterpret_cast<const char*>(data), size));
  if (table.ok()) (void)table->size();
  return 0;
}
