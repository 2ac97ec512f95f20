// DocText: the reader for Word 97-2003 binary documents (".doc", ".wps").
#pragma once

#include <string>

#include "fileText/text_reader.h"

namespace fileText {

class DocText final : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override;
};

}  // namespace fileText
