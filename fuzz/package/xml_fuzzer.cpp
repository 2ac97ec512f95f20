// The XML pull layer: every token, with own text, skips and inner markup
// taken at the start elements in turn.
#include <cstdint>
#include <string_view>

#include "fileText/xml_pull.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileText::XmlPull xml(std::string_view(reinterpret_cast<const char*>(data), size));
  unsigned n = 0;
  for (;;) {
    fileText::XmlToken tok = xml.Next();
    if (tok == fileText::XmlToken::kEof || tok == fileText::XmlToken::kError) break;
    if (tok != fileText::XmlToken::kStartElement) continue;
    (void)xml.Attr("id");
    switch (++n % 4) {
      case 1: (void)xml.OwnText(); break;
      case 2: (void)xml.Skip(); break;
      case 3: (void)xml.InnerXml(); break;
      default: break;
    }
  }
  return 0;
}
