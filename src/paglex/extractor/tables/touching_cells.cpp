// Terms beside touching cells.
//
// A table whose cells of several lines the page drew column by column: a
// term, a description and remarks, the rows set at the line pitch with no
// white between them. The descriptions of all rows touch and grow into one
// paragraph, while the terms and the remarks, parted by the white under
// each shorter cell, grow apart. Where every paragraph beside such a
// paragraph on the left (terms of one line, a header line over the first
// aside) and on the right starts level with one of its lines and ends
// before the next such line, those lines are the same on both sides, and
// no line above them ends in a hyphen, the paragraph is cut above each of
// them into cells, and the cells read row by row.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/row_evidence.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// Lines [first, end) of one paragraph: a block's cell in one row.
struct rowCell {
  textPara* para = nullptr;
  std::size_t first = 0, end = 0;
};

// Rows the cut needs, each with a paragraph starting level on either side:
// two rows could be two paragraphs beside a heading and a note. Pinned by
// DrawnRows.TouchingCellsOfSeveralLinesReadRowByRow ("two rows" stays
// whole, "three rows" is cut).
constexpr std::size_t kMinStackedRows = 3;

// One row of such a column: the lines of the column it holds, and the
// term and the remarks beside it.
struct touchingRow {
  std::size_t start = 0, end = 0;
  rowCell left, right;
};

// Could p be such a column, or a term or remarks beside one: no table and
// no cell, its box and its first and last lines' depths numbers.
bool touchingCellsCandidate(const textPara& p) {
  return p.table == nullptr && !p.isCell && !p.lines.empty() && finiteBox(p) &&
         std::isfinite(p.lines.front()->depth) && std::isfinite(p.lines.back()->depth);
}

// Does the page draw q's first word right on from a word left of it on its
// baseline? Then q ends a row of the block on its left (the names of a
// table of glyphs set beside a second such table), and is no term of a
// row of the column on its right. Terms drawn column by column start their
// rows.
bool endsRowOnItsLeft(const textPara& q) {
  const textWord* first = q.lines.front()->words.front();
  return first->drawnPrev != nullptr && first->drawnPrev->Urx <= first->Llx;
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

// The rows p is cut into, or none. `byBottom` orders `paras` by their
// bottom edges (for `llyRange`). Every paragraph beside p (its bottom
// within p's height, wholly left or wholly right of it) must start level
// with a line of p and end above the next such line, one paragraph on each
// side a row, the first line of p among them, at least kMinStackedRows
// rows. Counts its steps in `steps` and gives up (none) at `budget`.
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
    if (!touchingCellsCandidate(*q) || (onLeft && (q->lines.size() > 2 || endsRowOnItsLeft(*q)))) return {};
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
    const std::size_t end = rows[r].end = r + 1 < rows.size() ? rows[r + 1].start : n;
    if (end < n && p.lines[end - 1]->endsInHyphen()) return {};
    const double next = end < n ? p.lines[end]->depth - kSameBaseline * fs : p.lines.back()->depth + kSameBaseline * fs;
    if (!(bottomDepth(rows[r].left) < next && bottomDepth(rows[r].right) < next)) return {};
  }
  return rows;
}

textPara* cellOf(layoutArena& arena, const rowCell& c) {
  textPara& from = *c.para;
  if (c.first == 0 && c.end == from.lines.size()) {
    from.isCell = true;
    return &from;
  }
  textPara* cell = arena.newPara(std::span(from.lines).subspan(c.first, c.end - c.first));
  cell->drawOrder = from.drawOrder;
  cell->isCell = true;
  return cell;
}

textPara* touchingCellsTable(layoutArena& arena, textPara& p, const std::vector<touchingRow>& rows) {
  textTable t;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int y = static_cast<int>(r);
    t.put(0, y, cellOf(arena, rows[r].left));
    t.put(1, y, cellOf(arena, rowCell{&p, rows[r].start, rows[r].end}));
    t.put(2, y, cellOf(arena, rows[r].right));
  }
  t.w = 3;
  t.cellsReadAsParagraphs = true;
  t.h = static_cast<int>(rows.size());
  return arena.newPara(arena.newTable(std::move(t)));
}

}  // namespace

void readTouchingCells(layoutArena& arena, paraList& paras, std::uint64_t& steps) {
  const std::uint64_t budget = common::limits::kMaxStackedCellStepsPerPara * paras.size();
  // The paragraphs by their bottom edge (for `llyRange`), made when the
  // first paragraph tall enough to cut comes.
  std::vector<int> byBottom;
  paraList tables;
  for (std::size_t i = 0; i < paras.size() && steps < budget; ++i) {
    ++steps;
    textPara& p = *paras[i];
    if (p.lines.size() < kMinStackedRows + 1 || !touchingCellsCandidate(p)) continue;
    if (byBottom.empty()) {
      byBottom.resize(paras.size());
      for (std::size_t k = 0; k < paras.size(); ++k) byBottom[k] = static_cast<int>(k);
      // A bottom that is no number sorts last (a strict order for the sort).
      auto bottom = [&](int x) {
        const double y = paras[static_cast<std::size_t>(x)]->Lly;
        return std::isnan(y) ? INFINITY : y;
      };
      std::sort(byBottom.begin(), byBottom.end(), [&](int x, int y) {
        const double a = bottom(x), b = bottom(y);
        return a != b ? a < b : x < y;
      });
    }
    const std::vector<touchingRow> rows = termsBesideTouchingCells(paras, byBottom, p, steps, budget);
    // A paragraph beside p may already be a cell of another table.
    if (rows.empty() || steps >= budget ||
        std::any_of(rows.begin(), rows.end(),
                    [](const touchingRow& r) { return r.left.para->isCell || r.right.para->isCell; })) {
      continue;
    }
    tables.push_back(touchingCellsTable(arena, p, rows));
    // Its lines are in the cells now; the paragraphs cut into cells leave
    // the list.
    p.isCell = true;
    for (const touchingRow& r : rows) r.left.para->isCell = r.right.para->isCell = true;
  }
  if (steps >= budget) layoutNote("readRowBlocks: touching cells budget reached, no more columns cut");
  if (tables.empty()) return;
  for (textPara* p : paras) {
    if (!p->isCell) tables.push_back(p);
  }
  paras = std::move(tables);
}

}  // namespace paglex::extractor
