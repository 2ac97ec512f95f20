// PdfText: the PDF reader the dispatcher makes for ".pdf".
#pragma once

#include <string>

#include "fileText/text_reader.h"

namespace fileText {

class PdfText : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override { return Paglex(path); }
  // The document's pages as text, in order.
  common::Result<std::string> Paglex(const std::string& path);
};

}  // namespace fileText
