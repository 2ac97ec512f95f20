// PdfText: the PDF reader the dispatcher makes for ".pdf".
#pragma once

#include <string>

#include "fileText/text_reader.h"

namespace paglex::core {
class ByteSource;
}

namespace fileText {

// The pages of the document read from source, as text, in order: the road
// of PdfText once its file is open (the fuzzer feeds it memory).
common::Result<std::string> PdfDocumentText(paglex::core::ByteSource* source);

class PdfText : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override { return Paglex(path); }
  // The document's pages as text, in order.
  common::Result<std::string> Paglex(const std::string& path);
};

}  // namespace fileText
