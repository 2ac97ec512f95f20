// MhtText: the reader for web archives (".mht", ".mhtml"): the subject,
// the plain-text parts and the text of the HTML parts.
#pragma once

#include <string>

#include "fileText/htmlXe/grid_budget.h"
#include "fileText/text_reader.h"

namespace fileText {

class MhtText final : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override;
  void JoinDocument(htmlXe::GridBudget& documentBudget) override { documentBudget_ = &documentBudget; }

 private:
  htmlXe::GridBudget* documentBudget_ = nullptr;
};

}  // namespace fileText
