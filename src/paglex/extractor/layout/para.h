// A paragraph of one page orientation: its box and lines in reading order,
// or a whole table; and the page's list of paragraphs with its reading
// order and neighbour links.
#pragma once

#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/layout.h"

namespace paglex::extractor {

struct textLine;
struct textTable;
struct columnGutter;
struct pageDrawing;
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
  // Where the page drew the paragraph's first word (see `textWord`); the
  // largest value when not known.
  std::size_t drawOrder = kNone;
  // The paragraph this one is a margin note of (drawn in its midst, beside
  // it): it reads right before it. nullptr for none.
  textPara* noteOf = nullptr;
  // Set by the reading order: a pull quote over the middle of three
  // columns (`pullQuoteColumn`), read with that column.
  bool pullQuote = false;

  const PdfRectangle& bbox() const { return *this; }
  // The font size of its first line; 0 without lines.
  double fontsize() const;
};

class paraList : public std::vector<textPara*> {
 public:
  using std::vector<textPara*>::vector;

  // Puts the paragraphs in reading order: extended boxes, a pre-sort top to
  // bottom, then a depth-first search of the read-before relation. On a page
  // whose `drawing` decides, paragraphs the relation leaves in either order come in
  // the order the page drew them, and so do a paragraph left of another but
  // wholly below it across a white band that parts the page into sections
  // (see `whiteBands`); the left column of a gutter comes before its right
  // column however the page drew them. `gutters`: the column gutters the
  // page is set in; nullptr for none.
  void sortReadingOrder(const pageDrawing* drawing = nullptr, const std::vector<columnGutter>* gutters = nullptr);
  // Widens each paragraph's box sideways to the edges of the paragraphs
  // below it, but never past the nearest paragraph beside it, nor from the
  // right column of a gutter of `gutters` over its left column, nor a left
  // column's tail below the right column's end over the right column by a
  // paragraph across both under it.
  void computeEBBoxes(const std::vector<columnGutter>* gutters = nullptr);
  // Each margin note (`noteOf`) moves to right before its paragraph, the
  // notes of one paragraph in the order they had.
  void placeMarginNotes();
  // Indexes of the list in reading order.
  std::vector<int> topoOrder(const pageDrawing* drawing = nullptr,
                             const std::vector<columnGutter>* gutters = nullptr) const;
  // Indexes ordered by ascending bottom edge; equal bottoms keep index order.
  std::vector<int> llyOrdering() const;
  // The positions [first, last) of `ordering` whose paragraphs have
  // lo <= Lly <= hi.
  std::pair<std::size_t, std::size_t> llyRange(const std::vector<int>& ordering, double lo, double hi) const;
  // The list becomes the paragraphs at positions order[0], order[1], ...
  void reorder(const std::vector<int>& order);
  // All lines of all paragraphs, paragraph after paragraph.
  std::vector<textLine*> lines() const;

  // Links each paragraph to its nearest neighbour on each side when that
  // neighbour is alone in its lane and links back.
  void addNeighbours();
};

}  // namespace paglex::extractor
