// Terms beside touching cells: where a column of cells of several lines is
// cut into its rows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/row_evidence.h"

namespace paglex::extractor {
namespace {

// The line of p level with the depth, or -1 (also when the budget runs
// out).
int lineLevelWith(const textPara& p, double depth, double fontsize, std::uint64_t& steps, std::uint64_t budget) {
  for (std::size_t k = 0; k < p.lines.size() && steps < budget; ++k) {
    ++steps;
    const textLine& l = *p.lines[k];
    if (std::fabs(l.depth - depth) <= kSameBaseline * std::max(l.fontsize, fontsize)) return static_cast<int>(k);
    if (l.depth > depth) break;
  }
  return -1;
}

double bottomDepth(const rowCell& c) { return c.para->lines[c.end - 1]->depth; }

// Is there a term of the first row: a paragraph of one line (two under a
// header) left of p, level with p's first line? Most paragraphs have none
// and cost no more.
bool firstRowHasTerm(const paraList& paras, const std::vector<int>& byBottom, const textPara& p,
                     std::uint64_t& steps, std::uint64_t budget) {
  const double fs = p.lines.front()->fontsize;
  const textLine& first = *p.lines.front();
  const auto [lo, hi] = paras.llyRange(byBottom, p.lines[1]->Lly - fs, first.Ury + fs);
  for (std::size_t i = lo; i < hi && steps < budget; ++i) {
    ++steps;
    const textPara& q = *paras[static_cast<std::size_t>(byBottom[i])];
    if (q.Urx < p.Llx && !q.lines.empty() && q.lines.size() <= 2 &&
        std::fabs(q.lines.front()->depth - first.depth) <=
            kSameBaseline * std::max(first.fontsize, q.lines.front()->fontsize)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool touchingCellsCandidate(const textPara& p) {
  if (p.table != nullptr || p.isCell || p.lines.empty()) return false;
  if (!std::isfinite(p.Llx) || !std::isfinite(p.Urx) || !std::isfinite(p.Lly) || !std::isfinite(p.Ury)) return false;
  return std::isfinite(p.lines.front()->depth) && std::isfinite(p.lines.back()->depth);
}

std::vector<touchingRow> termsBesideTouchingCells(const paraList& paras, const std::vector<int>& byBottom,
                                                  const textPara& p, std::uint64_t& steps, std::uint64_t budget) {
  const double fs = p.lines.front()->fontsize;
  const std::size_t n = p.lines.size();
  if (!firstRowHasTerm(paras, byBottom, p, steps, budget)) return {};
  std::vector<touchingRow> at;  // by p's line; made when a paragraph stands beside p
  // A paragraph beside p reaching below it by up to p's height is seen
  // too (and refuses the cut).
  const auto [from, to] = paras.llyRange(byBottom, p.Lly - (p.Ury - p.Lly) - fs, p.Ury);
  for (std::size_t i = from; i < to; ++i) {
    if (steps >= budget) return {};
    ++steps;
    textPara* q = paras[static_cast<std::size_t>(byBottom[i])];
    if (q == &p || !(q->Ury > p.Lly && q->Lly < p.Ury)) continue;
    const bool onLeft = q->Urx < p.Llx, onRight = q->Llx > p.Urx;
    if (!onLeft && !onRight) continue;
    // Terms of one line each (a header over them aside, below): a column
    // of several one-line names beside p is rows of one line (texdate.pdf
    // p.5, a table of control letters in groups; typicons.pdf p.6, a chart
    // of glyphs beside their names), which other joins read.
    if (!touchingCellsCandidate(*q) || (onLeft && q->lines.size() > 2)) return {};
    const int top = lineLevelWith(p, q->lines.front()->depth, q->lines.front()->fontsize, steps, budget);
    if (top < 0) return {};
    if (at.empty()) at.resize(n);
    rowCell& slot = onLeft ? at[static_cast<std::size_t>(top)].left : at[static_cast<std::size_t>(top)].right;
    if (slot.para != nullptr) return {};
    slot = rowCell{q, 0, q->lines.size()};
  }
  if (at.empty()) return {};
  // A header row over terms of one line each: the first term and the
  // first remarks each start with a line of their own level with p's
  // first, their second line level with p's second.
  if (n > 1 && at[0].left.para != nullptr && at[0].right.para != nullptr && at[1].left.para == nullptr &&
      at[1].right.para == nullptr) {
    const textPara& term = *at[0].left.para;
    const textPara& remarks = *at[0].right.para;
    auto secondLevel = [&](const textPara& q) {
      return q.lines.size() >= 2 && lineLevelWith(p, q.lines[1]->depth, q.lines[1]->fontsize, steps, budget) == 1;
    };
    bool oneLineTerms = term.lines.size() == 2;
    for (std::size_t k = 1; k < n && oneLineTerms; ++k) {
      oneLineTerms = at[k].left.para == nullptr || at[k].left.para->lines.size() == 1;
    }
    if (oneLineTerms && secondLevel(term) && secondLevel(remarks)) {
      at[1].left = rowCell{at[0].left.para, 1, at[0].left.end};
      at[1].right = rowCell{at[0].right.para, 1, at[0].right.end};
      at[0].left.end = at[0].right.end = 1;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (at[k].left.end - at[k].left.first > 1) return {};
  }
  std::vector<touchingRow> rows;
  for (std::size_t k = 0; k < n; ++k) {
    if ((at[k].left.para == nullptr) != (at[k].right.para == nullptr)) return {};
    if (at[k].left.para == nullptr) continue;
    at[k].start = k;
    rows.push_back(at[k]);
  }
  if (rows.size() < kMinStackedRows || rows.front().start != 0) return {};
  // No paragraph beside p reaches into the next row or below p, and no
  // row ends in a hyphen: a cell ends with its last word, while a word
  // broken across two lines is running text beside line numbers
  // (4-reledpar_column_mix_with_not_column-continuous-numbering.pdf p.1,
  // numbers left and right of each line of a paragraph: cut, "tem-" and
  // "pus" came apart).
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t end = r + 1 < rows.size() ? rows[r + 1].start : n;
    if (end < n && p.lines[end - 1]->endsInHyphen()) return {};
    const double next = end < n ? p.lines[end]->depth - kSameBaseline * fs : p.lines.back()->depth + kSameBaseline * fs;
    if (!(bottomDepth(rows[r].left) < next && bottomDepth(rows[r].right) < next)) return {};
  }
  return rows;
}

}  // namespace paglex::extractor
