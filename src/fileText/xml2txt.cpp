/*
 * Skips a document up to the body element, then lets the action table decide what each later start
 * element adds.
 */
#include "fileText/xml2txt.h"

#include "fileText/xml_pull.h"
#include "util/fold_case.h"

namespace fileText {

common::Status XmlText::ParseBody(std::string_view doc) {
  XmlPull xml(doc);
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) return xml.error();
    if (tok == XmlToken::kStartElement && util::EqualFold(xml.Local(), bodyName_)) break;
  }
  // To the end of the document: the start element's end does not stop it.
  for (;;) {
    XmlToken tok = xml.Next();
    // Broken XML past the start element keeps what was collected and still succeeds.
    if (tok == XmlToken::kEof || tok == XmlToken::kError) return common::Ok();
    if (tok != XmlToken::kStartElement) continue;
    auto action = elementNames_.find(xml.Local());
    if (action == elementNames_.end() || action->second.empty()) continue;
    if (action->second == "*") {
      // OwnText reads through the end tag, so listed elements nested in this one add nothing.
      auto text = xml.OwnText();
      if (!text.ok()) return common::Ok();
      builder_ += *text;
      builder_ += ' ';
    } else {
      builder_ += action->second;
    }
  }
}

}  // namespace fileText
