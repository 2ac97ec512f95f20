// PdfText: the PDF reader the dispatcher makes for ".pdf".
#pragma once

#include <cstdint>
#include <string>

#include "common/limits.h"
#include "fileText/text_reader.h"

namespace paglex::core {
class ByteSource;
}

namespace fileText {

// What all pages of one document may spend together; the pages after the
// one that crosses it are left empty.
struct PdfDocumentBudget {
  std::uint64_t operations = common::limits::kMaxDocumentOperations;
  std::uint64_t marks = common::limits::kMaxDocumentMarks;
  std::uint64_t contentBytes = common::limits::kMaxDocumentContentBytes;  // of the pages' own content streams, decoded
};

// The pages of the document read from source, as text, in order: the road
// of PdfText once its file is open (the fuzzer feeds it memory). The tests
// give small budgets.
common::Result<std::string> PdfDocumentText(paglex::core::ByteSource* source, const PdfDocumentBudget& budget = {});

class PdfText : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override { return Paglex(path); }
  // The document's pages as text, in order.
  common::Result<std::string> Paglex(const std::string& path);
};

}  // namespace fileText
