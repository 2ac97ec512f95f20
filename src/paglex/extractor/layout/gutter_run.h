// A candidate column gutter's run: the rows a white band runs through at
// one place, the text on each side of it and how the page drew that text,
// and what they tell: running text on both sides (the geometry), the two
// sides drawn one after the other or the rows drawn across (the drawing).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Lines that start this many font sizes from a column's left edge are flush
// with it.
inline constexpr double kFlushTolerance = 0.1;
// Lines of text a gutter needs on each side, by the geometry alone, and
// with the drawing's agreement.
inline constexpr std::size_t kMinGutterLines = 6;
inline constexpr std::size_t kMinDrawnGutterLines = 3;

inline constexpr int kLeftSide = 0, kRightSide = 1;

// A run of white rows (and a few overshot ones) along an edge where lines
// start, first and last rows flush.
struct gutterRun {
  double x = 0, fontsize = 0;  // the edge, and the font size of the lines starting there
  std::size_t firstRow = 0, lastRow = 0;
  // No row of the page stands at a line's distance above or below it.
  bool whiteAround = false;
  // The text on each side, summed over the rows that have some.
  std::size_t leftLines = 0, rightLines = 0, flushLines = 0;
  std::size_t leftWords = 0, rightWords = 0;
  // Left lines right below another left line, and the row after the last
  // one measured, 0 before any (a column's lines stack; a table's labels
  // beside wrapped cells stand apart).
  std::size_t stackedLeftLines = 0, rowAfterLeftLine = 0;
  double leftWidth = 0, rightWidth = 0;
  std::vector<double> leftLines_, rightLines_;  // the width of each line
  double left = -kInfinity;  // the longest left line's end
  double top = -kInfinity, bottom = kInfinity;
  std::vector<double> widths;  // of the white band in each row with a left line
  std::vector<double> spaces;  // between the words of the lines on both sides
  // The drawing of its words: how often it changes side; how often it then
  // goes up to an earlier row; how often it goes against columns drawn
  // left before right in blocks one below the other (from left to right
  // it goes up to the right column's top, from right to left down below
  // all it drew, to the next block).
  std::size_t sideChanges = 0, upwardChanges = 0, contraryChanges = 0;
  // Of the words drawn one after the other on one side, how many are
  // neighbours (next on the line, or starting a following line, never in
  // a row above: glyphs of a slanted line are no column).
  std::size_t drawnPairs = 0, neighbourPairs = 0;
  // The side, row and word of the last word drawn, and the lowest row.
  int drawnSide = -1;
  std::size_t drawnRow = 0, lowestDrawnRow = 0;
  const textWord* drawnWord = nullptr;
  // The rows where the drawing, having drawn a block's left side and gone
  // up to the top of its right side, comes back to the left side below
  // all it drew: a new block of two columns starts there (code beside a
  // table, example after example), top to bottom. A right side drawn
  // first (a margin's captions drawn after the text's first lines) starts
  // none.
  std::vector<std::size_t> blockStarts;
  bool blockColumnsDrawn = false;  // since the last block start
  // The run is the part of a longer one from one of its block starts on:
  // no gutter above it goes on into it.
  bool startsBlock = false;
  // The run is one block of a gutter cut at its block starts.
  bool blockOfGutter = false;

  std::size_t sideLines() const { return std::min(leftLines, rightLines); }
  // The page draws `word`, in `row`, on `side` of the run.
  void drawn(int side, std::size_t row, const textWord& word);
};

// What the geometry says of a run.
struct geometryVerdict {
  bool runningText = false;  // both sides hold running text: a gutter
  bool strong = false;       // and both fill their columns (no list beside)
};

// Both sides hold running text: the right side fills its column, the left
// side too or is a list whose items mostly fill it. Sorts the run's lists
// of widths and spaces.
geometryVerdict judgeGeometry(gutterRun& r);

// The page draws the run's two sides one after the other, as columns.
bool drawnAsColumns(const gutterRun& r);

// Too few lines for a verdict of its own: fewer than kMinDrawnGutterLines
// flush, or on a side.
bool tooShortToJudge(const gutterRun& r);

// The page draws the run as one block of two columns: its left side, then
// once up to its right side's top, each side's words in order; the right
// side's lines start at the edge, all but a paragraph's first (a display
// of formulas starts them where its terms fall: MD-Bitstream-Bitstream-
// Charter-example.pdf p.3, 2 of 5). Every line flush fails all but
// pairs_beside_table of ColumnGutters.ShortBlocksSideBySideReadPairByPair.
bool drawnAsOneBlock(const gutterRun& r);

// The page draws the run row by row: it changes side on at least every
// other line beside it (a table's rows, a list's items).
bool drawnAsRows(const gutterRun& r);

// The page draws the run straight across it: it changes side on every line
// beside it, in whatever order it takes the rows (which says nothing of
// the columns: ColumnGutters.ProseColumnsDrawnAcrossInAnyRowOrderReadColumnByColumn).
bool drawnRowAfterRow(const gutterRun& r);

// A run the page draws row after row straight across, landing on its edge:
// both sides hold lines of running text that fill their columns, and the
// white band's left edge is straight (the left column's lines end flush).
// That tells a gutter too narrow or too short for the geometry alone from
// code with comments, a table's rows and the rivers of one column.
bool runningTextDrawnAcross(gutterRun& r);

// A row of a run as each side holds it: the line left of the white band
// and the line right of it, each as far as its words stand no wider apart
// than a line's (kMaxLineGap); `first` is nullptr on a side left empty.
struct sideLine {
  const textWord* first = nullptr;  // the leftmost word
  const textWord* last = nullptr;   // the word reaching furthest right
  double llx = 0, urx = 0;
  std::size_t words = 0;
};
struct runRow {
  std::array<sideLine, 2> sides;  // by kLeftSide, kRightSide
  // The run's row before stands right above, no break between (a line on
  // a side there is the line above this one's).
  bool underPrevious = false;
};

// Blocks side by side, each read whole however the page drew them: one
// side holds items (one a line, each starting with a capital or a list's
// number: a list, a poem; or a numbered list whose items go on over the
// lines below), the other such items too or running
// text (lines that fill their column); and the two do not share their
// rows, as a table's cells do: in a few rows at least, one side starts an
// item while the other goes on mid-sentence (in lower case, after a line
// that filled its side, kMinColumnFill of its long lines, without ending a
// sentence, or after a cut word). `rows` are the run's rows, top to bottom.
// The white between them must be clearly wider than the spaces beside it
// (as for running text). Sorts the run's list of spaces.
bool blocksSideBySide(gutterRun& r, std::span<const runRow> rows);

}  // namespace paglex::extractor
