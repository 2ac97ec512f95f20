// Column gutters: white bands running at one place through many lines, a
// column of running text each side. Paragraph growth, line building and
// bag merging treat a gutter as a wall.
#pragma once

#include <vector>

#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// A left column's overfull line (pdfTeX's, in a narrow column) may reach
// this many font sizes past the right column's edge and still lie left of
// the gutter; the search allows it in a share of rows (kMaxOvershootShare).
inline constexpr double kMaxOvershoot = 1;

struct columnGutter {
  double left = 0;    // the white band from the left column's longest line...
  double right = 0;   // ...to the right column's flush left edge
  double bottom = 0;  // the lines it runs through
  double top = 0;
  double fontsize = 0;  // of the text beside it
  // How far past `right` a left overfull line may run below the right
  // column's end, beyond kMaxOvershoot.
  double overfullBelow = 0;
  // A block's gutter the drawing started under another's along the same
  // edge (code beside a table, example after example).
  bool startsBlock = false;
  // The white between blocks of short lines drawn row by row though each
  // reads whole (`rows/stacked_blocks`): the left reads before the right.
  bool betweenBlocks = false;
  // The part under a band (see `bandBelow`) of a gutter it cut in two: the
  // two parts count as one gutter where the reading order counts them.
  bool underBand = false;
  // Where a white band across the page ends the gutter (see
  // `columnSearch::kMinBandWhite`), the band's middle: the columns reach no
  // further down, and the page parts there. -inf for none.
  double bandBelow = -kInfinity;

  // Where words of the right column start, with the flush tolerance.
  double rightColumnEdge() const;
};

using columnGutters = std::vector<columnGutter>;

struct pageDrawing;
struct pageRows;

// The gutters among the page's rows (`page_rows`). Where the page was drawn
// coherently, the drawing decides: a gutter stands where the page draws each
// side in long runs, one after the other, none where it draws rows across.
// Otherwise the geometry decides. The drawing's verdict is refined once: a
// page drawn sorted by font or straight across its columns says nothing of
// them. `rows` were built with `drawing`. With gutters found, every word's
// phrase extent is set (see `textWord`). Cost n log n in the words.
columnGutters findColumnGutters(const pageRows& rows, pageDrawing& drawing);

// Does a gutter keep the two apart: one beside it (within its lines), the
// other on its other side or across it? What starts at the right column's
// edge lies right; what ends before it (or overshoots a little) left. A word
// goes by its phrase, so a title spanning the gutter keeps its words together.
bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);

// A box of the left column whose overfull lines overshoot into a gutter
// ends where the gutter begins, so that the reading order sees the gutter.
void keepLeftOfGutters(const columnGutters& gutters, PdfRectangle& box);
bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& box, const textWord& word);

// Does a gutter `above` stands beside end over `below`, a block's gutter
// started under it along the same edge, `below` not under that one's end?
// The page drew the blocks one after the other: neither goes on into the next.
bool inStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below);

// Does `above` stand beside a gutter and `below` beside a block's gutter
// drawn under it along the same edge (a paragraph beside its translation,
// pair after pair)? Their lines make no one paragraph.
bool besideStackedBlocks(const columnGutters& gutters, const PdfRectangle& above, const PdfRectangle& below);

// Do a and b stand beside one gutter, one left and one right of it (a box
// across it is in neither)?
bool inOppositeColumns(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);

// Does a stand left and b right of a gutter between blocks read whole, both
// beside it?
bool leftBlockOf(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);

}  // namespace paglex::extractor
