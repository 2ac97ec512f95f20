// TextReader: the interface every document reader implements. A reader is
// made for one file, used once, and returns UTF-8 text or an error.
#pragma once

#include <string>

#include "common/result.h"

namespace fileText {

class TextReader {
 public:
  virtual ~TextReader() = default;
  virtual common::Result<std::string> ToText(const std::string& path) = 0;
};

}  // namespace fileText
