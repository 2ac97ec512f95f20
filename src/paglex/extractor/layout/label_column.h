// A column of labels, each beside its value on its own baseline: the keys of
// a form, the items of a price list, code beside its comments. Such rows
// read row by row however the page drew them. Columns of words side by
// side (a list set in several columns, names stacked beside a paragraph)
// pair line by line just as well and read column by column: what tells the
// two apart is the labels' shape (few lines, flush at one edge, short or
// ragged) together with what marks them as labels of values: a colon or
// leader dots ending each label, values that are figures beside labels
// that are not, or values that are comments. Names flush right in a
// margin beside a paragraph (a macro's names beside its description) are
// no labels.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace paglex::extractor {

// One line of the labels' side: where it starts and ends (leader dots
// aside), how many words it holds before them, its font size, whether its
// last word (before them) ends in a colon, whether it ends in leader dots,
// and whether its words are all figures.
struct labelLine {
  double start = 0, end = 0;
  std::size_t words = 0;
  double fontsize = 0;
  bool colon = false;
  bool leaders = false;
  bool figures = false;
};

// What the value beside a label holds: only figures (a quantity, a price,
// a page number), or a comment (its first word starts with a comment
// mark); where it starts and ends, its words, and whether it ends in a
// hyphen.
struct valueLine {
  bool figures = false;
  bool comment = false;
  double start = 0, end = 0;
  bool hyphen = false;
  std::size_t words = 0;
};

// Rows a block of labels and values holds: fewer are no table (two lines
// side by side say nothing), more are a page's columns. kMinLabelRows:
// 4 fails ColumnGutters.AShortFormDrawnSortedByFontReadsRowByRow (three
// rows), 2 fails "two numbers are no list" of
// LabelRows.ListNumbersJoinTheLinesTheyStandLevelWith. kMaxLabelRows: 19
// fails the cases "twenty rows ..." and 26 the case "more rows than a form
// holds" of DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn.
inline constexpr std::size_t kMinLabelRows = 3;
inline constexpr std::size_t kMaxLabelRows = 24;

// Is the word leader dots ("." or a run of them, or an ellipsis)?
bool isLeaderDots(const std::string& text);
// Does the word end in a colon?
bool endsInColon(const std::string& text);
// Is the word a figure: digits, with the signs, stops, commas, currency
// and brackets that numbers carry?
bool isFigure(const std::string& text);
// Does the word end in a hyphen (a word broken at a line's end)?
bool endsInHyphen(const std::string& text);
// Does the word start a comment ("#", "//", "/*", "--", "%", ";")?
bool startsComment(const std::string& text);

// Do the lines read as labels, each with the value beside it: between
// kMinLabelRows and kMaxLabelRows of them, flush left or flush right, and
// either each ending in a colon, or flush at one edge only and each of a
// few words or ragged (most of them well short of the longest)? Running
// text fills its column: its lines are long and end near one edge.
bool readsAsLabels(std::span<const labelLine> lines);

// Do the labels (which read as such) mark a block of labels and values:
// each ends in a colon or in leader dots, or every value is figures (and
// not every label), or every value a comment? Values that are the lines of
// running text (flush left, and either justified to one right edge but the
// last, lines of several words, or one of them but the last ending in a
// hyphen) are a paragraph beside names in its margin. `values` pairs with
// `labels` line by line.
bool labelsOfValues(std::span<const labelLine> labels, std::span<const valueLine> values);

}  // namespace paglex::extractor
