// A column of labels, each beside its value on its own baseline: the keys of
// a form, the items of a price list, code beside its comments. Such rows
// read row by row however the page drew them; what tells them from a column
// of running text beside another (which reads column by column) is the
// labels' side: few lines, each short or all of them ragged, flush at one
// edge.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace paglex::extractor {

// One line of the labels' side: where it starts and ends (leader dots
// aside), how many words it holds before them, its font size, and whether
// its last word (before them) ends in a colon.
struct labelLine {
  double start = 0, end = 0;
  std::size_t words = 0;
  double fontsize = 0;
  bool colon = false;
};

// Does the word end in a colon?
bool endsInColon(const std::string& text);

// Rows a block of labels and values holds: fewer are no table (two lines
// side by side say nothing), more are a page's columns (an index, a list
// beside prose run longer). Pinned from below by
// ColumnGutters.AShortFormDrawnSortedByFontReadsRowByRow (three rows);
// from above by the cases of 20 rows in
// DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn.
inline constexpr std::size_t kMinLabelRows = 3;
inline constexpr std::size_t kMaxLabelRows = 24;

// Is the word leader dots ("." or a run of them, or an ellipsis)?
bool isLeaderDots(const std::string& text);

// Do the lines read as labels, each with the value beside it: between
// kMinLabelRows and kMaxLabelRows of them, flush left or flush right, and
// either each ending in a colon, or flush at one edge only and each of a
// few words or ragged (most of them well short of the longest)? Running
// text fills its column: its lines are long and end near one edge.
bool readsAsLabels(std::span<const labelLine> lines);

}  // namespace paglex::extractor
