// Terms beside touching cells: a table of a term, a description and
// remarks drawn column by column, its rows set at the line pitch. The
// descriptions touch and grow into one paragraph; the terms and remarks,
// parted by the white under each shorter cell, grow apart. Where every
// paragraph beside it on the left (one-line terms, a header line aside)
// and the right starts level with one of its lines and ends before the
// next such line, the same lines on both sides, none above them ending in
// a hyphen, the paragraph is cut above each into cells read row by row.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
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


// One row: the lines [start, end) of the column, its term and remarks.
struct touchingRow {
  std::size_t start = 0, end = 0;
  rowCell left, right;
};

// Does the page draw q's first word right on from a word left of it? Then
// q ends a row of the block on its left (a glyph table's names beside a
// second such table), no term of the column on its right.
bool endsRowOnItsLeft(const textPara& q) {
  const textWord* first = q.lines.front()->words.front();
  return first->drawnPrev != nullptr && first->drawnPrev->Urx <= first->Llx;
}

// The line of p level with the depth, or -1 (also past the budget).
int lineLevelWith(const textPara& p, double depth, double fontsize, std::uint64_t& steps, std::uint64_t budget) {
  for (std::size_t k = 0; k < p.lines.size() && steps < budget; ++k) {
    ++steps;
    const textLine& l = *p.lines[k];
    if (onOneBaseline(l, baselineAt{depth, fontsize})) return static_cast<int>(k);
    if (l.depth > depth) break;
  }
  return -1;
}

double bottomDepth(const rowCell& c) { return c.para->lines[c.end - 1]->depth; }

// Does the line, of several words, fill the paragraph to its right edge
// (kFlushTolerance)? A line of one word ends where its word does.
bool runsOnToTheEdge(const textPara& p, const textLine& l) {
  return l.words.size() >= 2 && p.Urx - l.Urx <= kFlushTolerance * l.fontsize;
}


// Is there a term of the first row: a paragraph of one line (two under a
// header) left of p, level with its first line? Most paragraphs have none.
bool firstRowHasTerm(const paraList& paras, const std::vector<int>& byBottom, const textPara& p,
                     std::uint64_t& steps, std::uint64_t budget) {
  const double fs = p.lines.front()->fontsize;
  const textLine& first = *p.lines.front();
  const auto [lo, hi] = paras.llyRange(byBottom, p.lines[1]->Lly - fs, first.Ury + fs);
  for (std::size_t i = lo; i < hi && steps < budget; ++i) {
    ++steps;
    const textPara& q = *paras[static_cast<std::size_t>(byBottom[i])];
    if (q.Urx < p.Llx && !q.lines.empty() && q.lines.size() <= 2 &&
        onOneBaseline(*q.lines.front(), first)) {
      return true;
    }
  }
  return false;
}

// The rows p is cut into, or none: every paragraph beside p starts level
// with a line of p and ends above the next such line, one a side a row,
// from p's first line, at least kMinRegionRows rows. `byBottom` orders
// `paras` by bottom edge (`llyRange`). Gives up (none) at `budget`.
std::vector<touchingRow> termsBesideTouchingCells(const paraList& paras, const std::vector<int>& byBottom,
                                                  const textPara& p, std::uint64_t& steps, std::uint64_t budget) {
  const double fs = p.lines.front()->fontsize;
  const std::size_t n = p.lines.size();
  if (!firstRowHasTerm(paras, byBottom, p, steps, budget)) return {};
  std::vector<touchingRow> at;  // by p's line; made when a paragraph stands beside p
  // A paragraph beside p reaching below it is seen too (and refuses the cut).
  const auto [from, to] = paras.llyRange(byBottom, p.Lly - (p.Ury - p.Lly) - fs, p.Ury);
  for (std::size_t i = from; i < to; ++i) {
    if (steps >= budget) return {};
    ++steps;
    textPara* q = paras[static_cast<std::size_t>(byBottom[i])];
    if (q == &p || !(q->Ury > p.Lly && q->Lly < p.Ury)) continue;
    const bool onLeft = q->Urx < p.Llx, onRight = q->Llx > p.Urx;
    if (!onLeft && !onRight) continue;
    // Terms of one line each (a header aside): several one-line names grown
    // together beside p are rows of one line (texdate.pdf p.5, typicons.pdf
    // p.6), which other joins read.
    if (!freeParagraph(*q) || (onLeft && (q->lines.size() > 2 || endsRowOnItsLeft(*q)))) return {};
    const int top = lineLevelWith(p, q->lines.front()->depth, q->lines.front()->fontsize, steps, budget);
    if (top < 0) return {};
    if (at.empty()) at.resize(n);
    rowCell& slot = onLeft ? at[static_cast<std::size_t>(top)].left : at[static_cast<std::size_t>(top)].right;
    if (slot.para != nullptr) return {};
    slot = rowCell{q, 0, q->lines.size()};
  }
  if (at.empty()) return {};
  // A header row: the first term and remarks each start with a line of
  // their own level with p's first, their second line level with p's second.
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
  if (std::ranges::any_of(at, [](const touchingRow& r) { return r.left.end - r.left.first > 1; })) return {};
  std::vector<touchingRow> rows;
  for (std::size_t k = 0; k < n; ++k) {
    if ((at[k].left.para == nullptr) != (at[k].right.para == nullptr)) return {};
    if (at[k].left.para == nullptr) continue;
    at[k].start = k;
    rows.push_back(at[k]);
  }
  if (rows.size() < kMinRegionRows || rows.front().start != 0) return {};
  // No paragraph beside p reaches into the next row or below p, and no row
  // ends in a hyphen: that is running text beside line numbers
  // (4-reledpar_column_mix_with_not_column-continuous-numbering.pdf p.1,
  // cut, "tem-" and "pus" came apart). Nor is p prose: where every row ends
  // in a line running on to p's right edge over a line going on
  // mid-sentence, p is a paragraph (a justified story between poems),
  // whatever stands level with its lines.
  std::size_t runOn = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t end = rows[r].end = r + 1 < rows.size() ? rows[r + 1].start : n;
    if (end < n && p.lines[end - 1]->endsInHyphen()) return {};
    runOn += end < n && runsOnToTheEdge(p, *p.lines[end - 1]) && !p.lines[end]->words.empty() &&
             goesOnMidSentence(p.lines[end]->words.front()->text);
    const double next = end < n ? p.lines[end]->depth - kSameBaseline * fs : p.lines.back()->depth + kSameBaseline * fs;
    if (!(bottomDepth(rows[r].left) < next && bottomDepth(rows[r].right) < next)) return {};
  }
  if (runOn + 1 == rows.size()) return {};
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
  // The paragraphs by bottom edge (`llyRange`), made when first needed.
  std::vector<int> byBottom;
  paraList tables;
  for (std::size_t i = 0; i < paras.size() && steps < budget; ++i) {
    ++steps;
    textPara& p = *paras[i];
    if (p.lines.size() < kMinRegionRows + 1 || !freeParagraph(p)) continue;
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
    // The paragraphs cut into cells leave the list.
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
