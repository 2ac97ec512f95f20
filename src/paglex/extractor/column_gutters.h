// Column gutters: white vertical bands that run at one place through many
// lines of text, with a column of running text on each side. Paragraph
// growth, line building and bag merging treat a gutter as a wall.
#pragma once

#include <vector>

#include "paglex/extractor/layout.h"
#include "paglex/extractor/word.h"

namespace paglex::extractor {

struct columnGutter {
  double left = 0;    // the white band from the left column's longest line...
  double right = 0;   // ...to the right column's flush left edge
  double bottom = 0;  // the lines it runs through
  double top = 0;

  double centre() const { return (left + right) / 2; }
};

using columnGutters = std::vector<columnGutter>;

// The gutters among the words of one page orientation; none when the words
// do not line up along a clear gutter. When it finds any, it also sets every
// word's phrase extent (see `textWord`). Cost n log n in the words.
columnGutters findColumnGutters(const std::vector<textWord*>& words);

// Does a gutter keep the two apart? They are, when one of them lies beside
// a gutter (within the lines it runs through) and the other lies on its
// other side or spans it. A word is placed by its phrase, so a title or a
// footer that spans the gutter keeps all of its words together.
bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b);
bool separatedByGutter(const columnGutters& gutters, const PdfRectangle& box, const textWord& word);

}  // namespace paglex::extractor
