// Joining a block's labels and values into rows.
#include "paglex/extractor/tables/label_rows.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "common/limits.h"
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
  // The candidates by their first line's depth.
  std::vector<std::size_t> byDepth;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (candidate(*paras[i])) byDepth.push_back(i);
  }
  if (byDepth.size() < 2) return 0;
  auto firstDepth = [&](std::size_t i) { return paras[i]->lines.front()->depth; };
  std::sort(byDepth.begin(), byDepth.end(), [&](std::size_t a, std::size_t b) {
    return firstDepth(a) != firstDepth(b) ? firstDepth(a) < firstDepth(b) : a < b;
  });
  const std::uint64_t budget = common::limits::kMaxLabelRowStepsPerPara * paras.size();
  std::uint64_t steps = 0;
  // Each candidate's nearest paragraph on the right whose first line is
  // level with its own, when their lines pair.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> partner(paras.size(), kNone);
  std::vector<std::size_t> linked;
  for (std::size_t s = 0; s < byDepth.size() && steps < budget; ++s) {
    const textPara& p = *paras[byDepth[s]];
    const double tol = kSameBaseline * p.lines.front()->fontsize;
    std::size_t best = kNone;
    std::size_t lo = s;
    for (; lo > 0 && firstDepth(byDepth[lo - 1]) >= firstDepth(byDepth[s]) - tol && steps < budget; ++steps) --lo;
    for (std::size_t t = lo; t < byDepth.size() && steps < budget; ++t) {
      const textPara& q = *paras[byDepth[t]];
      if (firstDepth(byDepth[t]) > firstDepth(byDepth[s]) + tol) break;
      ++steps;
      if (t == s || !(q.Llx > p.Urx)) continue;
      if (best == kNone || q.Llx < paras[best]->Llx) best = byDepth[t];
    }
    if (best == kNone) continue;
    const textPara& q = *paras[best];
    if (!sameBaselines(p, q)) continue;
    if (gutters != nullptr && separatedByGutter(*gutters, p.bbox(), q.bbox())) continue;
    partner[byDepth[s]] = best;
    linked.push_back(byDepth[s]);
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
  std::sort(linked.begin(), linked.end(), [&](std::size_t a, std::size_t b) { return paras[a]->Llx < paras[b]->Llx; });
  std::vector<bool> inBlock(paras.size(), false);
  bool joined = false;
  std::vector<labelLine> labels;
  std::vector<valueLine> values;
  for (std::size_t i : linked) {
    asValues(*paras[partner[i]], values);
    // Past the first column of values, only columns of figures join.
    const bool figures = std::all_of(values.begin(), values.end(), [](const valueLine& v) { return v.figures; });
    if (!(inBlock[i] && figures) && !(asLabels(*paras[i], labels) && labelsOfValues(labels, values))) continue;
    if (!clearBetween(*paras[i], *paras[partner[i]])) continue;
    const std::size_t a = root(i), b = root(partner[i]);
    if (a == b) continue;
    parent[std::max(a, b)] = std::min(a, b);
    inBlock[i] = inBlock[partner[i]] = true;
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

}  // namespace paglex::extractor
