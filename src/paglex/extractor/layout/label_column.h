// A column of labels, each beside its value on its baseline (a form's keys,
// a price list, code beside comments), reads row by row however drawn.
// Columns of words side by side (a list in several columns, names beside a
// paragraph) pair line by line too but read column by column: the labels'
// shape (few lines, flush at one edge, short or ragged) and their marks
// (a colon or leader dots, figures beside words, comments) tell them apart.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/row_region.h"

namespace paglex::extractor {

// One line of the labels' side, leader dots aside.
struct labelLine {
  double start = 0, end = 0;
  std::size_t words = 0;
  double fontsize = 0;
  bool colon = false;    // its last word ends in a colon
  bool leaders = false;  // it ends in leader dots
  bool figures = false;  // its words are all figures
  bool goesOn = false;   // it starts lowercase, going on with a sentence
};

// The value beside a label.
struct valueLine {
  bool figures = false;  // only figures (a quantity, a price, a page number)
  bool comment = false;  // its first word starts a comment
  double start = 0, end = 0;
  bool hyphen = false;
  std::size_t words = 0;
};

// Rows a block of labels holds: fewer than kMinRegionRows say nothing,
// more than kMaxLabelRows are a page's columns. kMaxLabelRows: 19 fails
// "twenty rows ..." and 26 "more rows than a form holds" of
// DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn.
inline constexpr std::size_t kMaxLabelRows = 24;

bool leaderDotsFrom(const std::string& text);  // `isLeaderDots` past its first look
// ".", a run of them, or an ellipsis. Asked of every word of a page: most
// start with neither a dot nor an ellipsis, and one look inline decides.
inline bool isLeaderDots(const std::string& text) {
  return !text.empty() && (text.front() == '.' || text.front() == '\xE2') && leaderDotsFrom(text);
}
bool endsInColon(const std::string& text);
// Digits, with the signs, stops, commas, currency and brackets numbers carry.
bool isFigure(const std::string& text);
bool endsInHyphen(const std::string& text);   // a word broken at a line's end
bool startsComment(const std::string& text);  // "#", "//", "/*", "--", "%", ";"

// Do the labels (flush at one edge, each ending in a colon or short or
// ragged) mark a block of labels and values (a colon or leader dots ending
// each, figures beside words, or comments)? Values that are running text
// are a paragraph beside names in its margin. `values` pair with `labels`.
bool labelsOfValues(std::span<const labelLine> labels, std::span<const valueLine> values);

// The regions of labels beside their values, from the page's rows before
// paragraphs grow: rows cut into pieces where growth would not bridge the
// white, the pieces gathered into the columns growth would make; a column
// of labels beside one of their values (`labelsOfValues`), columns of
// figures after them, no gutter between, is a region read across its rows.
// Linear in the words: `work` (if not null) counts the words and pieces looked at.
std::vector<rowRegion> voteLabelsBesideValues(const pageRows& rows, const columnGutters* gutters,
                                              std::size_t* work = nullptr);

}  // namespace paglex::extractor
