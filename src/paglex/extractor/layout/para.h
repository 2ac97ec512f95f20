// A paragraph (its lines, or a whole table) and the page's list of them,
// with its reading order and neighbour links.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "paglex/extractor/layout/layout.h"

namespace paglex::extractor {

struct textLine;
struct textTable;
struct columnGutter;
struct pageDrawing;
class rulingList;
class layoutArena;

struct textPara : PdfRectangle {
  PdfRectangle eBBox;               // extended box of the reading order; zero when new
  std::vector<textLine*> lines;     // reading order; empty for a table paragraph
  textTable* table = nullptr;       // set when the paragraph stands for a table
  bool isCell = false;              // taken into a table as a cell
  textPara* left = nullptr;         // neighbour links
  textPara* right = nullptr;
  textPara* above = nullptr;
  textPara* below = nullptr;
  std::size_t drawOrder = kNone;    // where the page drew its first word; kNone when not known
  // The paragraph this one is a margin note of (drawn in its midst, beside
  // it), read right before it; nullptr for none.
  textPara* noteOf = nullptr;
  // A pull quote over the middle of three columns (`pullQuoteColumn`), read
  // with that column, or a block over a gutter: it parts no columns; set by
  // the reading order.
  bool pullQuote = false;
  // For a block over a gutter (`overGutterColumns`), the heights of the
  // columns it stands over, among whose paragraphs it reads as the page drew
  // it; set by the reading order.
  std::optional<std::pair<double, double>> overGutter;

  const PdfRectangle& bbox() const { return *this; }
  double fontsize() const;  // of its first line; 0 without lines
};

class paraList : public std::vector<textPara*> {
 public:
  using std::vector<textPara*>::vector;

  // Puts the paragraphs in reading order: extended boxes, a pre-sort top to
  // bottom, then a depth-first search of the read-before relation. Where
  // `drawing` decides, paragraphs the relation leaves free come as drawn,
  // and so does one left of another but wholly below it across a white band
  // parting the page into sections; a gutter's left column (of `gutters`,
  // nullptr for none) comes before its right column however drawn.
  // A framed box set in a column (`findColumnFloats`, from the drawn
  // `rulings`) reads after the column's paragraphs under it.
  void sortReadingOrder(const pageDrawing* drawing = nullptr, const std::vector<columnGutter>* gutters = nullptr,
                        const rulingList* rulings = nullptr);
  // Widens each paragraph's box sideways to the edges of the paragraphs
  // below it, but never past the nearest paragraph beside it, nor from a
  // gutter's right column over its left, nor a left column's tail below the
  // right column's end over the right column.
  void computeEBBoxes(const std::vector<columnGutter>* gutters = nullptr);
  // Moves each margin note (`noteOf`) to right before its paragraph.
  void placeMarginNotes();
  std::vector<int> topoOrder(const pageDrawing* drawing = nullptr, const std::vector<columnGutter>* gutters = nullptr,
                             const rulingList* rulings = nullptr) const;
  // Indexes by ascending bottom edge, stable.
  std::vector<int> llyOrdering() const;
  // The positions [first, last) of `ordering` with lo <= Lly <= hi.
  std::pair<std::size_t, std::size_t> llyRange(const std::vector<int>& ordering, double lo, double hi) const;
  std::vector<textLine*> lines() const;  // paragraph after paragraph

  // Links each paragraph to its nearest neighbour on each side, alone in
  // its lane and linking back.
  void addNeighbours();
};

}  // namespace paglex::extractor
