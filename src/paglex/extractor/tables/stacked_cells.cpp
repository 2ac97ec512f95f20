// Cutting a column of touching cells into its rows, and the rows into a
// table.
#include "paglex/extractor/tables/stacked_cells.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

bool usable(const textPara& p) {
  if (p.table != nullptr || p.isCell || p.lines.empty()) return false;
  if (!std::isfinite(p.Llx) || !std::isfinite(p.Urx) || !std::isfinite(p.Lly) || !std::isfinite(p.Ury)) return false;
  return std::isfinite(p.lines.front()->depth) && std::isfinite(p.lines.back()->depth);
}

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

// The rows of a column of touching cells: the line each starts at and the
// paragraphs left and right of it.
struct sideCell {
  textPara* para = nullptr;
  std::size_t first = 0;  // its lines [first, end) in the row
  std::size_t end = 0;
  double bottomDepth() const { return para->lines[end - 1]->depth; }
};
struct stackedRow {
  std::size_t start = 0;
  sideCell left, right;
};

// The rows p is cut into, or none. Every paragraph beside p (its bottom
// within p's height, wholly left or wholly right of it) must start level
// with a line of p and end above the next such line, one paragraph on each
// side a row, the first line of p among them: the terms on the left and
// the remarks on the right agree on where each row starts.
std::vector<stackedRow> rowsOf(const paraList& paras, const std::vector<int>& ordering, const textPara& p,
                               std::uint64_t& steps, std::uint64_t budget) {
  const double fs = p.lines.front()->fontsize;
  const std::size_t n = p.lines.size();
  // First the term of the first row: a paragraph of one line (two under
  // a header) left of p, level with p's first line; most paragraphs have
  // none and cost no more.
  {
    const textLine& first = *p.lines.front();
    const auto [lo, hi] = paras.llyRange(ordering, p.lines[1]->Lly - fs, first.Ury + fs);
    bool term = false;
    for (std::size_t i = lo; i < hi && !term && steps < budget; ++i) {
      ++steps;
      const textPara& q = *paras[static_cast<std::size_t>(ordering[i])];
      term = q.Urx < p.Llx && !q.lines.empty() && q.lines.size() <= 2 &&
             std::fabs(q.lines.front()->depth - first.depth) <= kSameBaseline * std::max(first.fontsize, q.lines.front()->fontsize);
    }
    if (!term) return {};
  }
  std::vector<stackedRow> at;  // by p's line; made when a paragraph stands beside p
  // A paragraph beside p reaching below it by up to p's height is seen
  // too (and refuses the cut).
  const auto [from, to] = paras.llyRange(ordering, p.Lly - (p.Ury - p.Lly) - fs, p.Ury);
  for (std::size_t i = from; i < to; ++i) {
    if (steps >= budget) return {};
    ++steps;
    textPara* q = paras[static_cast<std::size_t>(ordering[i])];
    if (q == &p || !(q->Ury > p.Lly && q->Lly < p.Ury)) continue;
    const bool onLeft = q->Urx < p.Llx, onRight = q->Llx > p.Urx;
    if (!onLeft && !onRight) continue;
    // Terms of one line each (a header over them aside, below): a column
    // of several one-line names beside p is rows of one line (texdate.pdf
    // p.5, a table of control letters in groups; typicons.pdf p.6, a chart
    // of glyphs beside their names), which other joins read.
    if (!usable(*q) || (onLeft && q->lines.size() > 2)) return {};
    const int top = lineLevelWith(p, q->lines.front()->depth, q->lines.front()->fontsize, steps, budget);
    if (top < 0) return {};
    if (at.empty()) at.resize(n);
    sideCell& slot = onLeft ? at[static_cast<std::size_t>(top)].left : at[static_cast<std::size_t>(top)].right;
    if (slot.para != nullptr) return {};
    slot = sideCell{q, 0, q->lines.size()};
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
      at[1].left = sideCell{at[0].left.para, 1, at[0].left.end};
      at[1].right = sideCell{at[0].right.para, 1, at[0].right.end};
      at[0].left.end = at[0].right.end = 1;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (at[k].left.end - at[k].left.first > 1) return {};
  }
  std::vector<stackedRow> rows;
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
    if (!(rows[r].left.bottomDepth() < next && rows[r].right.bottomDepth() < next)) return {};
  }
  return rows;
}

textPara* cellOfLines(layoutArena& arena, textPara& from, std::size_t first, std::size_t end) {
  if (first == 0 && end == from.lines.size()) {
    from.isCell = true;
    return &from;
  }
  textPara* cell = arena.newPara();
  PdfRectangle box = from.lines[first]->bbox();
  for (std::size_t k = first; k < end; ++k) {
    box = unionRect(box, from.lines[k]->bbox());
    cell->lines.push_back(from.lines[k]);
  }
  static_cast<PdfRectangle&>(*cell) = box;
  cell->drawOrder = from.drawOrder;
  cell->isCell = true;
  return cell;
}

// The table of the rows: the term, p's lines of the row and the remarks.
textPara* tableOf(layoutArena& arena, textPara& p, const std::vector<stackedRow>& rows) {
  textTable t;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t end = r + 1 < rows.size() ? rows[r + 1].start : p.lines.size();
    const int y = static_cast<int>(r);
    const sideCell& left = rows[r].left;
    const sideCell& right = rows[r].right;
    t.put(0, y, cellOfLines(arena, *left.para, left.first, left.end));
    t.put(1, y, cellOfLines(arena, p, rows[r].start, end));
    t.put(2, y, cellOfLines(arena, *right.para, right.first, right.end));
  }
  t.w = 3;
  t.cellsReadAsParagraphs = true;
  t.h = static_cast<int>(rows.size());
  textPara* para = arena.newPara();
  static_cast<PdfRectangle&>(*para) = t.computeBbox();
  para->eBBox = para->bbox();
  para->table = arena.newTable(std::move(t));
  return para;
}

}  // namespace

std::uint64_t joinStackedCells(layoutArena& arena, paraList& paras) {
  const std::uint64_t budget = common::limits::kMaxStackedCellStepsPerPara * paras.size();
  std::uint64_t steps = 0;
  // The paragraphs by their bottom edge (for `llyRange`), made when the
  // first paragraph tall enough to cut comes.
  std::vector<int> ordering;
  paraList tables;
  for (std::size_t i = 0; i < paras.size() && steps < budget; ++i) {
    ++steps;
    textPara& p = *paras[i];
    if (p.lines.size() < kMinStackedRows + 1 || !usable(p)) continue;
    if (ordering.empty()) {
      ordering.resize(paras.size());
      for (std::size_t k = 0; k < paras.size(); ++k) ordering[k] = static_cast<int>(k);
      // A bottom that is no number sorts last (a strict order for the sort).
      auto bottom = [&](int x) {
        const double y = paras[static_cast<std::size_t>(x)]->Lly;
        return std::isnan(y) ? INFINITY : y;
      };
      std::sort(ordering.begin(), ordering.end(), [&](int x, int y) {
        const double a = bottom(x), b = bottom(y);
        return a != b ? a < b : x < y;
      });
    }
    const std::vector<stackedRow> rows = rowsOf(paras, ordering, p, steps, budget);
    // A paragraph beside p may already be a cell of another table.
    if (rows.empty() || steps >= budget ||
        std::any_of(rows.begin(), rows.end(),
                    [](const stackedRow& r) { return r.left.para->isCell || r.right.para->isCell; })) {
      continue;
    }
    tables.push_back(tableOf(arena, *paras[i], rows));
    // Its lines are in the cells now; the paragraphs split into cells
    // leave the list.
    paras[i]->isCell = true;
    for (const stackedRow& r : rows) r.left.para->isCell = r.right.para->isCell = true;
  }
  if (tables.empty()) return steps;
  for (textPara* p : paras) {
    if (!p->isCell) tables.push_back(p);
  }
  paras = std::move(tables);
  return steps;
}

void unfoldStackedCells(paraList& paras) {
  const auto stacked = [](const textPara* p) { return p->table != nullptr && p->table->cellsReadAsParagraphs; };
  if (std::none_of(paras.begin(), paras.end(), stacked)) return;
  paraList out;
  out.reserve(paras.size());
  for (textPara* p : paras) {
    if (!stacked(p)) {
      out.push_back(p);
      continue;
    }
    for (int y = 0; y < p->table->h; ++y) {
      for (int x = 0; x < p->table->w; ++x) {
        if (textPara* cell = p->table->get(x, y)) out.push_back(cell);
      }
    }
  }
  paras = std::move(out);
}

}  // namespace paglex::extractor
