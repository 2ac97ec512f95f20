// Joining a block's labels and values into rows.
#include "paglex/extractor/tables/label_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {
namespace {

// The lines of p as labels, each from its first word to its last one
// before leader dots.
bool asLabels(const textPara& p, std::vector<labelLine>& labels) {
  labels.clear();
  for (const textLine* l : p.lines) {
    std::size_t n = l->words.size();
    while (n > 0 && isLeaderDots(l->words[n - 1]->text)) --n;
    if (n == 0) return false;
    labelLine label{l->words.front()->Llx, -INFINITY, n, l->fontsize, endsInColon(l->words[n - 1]->text),
                    n < l->words.size()};
    label.figures = true;
    for (std::size_t i = 0; i < n; ++i) {
      label.end = std::max(label.end, l->words[i]->Urx);
      label.figures = label.figures && isFigure(l->words[i]->text);
    }
    labels.push_back(label);
  }
  return true;
}

// The lines of p as values.
void asValues(const textPara& p, std::vector<valueLine>& values) {
  values.clear();
  for (const textLine* l : p.lines) {
    valueLine v{true, startsComment(l->words.front()->text), l->words.front()->Llx, l->words.front()->Urx,
                endsInHyphen(l->words.back()->text), l->words.size()};
    for (const textWord* w : l->words) {
      v.figures = v.figures && isFigure(w->text);
      v.end = std::max(v.end, w->Urx);
    }
    values.push_back(v);
  }
}

// Does every line of a stand on the baseline of the line of b at its place?
bool sameBaselines(const textPara& a, const textPara& b) {
  if (a.lines.size() != b.lines.size()) return false;
  for (std::size_t k = 0; k < a.lines.size(); ++k) {
    const textLine& x = *a.lines[k];
    const textLine& y = *b.lines[k];
    if (!(std::fabs(x.depth - y.depth) <= kSameBaseline * std::max(x.fontsize, y.fontsize))) return false;
  }
  return true;
}

bool candidate(const textPara& p) {
  return p.table == nullptr && !p.isCell && p.lines.size() >= kMinLabelRows && p.lines.size() <= kMaxLabelRows &&
         std::isfinite(p.Llx) && std::isfinite(p.Urx) && std::isfinite(p.Lly) && std::isfinite(p.Ury) &&
         std::isfinite(p.lines.front()->depth);
}

}  // namespace

std::uint64_t joinLabelRows(layoutArena& arena, paraList& paras, const columnGutters* gutters) {
  // The candidates by their number of lines, then their first line's
  // depth: a block's columns have as many lines each, level. A page's few
  // candidates are kept without allocating.
  struct place {
    std::size_t lines;
    double depth;
    std::size_t para;
    bool operator<(const place& o) const {
      return lines != o.lines ? lines < o.lines : depth != o.depth ? depth < o.depth : para < o.para;
    }
  };
  std::array<place, 32> few;
  std::vector<place> many;
  std::size_t count = 0;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!candidate(*paras[i])) continue;
    const place d{paras[i]->lines.size(), paras[i]->lines.front()->depth, i};
    if (count < few.size()) {
      few[count] = d;
    } else {
      if (count == few.size()) many.assign(few.begin(), few.end());
      many.push_back(d);
    }
    ++count;
  }
  if (count < 2) return 0;
  const std::span<place> sorted = count <= few.size() ? std::span<place>(few.data(), count) : std::span<place>(many);
  std::sort(sorted.begin(), sorted.end());
  auto level = [&](const place& a, const place& b) {
    return a.lines == b.lines && std::fabs(a.depth - b.depth) <= kSameBaseline * paras[a.para]->lines.front()->fontsize;
  };
  std::size_t k = 0;
  while (k + 1 < sorted.size() && !level(sorted[k], sorted[k + 1])) ++k;
  if (k + 1 == sorted.size()) return 0;
  const std::uint64_t budget = common::limits::kMaxLabelRowStepsPerPara * paras.size();
  std::uint64_t steps = 0;
  // Each candidate's nearest paragraph on the right of as many lines,
  // level with it, when their lines pair (`clearBetween` below makes sure
  // that nothing else stands between them).
  std::vector<std::pair<std::size_t, std::size_t>> linked;  // (left, right)
  for (std::size_t s = 0; s < sorted.size() && steps < budget; ++s) {
    const textPara& p = *paras[sorted[s].para];
    std::size_t best = paras.size();
    std::size_t lo = s;
    for (; lo > 0 && level(sorted[lo - 1], sorted[s]) && steps < budget; ++steps) --lo;
    for (std::size_t t = lo; t < sorted.size() && steps < budget && (t <= s || level(sorted[s], sorted[t])); ++t) {
      ++steps;
      const textPara& q = *paras[sorted[t].para];
      if (t == s || !(q.Llx > p.Urx)) continue;
      if (best == paras.size() || q.Llx < paras[best]->Llx) best = sorted[t].para;
    }
    if (best == paras.size()) continue;
    const textPara& q = *paras[best];
    if (!sameBaselines(p, q)) continue;
    if (gutters != nullptr && separatedByGutter(*gutters, p.bbox(), q.bbox())) continue;
    linked.emplace_back(sorted[s].para, best);
  }
  if (linked.empty()) return steps;
  // Nothing may stand in the white between two paragraphs that join.
  auto clearBetween = [&](const textPara& p, const textPara& q) {
    const double top = std::min(p.Ury, q.Ury), bottom = std::max(p.Lly, q.Lly);
    for (const textPara* r : paras) {
      if (steps >= budget) return false;
      ++steps;
      if (r != &p && r != &q && r->Urx > p.Urx && r->Llx < q.Llx && r->Lly < top && r->Ury > bottom) return false;
    }
    return true;
  };
  std::vector<std::size_t> parent(paras.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  // Left to right: a block starts at a paragraph of labels and takes in
  // every column of values that pairs with the one before (an item's
  // quantity, price and total, each a column of figures).
  std::sort(linked.begin(), linked.end(),
            [&](const auto& a, const auto& b) { return paras[a.first]->Llx < paras[b.first]->Llx; });
  std::vector<bool> inBlock(paras.size(), false);
  bool joined = false;
  std::vector<labelLine> labels;
  std::vector<valueLine> values;
  for (const auto& [i, partner] : linked) {
    asValues(*paras[partner], values);
    // Past the first column of values, only columns of figures join.
    const bool figures = std::all_of(values.begin(), values.end(), [](const valueLine& v) { return v.figures; });
    if (!(inBlock[i] && figures) && !(asLabels(*paras[i], labels) && labelsOfValues(labels, values))) continue;
    if (!clearBetween(*paras[i], *paras[partner])) continue;
    const std::size_t a = root(i), b = root(partner);
    if (a == b) continue;
    parent[std::max(a, b)] = std::min(a, b);
    inBlock[i] = inBlock[partner] = true;
    joined = true;
  }
  if (!joined) return steps;
  std::vector<std::vector<textPara*>> groups(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) groups[root(i)].push_back(paras[i]);
  paraList out;
  out.reserve(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    std::vector<textPara*>& group = groups[i];
    if (group.empty()) continue;
    if (group.size() == 1) {
      out.push_back(group.front());
      continue;
    }
    std::sort(group.begin(), group.end(), [](const textPara* x, const textPara* y) { return x->Llx < y->Llx; });
    textPara* row = arena.newPara();
    static_cast<PdfRectangle&>(*row) = group.front()->bbox();
    for (const textPara* member : group) static_cast<PdfRectangle&>(*row) = unionRect(*row, member->bbox());
    for (std::size_t k = 0; k < group.front()->lines.size(); ++k) {
      textLine* line = arena.newLine();
      const textWord& first = *group.front()->lines[k]->words.front();
      static_cast<PdfRectangle&>(*line) = first.bbox();
      line->fontsize = first.fontsize;
      line->depth = first.depth;
      for (const textPara* member : group) {
        for (textWord* w : member->lines[k]->words) line->appendWord(w);
      }
      line->markWordBoundaries();
      row->lines.push_back(line);
    }
    out.push_back(row);
  }
  paras = std::move(out);
  return steps;
}

std::uint64_t joinListNumbers(paraList& paras) {
  // The paragraphs whose every line is one list number.
  std::vector<std::size_t> numbers;
  std::size_t numberLines = 0;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const textPara& p = *paras[i];
    if (p.table != nullptr || p.isCell || p.lines.empty() || p.lines.size() > kMaxLabelRows ||
        p.lines.front()->words.size() != 1) {
      continue;
    }
    if (std::all_of(p.lines.begin(), p.lines.end(), [](const textLine* l) {
          return l->words.size() == 1 && isListNumber(*l->words.front()) && std::isfinite(l->Urx) &&
                 std::isfinite(l->depth);
        })) {
      numbers.push_back(i);
      numberLines += p.lines.size();
    }
  }
  // A list takes at least kMinLabelRows numbers.
  if (numberLines < kMinLabelRows) return 0;
  const std::uint64_t budget = common::limits::kMaxLabelRowStepsPerPara * paras.size();
  std::uint64_t steps = 0;
  // The item of the number w: the nearest paragraph right of it with a
  // line level with it that starts at the paragraph's left edge, nothing
  // standing between them on the number's line.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  auto itemOf = [&](std::size_t n, const textWord& w, std::size_t& line) {
    const double fs = w.fontsize;
    std::size_t best = kNone;
    for (std::size_t j = 0; j < paras.size() && steps < budget; ++j, ++steps) {
      const textPara& q = *paras[j];
      if (j == n || q.table != nullptr || !(q.Llx > w.Urx) || !(q.Lly < w.Ury && q.Ury > w.Lly)) continue;
      if (best != kNone && !(q.Llx < paras[best]->Llx)) continue;
      best = j;
      line = kNone;
      for (std::size_t k = 0; k < q.lines.size() && steps < budget; ++k, ++steps) {
        const textLine& l = *q.lines[k];
        if (std::fabs(l.depth - w.depth) <= kSameBaseline * fs && l.Llx - q.Llx <= kFlushTolerance * fs) {
          line = k;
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
      const std::size_t at = itemOf(n, *paras[n]->lines[k]->words.front(), line);
      if (at == kNone || (list != kNone && at != list) || paras[at]->lines.size() < 2) {
        list = kNone;
        break;
      }
      list = at;
      items.push_back(item{at, line, n, k});
    }
    // A paragraph of numbers joins one list whole, or not at all.
    if (list == kNone) items.resize(before);
  }
  // A list: at least kMinLabelRows numbers beside one paragraph's lines,
  // one a line.
  std::sort(items.begin(), items.end(),
            [](const item& a, const item& b) { return a.list != b.list ? a.list < b.list : a.line < b.line; });
  std::vector<bool> joined(paras.size(), false);
  for (std::size_t a = 0; a < items.size();) {
    std::size_t b = a;
    bool oneALine = true;
    while (b < items.size() && items[b].list == items[a].list) {
      if (b > a && items[b].line == items[b - 1].line) oneALine = false;
      ++b;
    }
    if (b - a >= kMinLabelRows && oneALine) {
      textPara& list = *paras[items[a].list];
      for (std::size_t k = a; k < b; ++k) {
        textLine& line = *list.lines[items[k].line];
        textWord* number = paras[items[k].number]->lines[items[k].numberLine]->words.front();
        line.words.insert(line.words.begin(), number);
        static_cast<PdfRectangle&>(line) = unionRect(line, number->bbox());
        line.markWordBoundaries();
        static_cast<PdfRectangle&>(list) = unionRect(list, number->bbox());
        joined[items[k].number] = true;
      }
    }
    a = b;
  }
  paraList kept;
  kept.reserve(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!joined[i]) kept.push_back(paras[i]);
  }
  paras = std::move(kept);
  return steps;
}

}  // namespace paglex::extractor
