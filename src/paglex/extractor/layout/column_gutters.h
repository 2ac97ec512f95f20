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

// Found by `findColumnGutters` (gutter_search.h).
struct columnGutter {
  double left = 0;    // the white band from the left column's longest line...
  double right = 0;   // ...to the right column's flush left edge
  double bottom = 0;  // the lines it runs through
  double top = 0;
  double fontsize = 0;  // of the text beside it
  // How far past `right` an overfull line of the left column may run below
  // the right column's end, beyond the overshoot every gutter allows.
  double overfullBelow = 0;

  // Where words of the right column start, with the flush tolerance.
  double rightColumnEdge() const;
};

using columnGutters = std::vector<columnGutter>;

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

// Do a and b stand in the two columns of one gutter, each beside it, one
// left of it and one right of it? A box across the gutter is in neither.
bool inOppositeColumns(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);

}  // namespace paglex::extractor
