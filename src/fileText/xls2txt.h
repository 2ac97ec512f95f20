// XlsText: the reader for Excel 5/95 and 97-2003 binary workbooks (".xls",
// ".et", and the other spreadsheet names when the file is a compound file).
#pragma once

#include <string>

#include "fileText/text_reader.h"

namespace fileText {

class XlsText final : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override;
};

}  // namespace fileText
