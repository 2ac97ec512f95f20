// Keeping a list's numbers with their items.
#include "paglex/extractor/layout/drawing/list_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/lead_ins.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {

namespace {

// A section number the page drew just before `first`, its title's first
// word (a figure drawn before the next cell of its row is none).
bool sectionNumberDrawnBefore(const textWord& number, const textWord& first, const pageDrawing& drawing) {
  return drawing.decides() && isSectionNumber(number) && startsWithLetter(first.text) && drawing.ranks(number) &&
         drawing.ranks(first) && first.drawRank == number.drawRank + 1;
}

// A number standing before the next word of its row that may start an item.
struct item {
  std::size_t row;    // its page row
  std::size_t first;  // the item's first word, in `pageRows::words`
  double edge, fontsize;
  bool drawnNumber;  // a section number drawn just before the item
};

// The items' column as seen in the page's rows: where a row's line in it
// starts and ends.
class itemColumn {
 public:
  // Each row and word looked at is a step; past `budget` the column holds
  // no more lines.
  itemColumn(const pageRows& rows, const columnGutters* gutters, const textWord& item, std::uint64_t& steps,
             std::uint64_t budget)
      : rows_(rows), gutters_(gutters), item_(item), steps_(steps), budget_(budget) {}

  // The row's line in the column: its words from the first at or right of
  // the column's edge up to a gutter (a justified line's spaces may be
  // wide), none of them across a gutter from the item; {end, end} for none.
  std::pair<std::size_t, std::size_t> line(std::size_t k) const {
    const pageRow& r = rows_.rows[k];
    if (steps_ >= budget_) return {r.end, r.end};
    const std::size_t i = rows_.firstAtOrRightOf(r, item_.Llx - kFlushTolerance * item_.fontsize);
    std::size_t j = i;
    for (; j < r.end && (gutters_ == nullptr || !separatedByGutter(*gutters_, item_.bbox(), *rows_.words[j])); ++j) {
      ++steps_;
    }
    ++steps_;
    return {i, j};
  }

  // The right end of the row's line in the column; NaN for none.
  double lineEnd(std::size_t k) const {
    const auto [i, j] = line(k);
    return i == j ? std::nan("") : rows_.reach[j - 1];
  }

 private:
  const pageRows& rows_;
  const columnGutters* gutters_;
  const textWord& item_;
  std::uint64_t& steps_;
  std::uint64_t budget_;
};

// The right end of the longest of the column's lines round the items from
// `a` to `b` (rows in order), and whether, of them all but the last, two
// at least and half end flush with it. The lines run on above the first
// item and under the last while the rows step down no further than
// between the items' rows (a heading set apart above stays out).
struct columnRight {
  double right = -kInfinity;
  bool justified = false;
};
columnRight rightOf(const pageRows& rows, const itemColumn& column, const item* a, const item* b) {
  const double fs = a->fontsize;
  auto step = [&](std::size_t k) { return rows.rows[k].bottom - rows.rows[k + 1].bottom; };
  double pitch = 0;
  for (std::size_t k = a->row; k < (b - 1)->row; ++k) pitch = std::fmax(pitch, step(k));
  pitch += kRowTolerance * fs;
  std::vector<double> ends;
  std::size_t top = a->row;
  while (top > 0 && step(top - 1) <= pitch && !std::isnan(column.lineEnd(top - 1))) --top;
  for (std::size_t k = top; k < rows.rows.size() && (k <= (b - 1)->row || step(k - 1) <= pitch); ++k) {
    const double end = column.lineEnd(k);
    if (std::isnan(end)) {
      if (k > (b - 1)->row) break;
      continue;
    }
    ends.push_back(end);
  }
  columnRight out;
  if (ends.empty()) return out;
  out.right = *std::max_element(ends.begin(), ends.end());
  std::size_t flush = 0;
  for (std::size_t k = 0; k + 1 < ends.size(); ++k) flush += out.right - ends[k] <= kFlushTolerance * fs ? 1 : 0;
  out.justified = ends.size() >= 3 && flush >= 2 && 2 * flush >= ends.size() - 1;
  return out;
}

// Does the item's line go on with the sentence of the column's line in the
// row above (which ends in a hyphen, or, the column justified, runs to its
// right edge without ending a sentence), and so start no item?
bool goesOnFromAbove(const pageRows& rows, const itemColumn& column, const item& it, const columnRight& edge) {
  if (it.row == 0) return false;
  const auto [i, j] = column.line(it.row - 1);
  if (i == j) return false;
  const textWord& last = *rows.words[j - 1];
  if (textEndsHyphenated(last.text)) return true;
  return edge.justified && edge.right - rows.reach[j - 1] <= kFlushTolerance * it.fontsize && !endsSentence(last.text);
}

}  // namespace

bool numberBeforeItsItem(const textWord& number, const textWord& item) {
  return isListNumber(number) && item.Llx - number.Urx <= kListNumberReach * std::fmax(number.fontsize, item.fontsize);
}

listNumbersMarked markListNumbers(const pageRows& rows, const pageDrawing& drawing, const columnGutters* gutters) {
  listNumbersMarked out;
  const std::uint64_t budget = common::limits::kMaxLabelRowStepsPerPara * (rows.rows.size() + 1);
  // Each row's numbers standing apart from the words before them, the next
  // word of the row within reach on their baseline, nothing between.
  std::vector<item> items;
  for (std::size_t k = 0; k < rows.rows.size(); ++k) {
    const pageRow& r = rows.rows[k];
    for (std::size_t i = r.begin; i + 1 < r.end; ++i) {
      const textWord& number = *rows.words[i];
      const textWord& first = *rows.words[i + 1];
      const bool drawnNumber = sectionNumberDrawnBefore(number, first, drawing);
      const double fs = std::fmax(number.fontsize, first.fontsize);
      const bool apart = i == r.begin || rows.gapBefore(i) > kMaxLineGap * number.fontsize;
      if (!(isListNumber(number) || drawnNumber) || !apart || number.leadsInto != nullptr ||
          number.ledInBy != nullptr || first.ledInBy != nullptr || !(rows.gapBefore(i + 1) > 0) ||
          !(first.Llx - number.Urx <= leadInGap(number) * fs) || !onOneBaseline(number, first)) {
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
    const itemColumn column(rows, gutters, *rows.words[items[a].first], out.steps, budget);
    const columnRight edge = rightOf(rows, column, items.data() + a, items.data() + b);
    std::vector<const item*> starts;
    for (std::size_t k = a; k < b; ++k) {
      if (items[k].drawnNumber || !goesOnFromAbove(rows, column, items[k], edge)) starts.push_back(&items[k]);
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
  if (out.steps >= budget) layoutNote("markListNumbers: budget reached, no more numbers marked");
  return out;
}

}  // namespace paglex::extractor
