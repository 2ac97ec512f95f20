// RtfText: the reader for Rich Text Format documents (".rtf").
#pragma once

#include <string>

#include "fileText/text_reader.h"

namespace fileText {

class RtfText final : public TextReader {
 public:
  // The running text of the whole file, whatever it begins with.
  common::Result<std::string> ToText(const std::string& path) override;
  // All bytes of the file.
  common::Result<std::string> ToMemory(const std::string& path);
};

}  // namespace fileText
