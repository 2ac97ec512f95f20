// What tells a column of labels from a column of running text.
#include "paglex/extractor/layout/label_column.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/region_rows.h"

namespace paglex::extractor {
namespace {

// A label of this many words or fewer need not be ragged ("Date of birth").
// Pinned by DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn: 1
// fails "short names beside figures", 5 "lines of running text beside figures".
constexpr std::size_t kMaxLabelWords = 3;
// A ragged side: fewer than half its lines reach this share of the
// longest's width (ragged running text ends within a word or two of its
// edge). Pinned: 0.6 fails ColumnGutters.CodeWithCommentsDrawnColumnByColumnReadsRowByRow
// (half the code lines reach 0.69); 0.95 fails "lines of running text
// beside figures" of DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn.
constexpr double kFilledShare = 0.75;
// A justified line spreads at least this many words (values of one or two
// line up at both edges without being running text). Pinned: 1 fails
// price_list_columns of DrawnRows.TablesDrawnColumnByColumnReadRowByRow; 5
// "names flush right beside a justified paragraph" of
// DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn.
constexpr std::size_t kJustifiedWords = 3;

// Do the values wrap as running text: flush left, and justified (the last
// line aside) or hyphenated at a line's end?
bool runningText(std::span<const valueLine> values, double fontsize) {
  if (values.size() < 2) return false;
  double minStart = INFINITY, maxEnd = -INFINITY;
  for (const valueLine& v : values) minStart = std::min(minStart, v.start);
  const std::span<const valueLine> wrapped = values.first(values.size() - 1);
  for (const valueLine& v : wrapped) maxEnd = std::max(maxEnd, v.end);
  const double tol = kFlushTolerance * fontsize;
  if (!std::ranges::all_of(values, [&](const valueLine& v) { return v.start - minStart <= tol; })) return false;
  return std::ranges::any_of(wrapped, [](const valueLine& v) { return v.hyphen; }) ||
         std::ranges::all_of(wrapped,
                             [&](const valueLine& v) { return v.words >= kJustifiedWords && maxEnd - v.end <= tol; });
}

// Does a line of the labels after the first, of several words, start
// lowercase: going on the sentence above it, a colon or none (a poem's
// questions, clauses leading to what follows)? Then colons mark no labels.
// A key of one word may be lowercase ("host:", "port:"); leader dots mark
// an entry whatever its case.
bool goesOnASentence(std::span<const labelLine> lines) {
  return lines.size() > 1 && std::ranges::any_of(lines.subspan(1), [](const labelLine& l) {
           return l.goesOn && l.words > 1 && !l.leaders;
         });
}

bool colonLabels(std::span<const labelLine> lines) {
  return std::ranges::all_of(lines, [](const labelLine& l) { return l.colon; }) && !goesOnASentence(lines);
}

// Between kMinRegionRows and kMaxLabelRows lines, flush left or right, and
// each ending in a colon, or flush at one edge only and of few words or
// ragged (running text fills its column, its lines ending near one edge).
bool readsAsLabels(std::span<const labelLine> lines) {
  const std::size_t n = lines.size();
  if (n < kMinRegionRows || n > kMaxLabelRows) return false;
  double minStart = INFINITY, maxEnd = -INFINITY, widest = 0, fs = 0;
  bool fewWords = true;
  for (const labelLine& l : lines) {
    if (!(std::isfinite(l.start) && std::isfinite(l.end) && l.fontsize > 0 && l.words > 0)) return false;
    minStart = std::min(minStart, l.start);
    maxEnd = std::max(maxEnd, l.end);
    widest = std::max(widest, l.end - l.start);
    fs = std::max(fs, l.fontsize);
    fewWords = fewWords && l.words <= kMaxLabelWords;
  }
  const double tol = kFlushTolerance * fs;
  const bool flushLeft = std::ranges::all_of(lines, [&](const labelLine& l) { return l.start - minStart <= tol; });
  const bool flushRight = std::ranges::all_of(lines, [&](const labelLine& l) { return maxEnd - l.end <= tol; });
  if (!flushLeft && !flushRight) return false;
  // A form's labels each end in a colon, whatever their lengths.
  if (colonLabels(lines)) return true;
  // Lines flush at both edges are a block of their own, as much a column
  // as a table's (ColumnGutters.SearchFollowsTheDrawing, "labels beside
  // lines"; TextPage.ParagraphGrowth).
  if (flushLeft && flushRight) return false;
  if (fewWords) return true;
  const auto filled =
      std::ranges::count_if(lines, [&](const labelLine& l) { return l.end - l.start >= kFilledShare * widest; });
  return 2 * static_cast<std::size_t>(filled) < n;
}

// What marks labels of values: a colon or leader dots ending each label,
// values of figures beside words (figures beside figures are sums set side
// by side), or comments.
bool markedAsLabels(std::span<const labelLine> labels, std::span<const valueLine> values) {
  if (std::ranges::all_of(labels, [](const labelLine& l) { return l.colon || l.leaders; }) &&
      !goesOnASentence(labels)) {
    return true;
  }
  if (std::ranges::all_of(values, [](const valueLine& v) { return v.figures; }) &&
      !std::ranges::all_of(labels, [](const labelLine& l) { return l.figures; })) {
    return true;
  }
  return std::ranges::all_of(values, [](const valueLine& v) { return v.comment; });
}

}  // namespace

bool isLeaderDots(const std::string& text) {
  if (text.empty()) return false;
  if (text == "\xE2\x80\xA6") return true;  // an ellipsis
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.'; });
}

bool endsInColon(const std::string& text) { return !text.empty() && text.back() == ':'; }

bool isFigure(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (std::string_view("+-.,%$/()").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return digit;
}

bool endsInHyphen(const std::string& text) { return text.size() >= 2 && text.back() == '-'; }

bool startsComment(const std::string& text) {
  const std::string_view t(text);
  return t.starts_with("#") || t.starts_with("//") || t.starts_with("/*") || t.starts_with("--") ||
         t.starts_with("%") || t.starts_with(";");
}

bool labelsOfValues(std::span<const labelLine> labels, std::span<const valueLine> values) {
  if (labels.size() != values.size() || !readsAsLabels(labels)) return false;
  double fs = 0;
  for (const labelLine& l : labels) fs = std::max(fs, l.fontsize);
  return !runningText(values, fs) && markedAsLabels(labels, values);
}

}  // namespace paglex::extractor
