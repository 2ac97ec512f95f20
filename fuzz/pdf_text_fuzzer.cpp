// A whole PDF document from bytes, through the same road as PdfText once
// its file is open: open, decrypt with the empty password, every page's
// text, layout and views.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fileText/pdf2txt.h"
#include "paglex/core/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  paglex::core::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)fileText::PdfDocumentText(&source);
  return 0;
}
