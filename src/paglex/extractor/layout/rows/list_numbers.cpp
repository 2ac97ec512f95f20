// Keeping a list's numbers with their items.
#include "paglex/extractor/layout/rows/list_numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {

namespace {

// Does row r end in a page number led to by leader dots (a contents entry;
// a line of code ending in a figure, a glyph table's row ending in its
// label again across white, are none)?
bool endsInPageNumber(const pageRows& rows, const pageRow& r) {
  const std::size_t last = rows.reachingWord[r.end - 1];
  return last > r.begin + 1 && isNumber(*rows.words[last]) && isLeaderDots(rows.words[last - 1]->text);
}

// A section number the page drew just before `first`, its title's first
// word, which holds a letter ("64-bit", not a date or a figure of a table's
// row: a revision table's "1.0" before "2018-04-29"); a chapter's plain
// number too where its row is a contents entry (`endsInPageNumber`).
bool sectionNumberDrawnBefore(const pageRows& rows, const pageRow& r, const textWord& number, const textWord& first,
                              const pageDrawing& drawing) {
  // Most rows start with a word: told by its first letter before the
  // whole text is read.
  const std::string& t = number.text;
  if (!drawing.decides() || t.empty() || !((t[0] >= '0' && t[0] <= '9') || (t[0] >= 'A' && t[0] <= 'Z')) ||
      !anyLetter(first.text)) {
    return false;
  }
  const bool section = isSectionNumber(number);
  if (!section && !(t.size() <= 3 && isNumber(number))) return false;
  if (!drawing.ranks(number) || !drawing.ranks(first) || first.drawRank != number.drawRank + 1) return false;
  return section || endsInPageNumber(rows, r);
}

// A number standing before the next word of its row that may start an item.
struct item {
  std::size_t row;    // its page row
  std::size_t first;  // the item's first word, in `pageRows::words`
  double edge, fontsize;
  bool drawnNumber;  // a section number drawn just before the item
};

// A plain number first of its row: a listing's line number, counted by
// `value`, with the first word of its line when the row goes on within
// reach of it.
struct lineNumber {
  textWord* number;
  std::uint32_t value;
  textWord* first;  // null for a blank line's number
};

// Did the page draw `number` apart from `first`, the first word of its
// line, not just before it? A listing's numbers are set apart from the
// code; a table's row draws its first cell and goes on with the next.
bool drawnApart(const textWord& number, const textWord& first, const pageDrawing& drawing) {
  return drawing.ranks(number) && drawing.ranks(first) && first.drawRank != number.drawRank + 1;
}

// Leads the line numbers of listings into their lines: plain numbers first
// of kMinRegionRows rows at least, counting up by one row by row, flush at
// one edge (a poem's numbers every fifth line, a table's figures count up
// no such way), in the size of their lines, each drawn apart from its line
// (`drawnApart`), whose first word is no figure. The lines of a run start
// at two edges at least (code is indented); a number alone stands for a
// blank line. Linear in the rows; at most `budget` steps in all.
void markListingNumbers(const pageRows& rows, const pageDrawing& drawing, listNumbersMarked& out,
                        std::uint64_t budget) {
  // Each row's number, if any.
  std::vector<std::optional<lineNumber>> numbers(rows.rows.size());
  for (std::size_t k = 0; k < rows.rows.size() && ++out.steps < budget; ++k) {
    const pageRow& r = rows.rows[k];
    const std::size_t i = r.begin;
    if (i >= r.end) continue;
    textWord& number = *rows.words[i];
    const std::optional<std::uint32_t> value = numberValue(number);
    if (!value || number.leadsInto != nullptr || number.ledInBy != nullptr) continue;
    textWord* first = i + 1 < r.end ? rows.words[i + 1] : nullptr;
    if (first != nullptr) {
      const double fs = std::fmax(number.fontsize, first->fontsize);
      if (first->ledInBy != nullptr || isNumber(*first) || number.fontsize <= kLeadInFontShare * first->fontsize ||
          !drawnApart(number, *first, drawing) || !(rows.gapBefore(i + 1) > 0) ||
          !(first->Llx - number.Urx <= kNumberLeadInGap * fs) || !onOneBaseline(number, *first)) {
        first = nullptr;
      }
    }
    numbers[k] = lineNumber{&number, *value, first};
  }
  if (out.steps >= budget) return;
  // Does the next row's number go on with the count of row k's, flush with it?
  auto goesOn = [&](std::size_t k) {
    if (k + 1 >= numbers.size() || !numbers[k] || !numbers[k + 1]) return false;
    const textWord &a = *numbers[k]->number, &b = *numbers[k + 1]->number;
    const double tolerance = kFlushTolerance * a.fontsize;
    return numbers[k + 1]->value == numbers[k]->value + 1 &&
           (std::fabs(a.Llx - b.Llx) <= tolerance || std::fabs(a.Urx - b.Urx) <= tolerance);
  };
  for (std::size_t k = 0; k < numbers.size();) {
    std::size_t end = k + 1;
    while (goesOn(end - 1)) ++end;
    // Code is indented: lines all flush at one edge are a table's cells
    // (a calendar's days, a glyph table's rows).
    double shallowest = kInfinity, deepest = -kInfinity;
    for (std::size_t j = k; j < end && numbers[j]; ++j) {
      if (numbers[j]->first == nullptr) continue;
      shallowest = std::fmin(shallowest, numbers[j]->first->Llx);
      deepest = std::fmax(deepest, numbers[j]->first->Llx);
    }
    if (end - k >= kMinRegionRows && deepest - shallowest > kFlushTolerance * numbers[k]->number->fontsize) {
      for (std::size_t j = k; j < end; ++j) {
        textWord* first = numbers[j]->first;
        if (first == nullptr) continue;
        numbers[j]->number->leadsInto = first;
        first->ledInBy = numbers[j]->number;
        ++out.numbers;
      }
    }
    k = end;
  }
}

}  // namespace

bool numberBeforeItsItem(const textWord& number, const textWord& item) {
  return isListNumber(number) && item.Llx - number.Urx <= kListNumberReach * std::fmax(number.fontsize, item.fontsize);
}

listNumbersMarked markListNumbers(const pageRows& rows, const pageDrawing& drawing, const columnGutters* gutters) {
  listNumbersMarked out;
  const std::uint64_t budget = common::limits::kMaxLabelRowStepsPerPara * (rows.words.size() + 1);
  // Each row's numbers standing apart from the words before them, the next
  // word of the row within reach on their baseline, nothing between.
  std::vector<item> items;
  for (std::size_t k = 0; k < rows.rows.size(); ++k) {
    const pageRow& r = rows.rows[k];
    for (std::size_t i = r.begin; i + 1 < r.end; ++i) {
      // Only a row's first word, or one across a gutter, stands apart.
      if (i != r.begin && (gutters == nullptr || gutters->empty())) break;
      const textWord& number = *rows.words[i];
      const textWord& first = *rows.words[i + 1];
      // A title goes on past its first word: a figure drawn before the one
      // ending its row (a price before its amount) numbers no line.
      const bool drawnNumber = i + 2 < r.end && sectionNumberDrawnBefore(rows, r, number, first, drawing);
      if (!(isListNumber(number) || drawnNumber)) continue;
      const double fs = std::fmax(number.fontsize, first.fontsize);
      const bool apart =
          i == r.begin || (gutters != nullptr && separatedByGutter(*gutters, rows.words[i - 1]->bbox(), number));
      if (!apart || number.leadsInto != nullptr || number.ledInBy != nullptr ||
          first.ledInBy != nullptr || !(rows.gapBefore(i + 1) > 0) ||
          !(first.Llx - number.Urx <= kNumberLeadInGap * fs) || !onOneBaseline(number, first)) {
        continue;
      }
      items.push_back(item{k, i + 1, first.Llx, fs, drawnNumber});
    }
  }
  // Items starting within kFlushTolerance of a run's first share one edge.
  std::sort(items.begin(), items.end(),
            [](const item& a, const item& b) { return a.edge != b.edge ? a.edge < b.edge : a.row < b.row; });
  for (std::size_t a = 0; a < items.size() && out.steps < budget;) {
    std::size_t b = a + 1;
    while (b < items.size() && items[b].edge - items[a].edge <= kFlushTolerance * items[a].fontsize) ++b;
    if (b - a < kMinRegionRows) {
      a = b;
      continue;
    }
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(a), items.begin() + static_cast<std::ptrdiff_t>(b),
              [](const item& x, const item& y) { return x.row < y.row; });
    // The numbers of a list stand flush at one edge, left or right (words
    // spread wide along a justified line do not).
    double minLeft = kInfinity, maxLeft = -kInfinity, minRight = kInfinity, maxRight = -kInfinity;
    for (std::size_t k = a; k < b; ++k) {
      const textWord& number = *rows.words[items[k].first - 1];
      minLeft = std::fmin(minLeft, number.Llx), maxLeft = std::fmax(maxLeft, number.Llx);
      minRight = std::fmin(minRight, number.Urx), maxRight = std::fmax(maxRight, number.Urx);
    }
    if (!(std::fmin(maxLeft - minLeft, maxRight - minRight) <= kFlushTolerance * items[a].fontsize)) {
      a = b;
      continue;
    }
    const textWord& anchor = *rows.words[items[a].first];
    const double fs = items[a].fontsize;
    // A row's line in the items' column: its words from the first at or
    // right of their edge up to a gutter (a justified line's spaces may be
    // wide), none across one from the items; the reach of its last word, NaN
    // for none. Each row and word looked at is a step.
    std::size_t lastOfLine = 0;
    auto lineEnd = [&](std::size_t k) {
      const pageRow& r = rows.rows[k];
      std::size_t j = rows.firstAtOrRightOf(r, anchor.Llx - kFlushTolerance * fs);
      const std::size_t i = j;
      for (; out.steps < budget && j < r.end &&
             (gutters == nullptr || !separatedByGutter(*gutters, anchor.bbox(), *rows.words[j]));
           ++j, ++out.steps) {
      }
      lastOfLine = j - 1;
      return j == i ? std::nan("") : rows.reach[j - 1];
    };
    // The column's lines round the items: on above the first item and
    // under the last while the rows step down no further than between the
    // items' rows (a heading set apart above stays out). Justified: of them
    // all but the last, two at least and half end flush with the longest.
    auto step = [&](std::size_t k) { return rows.rows[k].bottom - rows.rows[k + 1].bottom; };
    const std::size_t firstRow = items[a].row, lastRow = items[b - 1].row;
    double pitch = 0;
    for (std::size_t k = firstRow; k < lastRow && ++out.steps < budget; ++k) pitch = std::fmax(pitch, step(k));
    pitch += kRowTolerance * fs;
    std::size_t top = firstRow;
    while (top > 0 && step(top - 1) <= pitch && !std::isnan(lineEnd(top - 1))) --top;
    std::vector<double> ends;
    for (std::size_t k = top; k < rows.rows.size() && ++out.steps < budget && (k <= lastRow || step(k - 1) <= pitch);
         ++k) {
      const double end = lineEnd(k);
      if (!std::isnan(end)) ends.push_back(end);
      if (std::isnan(end) && k > lastRow) break;
    }
    const double right = ends.empty() ? -kInfinity : *std::max_element(ends.begin(), ends.end());
    std::size_t flush = 0;
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) flush += right - ends[k] <= kFlushTolerance * fs ? 1 : 0;
    const bool justified = ends.size() >= 3 && flush >= 2 && 2 * flush >= ends.size() - 1;
    // An item's line goes on with the sentence of the line above where that
    // ends in a hyphen or, the column justified, runs to its right edge
    // without ending a sentence (footnote marks beside a paragraph stay out).
    // A drawn section number starts its item whatever the line above (a
    // contents line ends flush right in its page number).
    auto goesOnFromAbove = [&](const item& it) {
      const double end = it.row > 0 ? lineEnd(it.row - 1) : std::nan("");
      if (std::isnan(end)) return false;
      const std::string& last = rows.words[lastOfLine]->text;
      return textEndsHyphenated(last) || (justified && right - end <= kFlushTolerance * fs && !endsSentence(last));
    };
    std::vector<const item*> starts;
    for (std::size_t k = a; k < b; ++k) {
      if (items[k].drawnNumber || !goesOnFromAbove(items[k])) starts.push_back(&items[k]);
    }
    if (starts.size() >= kMinRegionRows && out.steps < budget) {
      for (const item* it : starts) {
        textWord* number = rows.words[it->first - 1];
        textWord* first = rows.words[it->first];
        number->leadsInto = first;
        first->ledInBy = number;
        ++out.numbers;
      }
    }
    a = b;
  }
  if (out.steps < budget) markListingNumbers(rows, drawing, out, budget);
  if (out.steps >= budget) layoutNote("markListNumbers: budget reached, no more numbers marked");
  return out;
}

}  // namespace paglex::extractor
