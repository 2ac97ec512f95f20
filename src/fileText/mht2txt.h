// MhtText: the reader for web archives (".mht", ".mhtml"): the subject,
// the plain-text parts and the text of the HTML parts.
#pragma once

#include <string>

#include "fileText/text_reader.h"

namespace fileText {

class MhtText final : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override;
};

}  // namespace fileText
