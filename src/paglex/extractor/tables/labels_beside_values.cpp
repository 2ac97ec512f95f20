// Labels beside values: whether two paragraphs side by side are a column of
// labels and the column of their values.
#include <algorithm>
#include <cmath>
#include <vector>

#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/text_line.h"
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

}  // namespace

bool labelColumnCandidate(const textPara& p) {
  return p.table == nullptr && !p.isCell && p.lines.size() >= kMinLabelRows && p.lines.size() <= kMaxLabelRows &&
         std::isfinite(p.Llx) && std::isfinite(p.Urx) && std::isfinite(p.Lly) && std::isfinite(p.Ury) &&
         std::isfinite(p.lines.front()->depth);
}

bool linesPairByBaseline(const textPara& a, const textPara& b) {
  if (a.lines.size() != b.lines.size()) return false;
  for (std::size_t k = 0; k < a.lines.size(); ++k) {
    const textLine& x = *a.lines[k];
    const textLine& y = *b.lines[k];
    if (!(std::fabs(x.depth - y.depth) <= kSameBaseline * std::max(x.fontsize, y.fontsize))) return false;
  }
  return true;
}

bool labelsBesideValues(const textPara& labels, const textPara& values) {
  std::vector<labelLine> asLabel;
  return asLabels(labels, asLabel) && labelsOfValues(asLabel, asValues(values));
}

bool columnOfFigures(const textPara& values) {
  const std::vector<valueLine> lines = asValues(values);
  return std::all_of(lines.begin(), lines.end(), [](const valueLine& v) { return v.figures; });
}

}  // namespace paglex::extractor
