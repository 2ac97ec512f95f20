// TextReader: the interface every document reader implements. A reader is
// made for one file, used once, and returns UTF-8 text or an error.
#pragma once

#include <string>

#include "common/result.h"

namespace fileText::htmlXe {
class GridBudget;
}

namespace fileText {

class TextReader {
 public:
  virtual ~TextReader() = default;
  virtual common::Result<std::string> ToText(const std::string& path) = 0;
  // Makes the file this reader converts a piece of a larger document (a
  // member of an archive, an attachment of a message): its table grids then
  // draw on that document's budget instead of one of their own. Readers
  // that draw no grids ignore it.
  virtual void JoinDocument(htmlXe::GridBudget& documentBudget) { (void)documentBudget; }
};

}  // namespace fileText
