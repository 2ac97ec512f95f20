// A candidate gutter's run: the rows a white band runs through at one place,
// the text on each side and how the page drew it, and the verdicts on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Lines starting this many font sizes from a column's left edge are flush.
// Pinned from below: 0.08 fails ContentsNumbers.AnEntrysSectionNumberLeadsIntoItsTitle
// (0.05 also DrawnRows.AuthorBlocksDrawnRowByRowReadWhole); from above: 0.2
// fails ColumnGutters.AJumpOverTheBandAfterWiderSpacesStillLandsAlike,
// 0.125 fails none and moves 174 real pages against mutool, 28 down
// (microtype-code.pdf p.224 1.000 to 0.770) and 40 up (libertine.pdf p.28
// 0.537 to 1.000). A word ending this close before the edge of a sheet's
// column touches it: at 0 scholax-doc.pdf p.7 parts the subscripts of a
// matrix from their letters; at 0.3 DrawnCells.PrintedSheetsReadRowByRow
// fails (a sheet's counts end 0.2 of their size before the next column).
inline constexpr double kFlushTolerance = 0.1;
// Lines a gutter needs on each side, by the geometry alone and by the drawing.
// Pinned both ways: kMinGutterLines at 5 and 7 fails
// ColumnGutters.SearchOnSyntheticWords (4 also
// DrawnRows.AMarginNoteCalledAtAParagraphsEndReadsAfterIt, 8 also
// BlocksSideBySide.APoemBesideProseDrawnAcrossReadsAsTwoBlocks); on real
// pages against mutool 5 lowers 113 (datatool-code.pdf p.486 1.000 to
// 0.634) and raises 26, 7 lowers 39 (fancyhdr.pdf p.7 0.953 to 0.686) and
// raises 54. kMinDrawnGutterLines at 2 fails
// ColumnGutters.ShortBlocksSideBySideReadPairByPair, at 4
// ColumnGutters.SearchFollowsTheDrawing,
// RowEndDates.ADateReadsWithItsTitleBeforeTheLinesUnderIt and seven more.
inline constexpr std::size_t kMinGutterLines = 6;
inline constexpr std::size_t kMinDrawnGutterLines = 3;
// A gutter is in every row at least this many times the middle word space
// beside it (code lined up one space after code is none). Narrow justified
// columns may space words wider than their gutter: then both columns must
// be flush through kMinTightGutterLines. Where monospaced text gives the
// geometry too many edges, only white this many times the row's narrowest
// space starts a phrase. Pinned: 0.625 fails
// ColumnGutters.SearchOnSyntheticWords, 2.5 ProseColumnsDrawnAcrossWhoseGutterTheGeometryMisses;
// in the monospaced search, 1.15 fails ColumnGutters.TheDrawingOrderDecides
// (dense_tabs_rows: 5.6 after a number of four digits, 4.8 between two,
// read as columns); from above, 5 moves no test (set5 b2_across_ragged_list
// still reads whole), but columns two spaces apart need at most 2.
inline constexpr double kMinGutterToSpace = 1.25;

inline constexpr int kLeftSide = 0, kRightSide = 1;

// The middle value (the upper one of an even count); 0 for none.
double middle(std::vector<double>& values);

// The lines on one side of a run: how many, their words and their widths.
struct sideText {
  std::size_t lines = 0, words = 0;
  double width = 0;  // summed
  std::vector<double> widths;

  void add(std::size_t lineWords, double lineWidth) {
    ++lines;
    words += lineWords;
    width += lineWidth;
    widths.push_back(lineWidth);
  }
};

// White rows (and a few overshot ones) along an edge, first and last flush.
struct gutterRun {
  double x = 0, fontsize = 0;  // the edge, and the font size of the lines starting there
  std::size_t firstRow = 0, lastRow = 0;
  bool whiteAround = false;  // no row stands a line's distance above or below
  // Right lines with another right line at most two rows above (a column's
  // lines stack, its rows interleaved with the left column's where their
  // baselines differ); 32 bits fill the white after the flag. The two rows
  // are pinned both ways by ColumnGutters.LinesRunningOnPastOnePlaceAmongProseAreNoColumn:
  // one loses the interleaved columns' gutter, three keeps one beside code
  // every third row (titles.pdf p.27, 0.863 against mutool, 1.000 at two).
  std::uint32_t stackedRightLines = 0;
  // The text on each side, summed over the rows that have some.
  sideText leftSide{}, rightSide{};
  std::size_t flushLines = 0;
  // Left lines right under another, and the row after the last one measured
  // (a column's lines stack; a table's labels beside wrapped cells do not).
  std::size_t stackedLeftLines = 0, rowAfterLeftLine = 0;
  double left = -kInfinity;  // the longest left line's end
  double top = -kInfinity, bottom = kInfinity;
  std::vector<double> widths{};  // of the white band in each row with a left line
  std::vector<double> spaces{};  // between the words of the lines on both sides
  // How often the drawing changes side; then goes up to an earlier row; goes
  // against columns drawn left before right in blocks one below another
  // (left to right it goes up, right to left down below all it drew).
  std::size_t sideChanges = 0, upwardChanges = 0, contraryChanges = 0;
  // Words drawn one after the other on one side, and of them neighbours (next
  // on the line or starting a following one, never above: a slanted line's
  // glyphs are no column).
  std::size_t drawnPairs = 0, neighbourPairs = 0;
  // The side, row and word of the last word drawn, and the lowest row.
  int drawnSide = -1;
  std::size_t drawnRow = 0, lowestDrawnRow = 0;
  const textWord* drawnWord = nullptr;
  // The rows where the drawing, having drawn a block's left side and then its
  // right side from the top, comes back to the left below all it drew: a new
  // block of two columns (code beside a table, example after example). A
  // right side drawn first (a margin's captions) starts none.
  std::vector<std::size_t> blockStarts{};
  bool blockColumnsDrawn = false;  // since the last block start
  bool startsBlock = false;    // from a block start on: no gutter above goes on into it
  bool blockOfGutter = false;  // one block of a gutter cut at its block starts
  // The row of the last right line measured (for stackedRightLines; rows
  // stay under kMaxPageMarks, and 32 bits fill the white after the flags).
  std::uint32_t lastRightRow = 0;

  std::size_t sideLines() const { return std::min(leftSide.lines, rightSide.lines); }
  // The page draws `word`, in `row`, on `side` of the run.
  void drawn(int side, std::size_t row, const textWord& word);
};

// What the geometry says of a run.
struct geometryVerdict {
  bool runningText = false;  // both sides hold running text: a gutter
  bool strong = false;       // and both fill their columns (no list beside)
};

// Both sides hold running text: the right side fills its column, the left
// too or is a list whose items mostly fill it. Sorts the run's lists.
geometryVerdict judgeGeometry(gutterRun& r);

// The page draws the run's two sides one after the other, as columns.
bool drawnAsColumns(const gutterRun& r);

// Fewer than kMinDrawnGutterLines flush, or on a side.
bool tooShortToJudge(const gutterRun& r);

// The page draws the run as one block: its left side, then once up to its
// right side's top, each side in order; the right side's lines flush but a
// paragraph's first (a display of formulas starts them where its terms fall:
// MD-Bitstream-Bitstream-Charter-example.pdf p.3, 2 of 5). Every line flush
// fails all but pairs_beside_table of ColumnGutters.ShortBlocksSideBySideReadPairByPair.
bool drawnAsOneBlock(const gutterRun& r);

// The page changes side on at least every other line (a table, a list).
bool drawnAsRows(const gutterRun& r);

// The page changes side on every line, in whatever row order (which says
// nothing of columns: ColumnGutters.ProseColumnsDrawnAcrossInAnyRowOrderReadColumnByColumn).
bool drawnRowAfterRow(const gutterRun& r);

// A run drawn row after row straight across: running text filling both
// columns, the band's left edge straight (left lines end flush). That tells a
// gutter too narrow or short for the geometry from code with comments, a
// table's rows and the rivers of one column.
bool runningTextDrawnAcross(gutterRun& r);

// A row of a run as each side holds it: the line on each side of the band,
// as far as its words stand within kMaxLineGap; `first` null on an empty side.
struct sideLine {
  const textWord* first = nullptr;  // the leftmost word
  const textWord* last = nullptr;   // the word reaching furthest right
  std::size_t words = 0;
};
struct runRow {
  std::array<sideLine, 2> sides;  // by kLeftSide, kRightSide
  bool underPrevious = false;  // the row before stands right above, no break between
};

// Blocks side by side, each read whole however drawn: one side holds items
// (one a line, each starting with a capital or a list's number: a list, a
// poem; or numbered items going on over the lines below), the other such
// items too or running text; and they do not share rows as a table's cells
// do: in a few rows one side starts an item while the other goes on
// mid-sentence (lower case after a line that filled its side, kMinColumnFill
// of its long lines, ending no sentence, or after a cut word). The white must
// be clearly wider than the spaces beside it. `rows` are the run's rows, top
// to bottom. Sorts the run's list of spaces.
bool blocksSideBySide(gutterRun& r, std::span<const runRow> rows);

}  // namespace paglex::extractor
