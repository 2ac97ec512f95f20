// Lines of a paragraph: words on one baseline, left to right.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Do two words or lines stand on one line, superscripts and all
// (kLineDepthTolerance of the larger size)?
template <class A, class B>
inline bool onOneLine(const A& a, const B& b) {
  return onOneRow(a, b, largerOf(a.fontsize, b.fontsize), kLineDepthTolerance);
}
// Words of a line further apart than this many font sizes are no longer
// joined into it; the gutter search's phrases part at the same gap.
// Pinned: 0.7 fails Lines.LongLine and Lines.ArrangeTable, 2.8 Lines.ArrangeTable.
inline constexpr double kMaxLineGap = 1.4;
// A line at most this many font sizes (baseline to baseline) under another
// can be its next line, in a block or in a stretch of rows of cells (the
// line space is 1.2); a line drawn after another follows it as read at
// most two such steps under it (a paragraph break or a heading between).
// Where `shared_rows` cuts stretches, pinned from below: 1.2 fails
// TableRowShapes.SectionRowsNamedByOneWordInTheFirstColumn; from above no
// test fails up to 6, but 1.875 lowers 36 real pages against mutool
// (filehook.pdf p.47 1.000 to 0.854, zref-clever-code.pdf p.121 1.000 to
// 0.930) and raises 23 (incgraph.pdf p.9 0.856 to 1.000). Where the drawing
// continues a block with the line drawn next: 1 parts "a caption in 8
// points on baselines 11.2 apart"
// (WrappedBlocks.OnlyABlockDrawnApartThatAParagraphWrapsRoundStandsApart).
inline constexpr double kMaxLineStep = 1.5;

struct textLine : PdfRectangle {
  double depth = 0;               // the largest depth of its words
  std::vector<textWord*> words;   // left to right
  double fontsize = 0;            // the largest of its words

  const PdfRectangle& bbox() const { return *this; }
  void appendWord(textWord* word);
  // A word gets a space before it when it starts at least 0.02 font sizes
  // right of the previous word's end.
  void markWordBoundaries();
  // The words' texts, spaced; right-to-left text in the order it is read.
  std::string text() const;
  // The same but for the word `without` (a line holding left-to-right
  // text); without the first word, no space starts it.
  std::string text(std::size_t without) const;
  bool holdsRightToLeft() const;
  // The marks in reading order, nullptr for the space before a word.
  std::vector<const textMark*> marksInReadingOrder() const;
  bool endsInHyphen() const;
  // The draw order of its first and last drawn words; kNone and 0 without words.
  std::size_t firstDrawn() const;
  std::size_t lastDrawn() const;
  // "depth {box} fontsize=F \"text\"" (diagnostics).
  std::string String() const;
};

// At least 4 code points, the last a hyphen, the one before not white space.
bool textEndsHyphenated(std::string_view text);

}  // namespace paglex::extractor
