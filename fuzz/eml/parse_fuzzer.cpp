// Parse (mail) and ParseBody (web archive) on the input, and the address
// and date parsers on its first line.
#include <cstdint>
#include <string_view>

#include "fileText/eml/address.h"
#include "fileText/eml/date.h"
#include "fileText/eml/mail.h"
#include "fileText/mht/mht.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)fileText::eml::Parse(bytes);
  (void)fileText::mht::ParseBody(bytes);
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  (void)fileText::eml::ParseAddressList(line);
  (void)fileText::eml::ParseDate(line);
  return 0;
}
