// Reads the input as a bare workbook stream (no container), so that the
// fuzzer works on the records themselves: shared strings, formats, sheets,
// cells and hyperlinks.
#include <cstdint>
#include <string>

#include "fileText/xls/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto wb = fileText::xls::WorkBook::FromStream(std::string(reinterpret_cast<const char*>(data), size));
  (void)fileText::xls::WorkbookText(wb);
  return 0;
}
