// Column gutters: white vertical bands that run at one place through many
// lines of text, with a column of running text on each side. Paragraph
// growth, line building and bag merging treat a gutter as a wall.
#pragma once

#include <vector>

#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// A line of the left column too long for it (pdfTeX's overfull lines in a
// narrow column) may reach this many font sizes past the right column's
// edge and still lie left of the gutter; the search allows it in a share
// of a gutter's rows (kMaxOvershootShare).
inline constexpr double kMaxOvershoot = 1;

struct columnGutter {
  double left = 0;    // the white band from the left column's longest line...
  double right = 0;   // ...to the right column's flush left edge
  double bottom = 0;  // the lines it runs through
  double top = 0;
  double fontsize = 0;  // of the text beside it
  // How far past `right` an overfull line of the left column may run below
  // the right column's end, beyond the overshoot every gutter allows.
  double overfullBelow = 0;
  // The gutter of a block the drawing started under another block's
  // gutter along the same edge (code beside a table, example after
  // example).
  bool startsBlock = false;
  // The white between blocks of short lines the page draws row by row
  // though each reads whole (`drawing/stacked_blocks`): every line beside
  // it on the left reads before every line beside it on the right.
  bool betweenBlocks = false;

  // Where words of the right column start, with the flush tolerance.
  double rightColumnEdge() const;
};

using columnGutters = std::vector<columnGutter>;

struct pageDrawing;
struct pageRows;

// The gutters among the page's rows of words (`page_rows`); none when the
// words do not line up along a clear gutter. Where the page was drawn
// coherently, the drawing decides: a gutter stands where the page draws the
// text on each side in long runs, one side after the other, and none where
// it draws the rows across it. Otherwise the geometry alone decides. The
// search refines the drawing's verdict once: a page drawn sorted by font or
// straight across its columns (each row's left line, then its right line)
// says nothing about columns. `rows` were built with `drawing`. When it
// finds gutters, it also sets every word's phrase extent (see `textWord`).
// Cost n log n in the words.
columnGutters findColumnGutters(const pageRows& rows, pageDrawing& drawing);

// Does a gutter keep the two apart? It does when one of them lies beside
// the gutter (within the lines it runs through) and the other lies on its
// other side or spans it. What starts at the right column's edge lies right
// of the gutter; what ends before it (or overshoots it by up to a font
// size) lies left. A word is placed by its phrase, so a title or a footer
// that spans the gutter keeps all of its words together.
bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);

// A box of the left column whose overfull lines overshoot into a gutter
// ends where the gutter begins, so that the reading order sees the gutter.
void keepLeftOfGutters(const columnGutters& gutters, PdfRectangle& box);
bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& box, const textWord& word);

// Does a gutter that `above` stands beside end over `below`, with the
// gutter of a block started under it along the same edge, `below` not
// under its end? The
// page drew the blocks beside the two one after the other (code beside a
// table, example after example): nothing beside one goes on into the next.
bool inStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below);

// Does `above` stand beside a gutter and `below` beside the gutter of a
// block the page drew under it along the same edge? Lines of the two
// blocks (a paragraph beside its translation, pair after pair) belong to
// no one paragraph.
bool besideStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below);

// Do a and b stand in the two columns of one gutter, each beside it, one
// left of it and one right of it? A box across the gutter is in neither.
bool inOppositeColumns(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);

// Does a stand left and b right of a gutter between blocks read whole, both
// beside it?
bool leftBlockOf(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);

}  // namespace paglex::extractor
