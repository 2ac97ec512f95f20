// A paragraph of one page orientation: its box and lines in reading order,
// or a whole table.
#pragma once

#include <vector>

#include "paglex/extractor/layout.h"

namespace paglex::extractor {

struct textLine;
struct textTable;

struct textPara : PdfRectangle {
  PdfRectangle eBBox;               // extended box of the reading order; zero when new
  std::vector<textLine*> lines;     // reading order; empty for a table paragraph
  textTable* table = nullptr;       // set when the paragraph stands for a table
  bool isCell = false;              // taken into a table as a cell
  textPara* left = nullptr;         // neighbour links
  textPara* right = nullptr;
  textPara* above = nullptr;
  textPara* below = nullptr;

  const PdfRectangle& bbox() const { return *this; }
};

}  // namespace paglex::extractor
