// Keeping a list's numbers with their items.
#include "paglex/extractor/layout/drawing/list_numbers.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {

namespace {

// The last line of the row above line k of the paragraph; nullptr for none.
// Each line looked at is a step, none past the budget.
const textLine* lineAbove(const textPara& p, std::size_t k, std::uint64_t& steps, std::uint64_t budget) {
  for (std::size_t j = k; j-- > 0 && steps < budget; ++steps) {
    if (p.lines[k]->depth - p.lines[j]->depth > kSameBaseline * p.lines[k]->fontsize) return p.lines[j];
  }
  return nullptr;
}

// Does the line end flush with the paragraph's right edge?
bool endsFlushRight(const textPara& p, const textLine& l) {
  return p.Urx - l.Urx <= kFlushTolerance * l.fontsize;
}

// Of its lines but the last, two at least, and half, end flush right.
bool isJustified(const textPara& p) {
  if (p.lines.size() < 3) return false;
  std::size_t flush = 0;
  for (std::size_t k = 0; k + 1 < p.lines.size(); ++k) flush += endsFlushRight(p, *p.lines[k]) ? 1 : 0;
  return flush >= 2 && 2 * flush >= p.lines.size() - 1;
}

// Does line k of the paragraph go on with the sentence of the line above,
// and so start no item?
bool goesOnFromAbove(const textPara& p, std::size_t k, bool justified, std::uint64_t& steps, std::uint64_t budget) {
  const textLine* above = lineAbove(p, k, steps, budget);
  if (above == nullptr || above->words.empty()) return false;
  if (above->endsInHyphen()) return true;
  return justified && endsFlushRight(p, *above) && !endsSentence(above->text());
}

// A section number the page drew just before `first`, its line's first word.
bool sectionNumberDrawnBefore(const textWord& number, const textWord& first, const pageDrawing* drawing) {
  return drawing != nullptr && drawing->decides() && isSectionNumber(number) && drawing->ranks(number) &&
         drawing->ranks(first) && first.drawRank == number.drawRank + 1;
}

// A list's number, or where the drawing decides, a section's (whose line
// then must follow it as drawn).
bool mayNumberALine(const textWord& w, const pageDrawing* drawing) {
  return isListNumber(w) || (drawing != nullptr && drawing->decides() && isSectionNumber(w));
}

}  // namespace

bool numberBeforeItsItem(const textWord& number, const textWord& item) {
  return isListNumber(number) && item.Llx - number.Urx <= kListNumberReach * std::fmax(number.fontsize, item.fontsize);
}

std::uint64_t joinListNumbers(paraList& paras, const pageDrawing* drawing) {
  // The paragraphs whose every line is one list number.
  std::vector<std::size_t> numbers;
  std::size_t numberLines = 0;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const textPara& p = *paras[i];
    if (p.table != nullptr || p.isCell || p.lines.empty() || p.lines.size() > kMaxLabelRows ||
        p.lines.front()->words.size() != 1) {
      continue;
    }
    if (std::all_of(p.lines.begin(), p.lines.end(), [&](const textLine* l) {
          return l->words.size() == 1 && mayNumberALine(*l->words.front(), drawing) && std::isfinite(l->Urx) &&
                 std::isfinite(l->depth);
        })) {
      numbers.push_back(i);
      numberLines += p.lines.size();
    }
  }
  // A list takes at least kMinRegionRows numbers.
  if (numberLines < kMinRegionRows) return 0;
  std::vector<bool> justified(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) justified[i] = isJustified(*paras[i]);
  const std::uint64_t budget = common::limits::kMaxLabelRowStepsPerPara * paras.size();
  std::uint64_t steps = 0;
  // The item of the number w: the nearest paragraph right of it with a
  // line level with it that starts at the paragraph's left edge, nothing
  // standing between them on the number's line.
  auto itemOf = [&](std::size_t n, const textWord& w, std::size_t& line) {
    const double fs = w.fontsize;
    std::size_t best = kNone;
    for (std::size_t j = 0; j < paras.size() && steps < budget; ++j, ++steps) {
      const textPara& q = *paras[j];
      if (j == n || q.table != nullptr || !(q.Llx > w.Urx) || !overlapsInHeight(q, w)) continue;
      if (best != kNone && !(q.Llx < paras[best]->Llx)) continue;
      best = j;
      line = kNone;
      for (std::size_t k = 0; k < q.lines.size() && steps < budget; ++k, ++steps) {
        const textLine& l = *q.lines[k];
        if (std::fabs(l.depth - w.depth) <= kSameBaseline * fs && l.Llx - q.Llx <= kFlushTolerance * fs) {
          // A line going on with the sentence above is no item; a section
          // number drawn just before the line's first word numbers it
          // whatever the line above (a contents line ends flush right in
          // its page number).
          const bool drawnNumber = !l.words.empty() && sectionNumberDrawnBefore(w, *l.words.front(), drawing);
          if (drawnNumber || !goesOnFromAbove(q, k, justified[j], steps, budget)) line = k;
          break;
        }
      }
    }
    return line == kNone ? kNone : best;
  };
  struct item {
    std::size_t list, line, number, numberLine;
  };
  std::vector<item> items;
  for (std::size_t n : numbers) {
    const std::size_t before = items.size();
    std::size_t list = kNone;
    for (std::size_t k = 0; k < paras[n]->lines.size(); ++k) {
      std::size_t line = kNone;
      const textWord& number = *paras[n]->lines[k]->words.front();
      const std::size_t at = itemOf(n, number, line);
      if (at == kNone || (list != kNone && at != list) || paras[at]->lines.size() < 2 ||
          (!isListNumber(number) &&
           !sectionNumberDrawnBefore(number, *paras[at]->lines[line]->words.front(), drawing))) {
        list = kNone;
        break;
      }
      list = at;
      items.push_back(item{at, line, n, k});
    }
    // A paragraph of numbers joins one list whole, or not at all.
    if (list == kNone) items.resize(before);
  }
  if (steps >= budget) layoutNote("joinListNumbers: budget reached, no more numbers joined");
  // A list: kMinRegionRows numbers beside one paragraph's lines, one a line.
  std::sort(items.begin(), items.end(),
            [](const item& a, const item& b) { return a.list != b.list ? a.list < b.list : a.line < b.line; });
  std::unordered_set<const textPara*> joined;
  for (std::size_t a = 0; a < items.size();) {
    std::size_t b = a;
    bool oneALine = true;
    while (b < items.size() && items[b].list == items[a].list) {
      if (b > a && items[b].line == items[b - 1].line) oneALine = false;
      ++b;
    }
    if (b - a >= kMinRegionRows && oneALine) {
      textPara& list = *paras[items[a].list];
      for (std::size_t k = a; k < b; ++k) {
        textLine& line = *list.lines[items[k].line];
        textWord* number = paras[items[k].number]->lines[items[k].numberLine]->words.front();
        line.words.insert(line.words.begin(), number);
        static_cast<PdfRectangle&>(line) = unionRect(line, number->bbox());
        line.markWordBoundaries();
        static_cast<PdfRectangle&>(list) = unionRect(list, number->bbox());
        joined.insert(paras[items[k].number]);
      }
    }
    a = b;
  }
  std::erase_if(paras, [&](const textPara* p) { return joined.contains(p); });
  return steps;
}

}  // namespace paglex::extractor
