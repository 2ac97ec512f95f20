// HLINK records: a hyperlink over a cell range and the text it shows.
#pragma once

#include <cstdint>
#include <string>

#include "fileText/xls/record.h"

namespace fileText::xls {

struct Hyperlink {
  std::uint16_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
  std::string description, targetFrame, url, shortFilePath, extendedFilePath, textMark;
  bool isUrl = false;

  // "description(url)" for a web link; the extended file path otherwise
  // (empty for a place inside the workbook).
  std::string Text() const;
};

Hyperlink ParseHyperlink(Body& body);

}  // namespace fileText::xls
