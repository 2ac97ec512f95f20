// Labels beside values (a form, a price list, code with a comment right of
// each line): growth does not bridge the white between a label and its
// value, so labels and values grow into paragraphs of their own. A block of
// several columns (an item, its quantity, price and total) joins column by
// column.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/row_evidence.h"

namespace paglex::extractor {
namespace {

// The lines of p as labels, each from its first word to its last one
// before leader dots; false when a line is leader dots only.
bool asLabels(const textPara& p, std::vector<labelLine>& labels) {
  labels.clear();
  for (const textLine* l : p.lines) {
    std::size_t n = l->words.size();
    while (n > 0 && isLeaderDots(l->words[n - 1]->text)) --n;
    if (n == 0) return false;
    labelLine label{l->words.front()->Llx, -INFINITY, n, l->fontsize, endsInColon(l->words[n - 1]->text),
                    n < l->words.size(), true, goesOnMidSentence(l->words.front()->text)};
    for (std::size_t i = 0; i < n; ++i) {
      label.end = std::max(label.end, l->words[i]->Urx);
      label.figures = label.figures && isFigure(l->words[i]->text);
    }
    labels.push_back(label);
  }
  return true;
}

// The lines of p as values.
std::vector<valueLine> asValues(const textPara& p) {
  std::vector<valueLine> values;
  for (const textLine* l : p.lines) {
    valueLine v{true, startsComment(l->words.front()->text), l->words.front()->Llx, l->words.front()->Urx,
                endsInHyphen(l->words.back()->text), l->words.size()};
    for (const textWord* w : l->words) {
      v.figures = v.figures && isFigure(w->text);
      v.end = std::max(v.end, w->Urx);
    }
    values.push_back(v);
  }
  return values;
}

// Could p be a column of labels or of values: kMinRegionRows to
// kMaxLabelRows lines, no table, no cell, its box and first depth numbers.
bool labelColumnCandidate(const textPara& p) {
  return p.table == nullptr && !p.isCell && p.lines.size() >= kMinRegionRows && p.lines.size() <= kMaxLabelRows &&
         finiteBox(p) && std::isfinite(p.lines.front()->depth);
}

// Does each line of a stand level with b's line at its place?
bool linesPairByBaseline(const textPara& a, const textPara& b) {
  if (a.lines.size() != b.lines.size()) return false;
  for (std::size_t k = 0; k < a.lines.size(); ++k) {
    const textLine& x = *a.lines[k];
    const textLine& y = *b.lines[k];
    if (!onOneBaseline(x, y)) return false;
  }
  return true;
}

}  // namespace

// Each candidate is linked to its nearest candidate on its right of as
// many lines, level, when their lines pair; then left to right a block
// starts at labels and takes in each column of values paired to the last.
void readLabelColumns(const paraList& paras, const columnGutters* gutters, unionFind& sets, std::uint64_t& steps) {
  // The candidates by their number of lines, then first depth; a page's
  // few are kept without allocating.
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
    if (!labelColumnCandidate(*paras[i])) continue;
    const place d{paras[i]->lines.size(), paras[i]->lines.front()->depth, i};
    if (count < few.size()) {
      few[count] = d;
    } else {
      if (count == few.size()) many.assign(few.begin(), few.end());
      many.push_back(d);
    }
    ++count;
  }
  if (count < 2) return;
  const std::span<place> sorted = count <= few.size() ? std::span<place>(few.data(), count) : std::span<place>(many);
  std::sort(sorted.begin(), sorted.end());
  auto level = [&](const place& a, const place& b) {
    return a.lines == b.lines && std::fabs(a.depth - b.depth) <= kSameBaseline * paras[a.para]->lines.front()->fontsize;
  };
  std::size_t k = 0;
  while (k + 1 < sorted.size() && !level(sorted[k], sorted[k + 1])) ++k;
  if (k + 1 == sorted.size()) return;
  const std::uint64_t budget = common::limits::kMaxLabelRowStepsPerPara * paras.size();
  // (left, right), checked by `clearBetween` below.
  std::vector<std::pair<std::size_t, std::size_t>> linked;
  for (std::size_t s = 0; s < sorted.size() && steps < budget; ++s) {
    const textPara& p = *paras[sorted[s].para];
    std::size_t best = kNone;
    std::size_t lo = s;
    for (; lo > 0 && level(sorted[lo - 1], sorted[s]) && steps < budget; ++steps) --lo;
    for (std::size_t t = lo; t < sorted.size() && steps < budget && (t <= s || level(sorted[s], sorted[t])); ++t) {
      ++steps;
      const textPara& q = *paras[sorted[t].para];
      if (t == s || !(q.Llx > p.Urx)) continue;
      if (best == kNone || q.Llx < paras[best]->Llx) best = sorted[t].para;
    }
    if (best == kNone) continue;
    const textPara& q = *paras[best];
    if (!linesPairByBaseline(p, q)) continue;
    if (gutters != nullptr && separatedByGutter(*gutters, p.bbox(), q.bbox())) continue;
    linked.emplace_back(sorted[s].para, best);
  }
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
  std::ranges::sort(linked, {}, [&](const auto& l) { return paras[l.first]->Llx; });
  std::vector<bool> inBlock(paras.size(), false);
  std::vector<labelLine> labels;
  for (const auto& [i, partner] : linked) {
    // Past a block's first column of values only figures join it.
    const std::vector<valueLine> values = asValues(*paras[partner]);
    const bool figures = std::all_of(values.begin(), values.end(), [](const valueLine& v) { return v.figures; });
    if (!(inBlock[i] && figures) && !(asLabels(*paras[i], labels) && labelsOfValues(labels, values))) continue;
    if (!clearBetween(*paras[i], *paras[partner])) continue;
    if (!sets.join(i, partner)) continue;
    inBlock[i] = inBlock[partner] = true;
  }
  if (steps >= budget) layoutNote("readRowBlocks: labels budget reached, no more columns paired");
}

}  // namespace paglex::extractor
