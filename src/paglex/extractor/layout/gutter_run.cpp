// The verdicts on a gutter's run: running text on both sides by the geometry
// (rules fitted to pages without a telling drawing), columns or rows by the drawing.
#include "paglex/extractor/layout/gutter_run.h"

#include <charconv>

#include "common/utf.h"
#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {
namespace {

// The share of the right side's lines flush at its edge (a river wanders).
// Real pages: 0.25 changes 5 (erewhon-doc.pdf, lwc-zpravodaj.pdf); 0.75
// changes 3 (erewhon-doc.pdf, microtype-DE.pdf, latexindent.pdf).
constexpr double kMinFlushShare = 0.5;
// Running text: lines of this many words and font sizes wide on average
// (cells and list markers hold fewer). Pinned: 5 fails
// ColumnGutters.SearchOnSyntheticWords and SearchFollowsTheDrawing; 1.25
// changes 46 real files (dvipdfmx.pdf, amssymb.pdf, stix2.pdf).
constexpr double kMinWordsPerLine = 2.5;
// Pinned: 10 fails ColumnGutters.ProseColumnsDrawnAcrossWhoseGutterTheGeometryMisses;
// 2.5 changes 11 real files (unimath-erewhon.pdf, erewhon-doc.pdf, tracklang-code.pdf).
constexpr double kMinColumnWidth = 5;
// Running text fills its column: its lines average at least this share of
// its long lines (the longest but a tenth); code with comments is ragged. A
// left list's item ends pull its average down but leave its middle line this
// share. Pinned: 0.375 fails ColumnGutters.PagesWithoutAGutterKeepTheirText,
// 0.9 ColumnsDrawnStraightAcrossKeepTheirOrder.
constexpr double kMinColumnFill = 0.75;
// Pinned: 0.8 fails ColumnGutters.PagesWithoutAGutterKeepTheirText, 1
// (the longest line) AJumpOverTheBandAfterWiderSpacesStillLandsAlike.
constexpr double kLongLineRank = 0.9;
// Pinned: 2 or 4 times fails ColumnGutters.SearchOnSyntheticWords.
constexpr std::size_t kMinTightGutterLines = 3 * kMinGutterLines;

// Do kMinFlushShare of the left lines end flush at the band (its narrowest)?
bool bandEdgeStraight(const gutterRun& r) {
  const double narrowest = std::ranges::min(r.widths);
  const auto flush =
      std::ranges::count_if(r.widths, [&](double w) { return w <= narrowest + kFlushTolerance * r.fontsize; });
  return static_cast<double>(flush) >= kMinFlushShare * static_cast<double>(r.widths.size());
}

// `tightColumns`: justified columns may be flush through a tight white;
// else the spaces must be measured (sides of one word between other runs
// have none).
bool clearOfSpaces(gutterRun& r, bool tightColumns = true) {
  if (r.widths.empty() || (!tightColumns && r.spaces.empty())) return false;
  if (std::ranges::min(r.widths) >= kMinGutterToSpace * middle(r.spaces)) return true;
  return tightColumns && bandEdgeStraight(r) && r.leftSide.lines >= kMinTightGutterLines && r.rightSide.lines >= kMinTightGutterLines;
}

// Running text on a side: enough lines, words and width per line.
bool holdsText(const sideText& t, double fontsize, std::size_t minLines = kMinGutterLines,
               double minWordsPerLine = kMinWordsPerLine) {
  const double n = static_cast<double>(t.lines);
  return t.lines >= minLines && static_cast<double>(t.words) >= minWordsPerLine * n &&
         t.width >= kMinColumnWidth * fontsize * n;
}

// The long lines' value (kLongLineRank) of `values`, not empty.
double longLineOf(std::vector<double>& values) {
  const auto rank = values.begin() + static_cast<std::ptrdiff_t>(kLongLineRank * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), rank, values.end());
  return *rank;
}

// How a side's lines fill its column, on average and in the middle line,
// as shares of its long lines.
struct columnFill {
  double average = 0, middle = 0;
};

columnFill fillOf(sideText& t) {
  const double longLine = longLineOf(t.widths);
  if (!(longLine > 0)) return {};
  return {t.width / static_cast<double>(t.widths.size()) / longLine, middle(t.widths) / longLine};
}

// Running text filling its column (kMinColumnFill on average).
bool fillsColumn(sideText& t, double fontsize, std::size_t minLines = kMinGutterLines,
                 double minWordsPerLine = kMinWordsPerLine) {
  return holdsText(t, fontsize, minLines, minWordsPerLine) && fillOf(t).average >= kMinColumnFill;
}

bool levelRowForRow(const gutterRun& r) {
  const std::size_t rows = r.lastRow - r.firstRow + 1;
  return r.whiteAround && r.leftSide.lines == rows && r.rightSide.lines == rows;
}

// "One word a line": at most this many words a left line on average.
// Pinned from below only: 0.9 fails ColumnGutters.SearchFollowsTheDrawing
// ("labels beside cells of two lines", "of three lines"); 1, 2, 4 fail none.
constexpr double kMaxLabelWordsPerLine = 1.5;
// "Twice its lines": at least this many right lines for each left line.
// Pinned from above only: 3 fails ColumnGutters.SearchFollowsTheDrawing
// ("labels beside cells of two lines"); 1.5 and 1 fail none (labels beside
// every line stay a column because they stack).
constexpr double kMinCellLinesPerLabel = 2;

// A left side of one word a line, no two lines stacked, beside twice its
// lines holds a table's labels level with wrapped cells: a spreadsheet draws
// its one-line cells, then its wrapped ones, no column before another
// (lo_calc_order_wrapped_cells). A label beside every line stays a column
// (ColumnGutters.SearchFollowsTheDrawing, "labels beside lines"), as do
// macro names stacked beside code (eledpar.pdf p.55).
bool labelsBesideWrappedCells(const gutterRun& r) {
  return r.stackedLeftLines == 0 &&
         static_cast<double>(r.leftSide.words) <= kMaxLabelWordsPerLine * static_cast<double>(r.leftSide.lines) &&
         kMinCellLinesPerLabel * static_cast<double>(r.leftSide.lines) <= static_cast<double>(r.rightSide.lines);
}

// Does the line start an item: a list's number, a bullet alone before the
// item's words (a hyphen or dash, U+2022 and its kin, a geometric shape:
// not a brace or bracket of code), or a capital then a small letter (a lone
// capital or a code such as "U+0041" is none)?
bool startsItem(const sideLine& l) {
  if (isListNumber(*l.first)) return true;
  const std::string& t = l.first->text;
  std::size_t pos = 0;
  if (t.empty()) return false;
  const char32_t c = common::NextUtf8(t, pos);
  if (pos == t.size()) {
    return l.words > 1 && (isHyphen(c) || c == U'\u2013' || c == U'\u2014' || c == U'\u00B7' || c == U'\u2022' ||
                           c == U'\u2023' || c == U'\u2043' || c == U'\u2219' || (c >= U'\u25A0' && c <= U'\u25FF'));
  }
  return isUppercaseLetter(c) && isLowercaseLetter(common::NextUtf8(t, pos));
}

// What one side of a run holds, row by row.
struct sideItems : sideText {
  std::size_t items = 0;    // lines starting an item
  std::size_t numbers = 0;  // of them, lines starting with a list's number
  std::size_t goingOn = 0;  // lines going on with the sentence above
  std::size_t lastNumber = 0;  // the value of its last list number
  double left = kInfinity;  // where its leftmost line starts
  double longEnd = 0;       // where its long lines end (kLongLineRank)
};

sideItems measureSide(std::span<const runRow> rows, int side) {
  sideItems t;
  std::vector<double> ends;
  for (const runRow& row : rows) {
    const sideLine& l = row.sides[static_cast<std::size_t>(side)];
    if (l.first == nullptr) continue;
    t.add(l.words, l.last->Urx - l.first->Llx);
    t.left = std::min(t.left, l.first->Llx);
    ends.push_back(l.last->Urx);
  }
  if (!ends.empty()) t.longEnd = longLineOf(ends);
  return t;
}

// Does line k of the side go on with the sentence above: lower case, the
// line right above ending in a cut word or filling the side without ending a
// sentence? A line of one word wraps nowhere; one starting with the word
// the line above starts with is a table's next row ("yes yes").
bool goesOn(std::span<const runRow> rows, std::size_t k, int side, const sideItems& t) {
  const std::size_t s = static_cast<std::size_t>(side);
  const sideLine& l = rows[k].sides[s];
  if (l.first == nullptr || l.first->text.empty() || k == 0 || !rows[k].underPrevious) return false;
  std::size_t pos = 0;
  if (!isLowercaseLetter(common::NextUtf8(l.first->text, pos))) return false;
  const sideLine& above = rows[k - 1].sides[s];
  if (above.first == nullptr || above.words < 2 || above.first->text == l.first->text) return false;
  if (isHyphen(lastCodePoint(above.last->text))) return true;
  return !endsSentence(above.last->text) && above.last->Urx - t.left >= kMinColumnFill * (t.longEnd - t.left);
}

}  // namespace

double middle(std::vector<double>& values) {
  if (values.empty()) return 0;
  const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), mid, values.end());
  return *mid;
}

void gutterRun::drawn(int side, std::size_t row, const textWord& word) {
  if (drawnSide >= 0 && side != drawnSide) {
    ++sideChanges;
    const bool up = row < drawnRow;
    if (up) ++upwardChanges;
    if (side == kRightSide ? !up : row <= lowestDrawnRow) ++contraryChanges;
    // A block's columns: its left side, then up to the top of its right
    // side; then back to the left side below all of it, the next block.
    if (side == kRightSide && up) blockColumnsDrawn = true;
    if (side == kLeftSide && row > lowestDrawnRow && blockColumnsDrawn) {
      blockStarts.push_back(row);
      blockColumnsDrawn = false;
    }
  } else if (drawnSide >= 0) {
    ++drawnPairs;
    if (row >= drawnRow && drawnAsNeighbours(*drawnWord, word)) ++neighbourPairs;
  }
  drawnSide = side;
  drawnRow = row;
  lowestDrawnRow = std::max(lowestDrawnRow, row);
  drawnWord = &word;
}

// Code with a comment lined up after each line has short comments on the
// right. A right side none of whose lines stacks on another is no column:
// overfull lines of code between lines of prose run on past one edge.
geometryVerdict judgeGeometry(gutterRun& r) {
  if (!holdsText(r.leftSide, r.fontsize) || !holdsText(r.rightSide, r.fontsize) || r.stackedRightLines == 0) return {};
  const columnFill left = fillOf(r.leftSide), right = fillOf(r.rightSide);
  const bool runningText = right.average >= kMinColumnFill &&
                           (left.average >= kMinColumnFill || left.middle >= kMinColumnFill) &&
                           static_cast<double>(r.flushLines) >=
                               kMinFlushShare * static_cast<double>(r.rightSide.lines) &&
                           clearOfSpaces(r);
  return {runningText, runningText && left.average >= kMinColumnFill};
}

// Columns change side about once per column, not per row: blocks one below
// another (sections under headings across them) change twice each, up to the
// right column's top and down to the next block's left one, each side in
// order. A right side drawn whole before the left changes once, against
// that order: still columns where the sides stand level row for row, white
// above and below (a form's two halves). A shorter right side drawn first is
// a float or margin notes (enigma-doc p.8, lecturer-doc p.21), or a heading
// in the margin level with a paragraph's first lines (gates-doc p.2).
bool drawnAsColumns(const gutterRun& r) {
  if (labelsBesideWrappedCells(r)) return false;
  const bool sideAfterSide = r.contraryChanges == 0 || (r.sideChanges == 1 && levelRowForRow(r));
  return r.leftSide.lines >= kMinDrawnGutterLines && r.rightSide.lines >= kMinDrawnGutterLines && sideAfterSide &&
         !drawnAsRows(r) &&
         static_cast<double>(r.neighbourPairs) >= kCoherentDrawingShare * static_cast<double>(r.drawnPairs);
}

bool tooShortToJudge(const gutterRun& r) {
  return r.flushLines < kMinDrawnGutterLines || r.sideLines() < kMinDrawnGutterLines;
}

bool drawnAsOneBlock(const gutterRun& r) {
  return r.leftSide.lines > 0 && r.rightSide.lines > 0 && r.flushLines + 1 >= r.rightSide.lines &&
         r.sideChanges == 1 && r.upwardChanges == 1 && r.contraryChanges == 0 &&
         static_cast<double>(r.neighbourPairs) >= kCoherentDrawingShare * static_cast<double>(r.drawnPairs);
}

// One change per two lines. Pinned: one per three fails
// ColumnGutters.AListOfLongItemsBesideProseKeepsItsGutter and SearchFollowsTheDrawing;
// two per three SearchFollowsTheDrawing, DrawnRows.PagesDrawnRowByRowReadRowByRow
// and DrawnRows.WordsComeInTheOrderMutoolReadsThem.
bool drawnAsRows(const gutterRun& r) { return 2 * r.sideChanges >= r.sideLines(); }

// One change per line. No test fails at three or five per four lines; real
// pages move: three changes lua-typo.pdf, five pythontex.pdf.
bool drawnRowAfterRow(const gutterRun& r) { return r.sideChanges >= r.sideLines(); }

bool runningTextDrawnAcross(gutterRun& r) {
  // Narrow justified columns hold fewer words a line. Pinned: 2.5 fails
  // wide_spaces_rows (its last column holds 2.3).
  constexpr double kMinWordsPerLineDrawnAcross = 2;
  return !r.widths.empty() && fillsColumn(r.leftSide, r.fontsize, kMinDrawnGutterLines, kMinWordsPerLineDrawnAcross) &&
         fillsColumn(r.rightSide, r.fontsize, kMinDrawnGutterLines, kMinWordsPerLineDrawnAcross) &&
         bandEdgeStraight(r) && drawnRowAfterRow(r);
}

bool blocksSideBySide(gutterRun& r, std::span<const runRow> rows) {
  // (A line's first word and the rest of it are no blocks, nor are a
  // bullet and the word after it: sourcecode113.pdf p.80, skb.pdf p.37.)
  if (!clearOfSpaces(r, false)) return false;
  std::array<sideItems, 2> sides = {measureSide(rows, kLeftSide), measureSide(rows, kRightSide)};
  std::size_t crossed = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::array<bool, 2> item{}, on{}, counted{};
    for (int side : {kLeftSide, kRightSide}) {
      const std::size_t s = static_cast<std::size_t>(side);
      const sideLine& l = rows[k].sides[s];
      if (l.first == nullptr) continue;
      item[s] = startsItem(l);
      on[s] = !item[s] && goesOn(rows, k, side, sides[s]);
      sides[s].items += item[s] ? 1 : 0;
      sides[s].goingOn += on[s] ? 1 : 0;
      if (!isListNumber(*l.first)) continue;
      ++sides[s].numbers;
      std::size_t number = 0;  // "12." is 12 (0 past the type's range)
      std::from_chars(l.first->text.data(), l.first->text.data() + l.first->text.size() - 1, number);
      counted[s] = number == sides[s].lastNumber + 1;
      sides[s].lastNumber = number;
    }
    // Each side going on with its own count ("1." beside "1.", "2." beside
    // "2."; a grid numbered across counts 1, 3, 5 down a side) are two lists.
    if ((item[0] && on[1]) || (on[0] && item[1]) || (counted[0] && counted[1])) ++crossed;
  }
  if (crossed < kMinRegionRows) return false;
  // One item a line, or numbered items going on over the lines below.
  auto items = [](const sideItems& t) {
    return t.lines > 0 && (t.items == t.lines || (t.numbers > 0 && t.numbers == t.items && t.numbers + t.goingOn == t.lines));
  };
  return (items(sides[0]) && (items(sides[1]) || fillsColumn(sides[1], r.fontsize))) ||
         (items(sides[1]) && fillsColumn(sides[0], r.fontsize));
}

}  // namespace paglex::extractor
