// ByteToText on the input: the first byte picks the charset code (0 to 6,
// 0 detecting), the rest is the page.
#include <cstdint>
#include <string_view>

#include "fileText/htmlXe/html_xe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  int code = data[0] % 7;
  std::string_view page(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)fileText::htmlXe::HtmlReader().ByteToText(page, code);
  return 0;
}
