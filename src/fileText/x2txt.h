// XText: the reader of plain-text and source files.
#pragma once

#include <string>
#include <vector>

#include "fileText/text_reader.h"

namespace fileText {

class XText : public TextReader {
 public:
  explicit XText(std::vector<std::string> textFileExt) : textFileExt_(std::move(textFileExt)) {}
  // The file decoded to UTF-8 (encoding detected; a UTF-8 or UTF-16LE
  // byte-order mark stays as EF BB BF); the empty text for a path whose
  // extension is not a text extension.
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  std::vector<std::string> textFileExt_;
};

}  // namespace fileText
