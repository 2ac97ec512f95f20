// The RTF tokenizer and group stack over arbitrary bytes; the text is never
// longer than three times the document.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fileText/rtf/strip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rtf(reinterpret_cast<const char*>(data), size);
  if (fileText::rtf::StripRichTextFormat(rtf).size() > 3 * size) std::abort();
  return 0;
}
