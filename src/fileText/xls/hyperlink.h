// HLINK records: a hyperlink over a cell range and where it leads.
#pragma once

#include <cstdint>
#include <string>

#include "fileText/xls/record.h"

namespace fileText::xls {

struct Hyperlink {
  std::uint16_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
  std::string description, targetFrame, url, shortFilePath, extendedFilePath, textMark;
  bool isUrl = false;

  // Where the link leads outside the workbook: the URL, or the file's
  // extended path, else its short path when that is plain ASCII (a path of
  // other characters always has an extended path). Empty for a place inside
  // the workbook.
  std::string Target() const;
};

Hyperlink ParseHyperlink(Body& body);

}  // namespace fileText::xls
