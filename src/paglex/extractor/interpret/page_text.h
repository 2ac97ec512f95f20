// What interpreting one content stream gives (the raw marks and painted
// paths), and the three views the page's text is read from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "paglex/extractor/interpret/color.h"
#include "paglex/extractor/interpret/shapes.h"
#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/model/rectangle.h"

namespace paglex::model {
class PdfFont;
}

namespace paglex::extractor {

// One piece of the text view: a mark of the page, or a spacer (" ", "\n",
// "\t") between marks. The texts in order add up to the text view, Offset
// being the byte position of Text in it.
struct TextMark {
  std::string Text;
  std::string Original;
  model::PdfRectangle BBox;  // device space, clipped to the media box; zero for spacers
  const model::PdfFont* Font = nullptr;
  double FontSize = 0;
  int Offset = 0;
  bool Meta = false;  // true for spacers
  Color FillColor;
  Color StrokeColor;
  int Orientation = 0;
};

using TextMarkArray = std::vector<TextMark>;

struct TableCell {
  std::string Text;
  TextMarkArray Marks;
};

struct TextTable {
  int W = 0;  // columns
  int H = 0;  // rows
  std::vector<std::vector<TableCell>> Cells;  // H rows of W cells
};

struct PageText {
  std::vector<textMark> rawMarks;  // content order, forms included; no two share a record
  std::string textView;
  TextMarkArray markView;
  std::vector<TextTable> tableView;
  model::PdfRectangle pageBox;
  std::vector<pathSection> strokedPaths;
  std::vector<pathSection> filledPaths;

  std::size_t pathsPainted() const { return strokedPaths.size() + filledPaths.size(); }

  const std::string& Text() const { return textView; }
  // The views from the marks and paths, made by the layout above
  // interpretation (compute_views.cpp); without `allViews`, the text view
  // alone (the same bytes).
  void computeViews(bool allViews = true);
};

// What interpreting one content stream gives, with its character counts.
struct PageTextResult {
  PageText pageText;
  std::int64_t numChars = 0;
  std::int64_t numMisses = 0;
};

}  // namespace paglex::extractor
