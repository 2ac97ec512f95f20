// Reads the input as a workbook file: compound-file container, stream
// choice, global records and every sheet's text.
#include <cstdint>
#include <string>

#include "fileText/filebuffer/buffer.h"
#include "fileText/xls/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileText::filebuffer::Buffer source(std::string(reinterpret_cast<const char*>(data), size));
  (void)fileText::xls::ParseXls(source);
  return 0;
}
