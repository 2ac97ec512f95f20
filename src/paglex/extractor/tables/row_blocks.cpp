// Reading blocks side by side row by row: the search with each kind of
// evidence, the grouping of the paragraphs it joins, and the rebuild of
// each block.
#include "paglex/extractor/tables/row_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/drawing/row_continuation.h"
#include "paglex/extractor/layout/drawing/row_links.h"
#include "paglex/extractor/layout/label_column.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/union_find.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/tables/row_evidence.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// The grouping: sets of the list's places (`unionFind`), each named by its
// earliest place, which the block takes in the list.
using paraSets = unionFind;

// Terms beside touching cells. Each column cut into rows becomes a table
// of three columns (the term, the column's lines of the row, the remarks)
// whose cells read as paragraphs; the paragraphs cut leave the list, and
// the tables come first in it. A block found here is one paragraph to the
// evidence weighed after it.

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

textPara* touchingCellsTable(layoutArena& arena, textPara& p, const std::vector<touchingRow>& rows) {
  textTable t;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t end = r + 1 < rows.size() ? rows[r + 1].start : p.lines.size();
    const int y = static_cast<int>(r);
    const rowCell& left = rows[r].left;
    const rowCell& right = rows[r].right;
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

// The blocks of the list the other evidence joins: the grouping of its
// places, and per group (by its root) what joined it.
struct blockGroups {
  explicit blockGroups(std::size_t n) : sets(n), drawn(n, false), blockOf(n), rows(n) {
    std::iota(blockOf.begin(), blockOf.end(), std::size_t{0});
  }
  paraSets sets;
  std::vector<bool> drawn;  // rows drawn across join it
  // Before rows drawn across join blocks: the root of each place's block,
  // and the rows of each block of labels, its words row by row (the
  // search for rows drawn across and their rebuild read them as the
  // block's lines).
  std::vector<std::size_t> blockOf;
  std::vector<std::vector<std::vector<textWord*>>> rows;
};

// Labels beside values: each candidate's nearest candidate on its right of
// as many lines, level with it, when their lines pair; then left to right,
// a block starts at a paragraph of labels and takes in every column of
// values that pairs with the one before.
void readLabelColumns(const paraList& paras, const columnGutters* gutters, blockGroups& groups, std::uint64_t& steps) {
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
  // (left, right): `clearBetween` below makes sure that nothing else stands
  // between them.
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
  if (steps >= budget) layoutNote("readRowBlocks: labels budget reached, no more columns paired");
  if (linked.empty()) return;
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
  std::sort(linked.begin(), linked.end(),
            [&](const auto& a, const auto& b) { return paras[a.first]->Llx < paras[b.first]->Llx; });
  std::vector<bool> inBlock(paras.size(), false);
  for (const auto& [i, partner] : linked) {
    // Past the first column of values, only columns of figures join.
    const bool figures = columnOfFigures(*paras[partner]);
    if (!(inBlock[i] && figures) && !labelsBesideValues(*paras[i], *paras[partner])) continue;
    if (!clearBetween(*paras[i], *paras[partner])) continue;
    if (!groups.sets.join(i, partner)) continue;
    inBlock[i] = inBlock[partner] = true;
  }
}

// The members of each group by its root, in list order; none for a root
// alone.
std::vector<std::vector<textPara*>> membersOf(const paraList& paras, paraSets& sets) {
  std::vector<std::vector<textPara*>> members(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) members[sets.root(i)].push_back(paras[i]);
  return members;
}

// The rows of a block of labels: row k holds line k of each column, the
// columns left to right.
std::vector<std::vector<textWord*>> labelRowsOf(std::vector<textPara*> columns) {
  std::sort(columns.begin(), columns.end(), [](const textPara* x, const textPara* y) { return x->Llx < y->Llx; });
  std::vector<std::vector<textWord*>> rows(columns.front()->lines.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    for (const textPara* column : columns) {
      const std::vector<textWord*>& words = column->lines[k]->words;
      rows[k].insert(rows[k].end(), words.begin(), words.end());
    }
  }
  return rows;
}

PdfRectangle boxOf(const std::vector<textPara*>& members) {
  PdfRectangle box = members.front()->bbox();
  for (const textPara* p : members) box = unionRect(box, p->bbox());
  return box;
}

// Rows drawn across: the line ends of the page's blocks where rows go on
// into another block, through enough of the lines of each. A block of
// labels is one block here, its rows its lines.
void readRowsDrawnAcross(const paraList& paras, const columnGutters* gutters, blockGroups& groups) {
  const std::vector<std::vector<textPara*>> members = membersOf(paras, groups.sets);
  for (std::size_t i = 0; i < paras.size(); ++i) {
    groups.blockOf[i] = groups.sets.root(i);
    if (members[i].size() > 1) groups.rows[i] = labelRowsOf(members[i]);
  }
  auto lineCount = [&](std::size_t i) { return groups.rows[i].empty() ? paras[i]->lines.size() : groups.rows[i].size(); };
  auto line = [&](std::size_t i, std::size_t k) -> const std::vector<textWord*>& {
    return groups.rows[i].empty() ? paras[i]->lines[k]->words : groups.rows[i][k];
  };
  // The blocks as they stand before rows drawn across join them, by their
  // roots.
  std::vector<std::size_t> blocks;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (groups.sets.root(i) == i) blocks.push_back(i);
  }
  // The line ends where rows go on, and the words they go on with; where
  // each end lies: block and line.
  std::vector<std::pair<const textWord*, const textWord*>> links;
  struct place {
    std::size_t block = kNone, line = 0;
  };
  std::unordered_map<const textWord*, place> at;
  for (std::size_t i : blocks) {
    for (std::size_t k = 0; k < lineCount(i); ++k) {
      const std::vector<textWord*>& words = line(i, k);
      const textWord* next = rowContinuation(words);
      if (next == nullptr) continue;
      links.emplace_back(words.back(), next);
      at.emplace(words.back(), place{});
      at.emplace(next, place{});
    }
  }
  if (links.empty()) return;
  for (std::size_t i : blocks) {
    for (std::size_t k = 0; k < lineCount(i); ++k) {
      for (const textWord* w : line(i, k)) {
        auto it = at.find(w);
        if (it != at.end()) it->second = place{i, k};
      }
    }
  }
  // The first and last line of each block that a row runs through.
  std::vector<std::pair<std::size_t, std::size_t>> rowLines(paras.size(), {kNone, 0});
  for (const auto& [from, to] : links) {
    for (const place& e : {at.at(from), at.at(to)}) {
      if (e.block == kNone) continue;
      auto& [first, last] = rowLines[e.block];
      first = first == kNone ? e.line : std::min(first, e.line);
      last = std::max(last, e.line);
    }
  }
  auto runThrough = [&](std::size_t i) {
    return rowsRunThrough(rowLines[i].first, rowLines[i].second, lineCount(i));
  };
  auto box = [&](std::size_t i) { return members[i].size() > 1 ? boxOf(members[i]) : paras[i]->bbox(); };
  for (const auto& [from, to] : links) {
    const std::size_t p = at.at(from).block, q = at.at(to).block;
    if (p == kNone || q == kNone || p == q || !runThrough(p) || !runThrough(q)) continue;
    // Blocks on the two sides of a column gutter stay apart, whatever rows
    // of theirs the page draws across it below its end.
    if (gutters != nullptr && separatedByGutter(*gutters, box(p), box(q))) continue;
    if (!groups.sets.join(p, q)) continue;
    groups.drawn[groups.sets.root(p)] = true;
  }
}

// The rebuild of a block of labels: one line a row, the columns' words
// side by side.
textPara* rowLinesOf(layoutArena& arena, const std::vector<textPara*>& columns) {
  textPara* block = arena.newPara();
  static_cast<PdfRectangle&>(*block) = boxOf(columns);
  for (std::vector<textWord*>& row : labelRowsOf(columns)) {
    textLine* line = arena.newLine();
    const textWord& first = *row.front();
    static_cast<PdfRectangle&>(*line) = first.bbox();
    line->fontsize = first.fontsize;
    line->depth = first.depth;
    for (textWord* w : row) line->appendWord(w);
    line->markWordBoundaries();
    block->lines.push_back(line);
  }
  return block;
}

// The rebuild of a block joined by rows drawn across: its words laid out
// again as the page's paragraphs were, so that each row reads as one line.
// A cell of several lines drawn whole before the cell beside it reads
// whole: the block is laid out in stretches the page draws going down,
// each ended where the drawing goes back up beside it.
void relaidOf(layoutArena& arena, std::vector<textWord*> words, const wordBag& page, paraList& out) {
  for (textWord* w : words) w->spaceBefore = false;
  std::stable_sort(words.begin(), words.end(),
                   [](const textWord* a, const textWord* b) { return a->drawOrder < b->drawOrder; });
  std::size_t start = 0;
  for (std::size_t k = 1; k <= words.size(); ++k) {
    if (k < words.size() && !leavesCellOfSeveralLines(std::span<textWord* const>(words).subspan(start), k - start)) continue;
    std::vector<textWord*> stretch(words.begin() + static_cast<std::ptrdiff_t>(start),
                                   words.begin() + static_cast<std::ptrdiff_t>(k));
    start = k;
    wordBag bag = buildWordBag(stretch, page.pageTop, page.verticalRulings, page.horizontalRulings);
    bag.gutters = page.gutters;
    bag.drawing = page.drawing;
    textPara* para = arrangeText(arena, bag);
    if (para == nullptr) continue;
    if (page.gutters != nullptr) keepLeftOfGutters(*page.gutters, *para);
    out.push_back(para);
  }
}

// Each block in the place of its first paragraph.
void rebuildBlocks(layoutArena& arena, paraList& paras, blockGroups& groups, const wordBag* page) {
  std::vector<std::vector<textPara*>> members = membersOf(paras, groups.sets);
  if (std::all_of(members.begin(), members.end(), [](const auto& m) { return m.size() <= 1; })) return;
  paraList out;
  out.reserve(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    std::vector<textPara*>& group = members[i];
    if (group.empty()) continue;
    if (group.size() == 1) {
      out.push_back(group.front());
    } else if (groups.drawn[i]) {
      // The words of the blocks joined, block after block, a block of
      // labels row by row.
      std::vector<textWord*> words;
      for (std::size_t j = i; j < paras.size(); ++j) {
        if (groups.blockOf[j] != j || groups.sets.root(j) != i) continue;
        if (!groups.rows[j].empty()) {
          for (const std::vector<textWord*>& row : groups.rows[j]) words.insert(words.end(), row.begin(), row.end());
          continue;
        }
        for (const textLine* l : paras[j]->lines) words.insert(words.end(), l->words.begin(), l->words.end());
      }
      relaidOf(arena, std::move(words), *page, out);
    } else {
      out.push_back(rowLinesOf(arena, group));
    }
  }
  paras = std::move(out);
}

// A table row drawn across its cells: the row becomes one row a baseline,
// each of its cells a paragraph of its lines on it.
textPara* cellOf(layoutArena& arena, std::vector<textLine*> lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const textLine* a, const textLine* b) { return a->depth < b->depth; });
  textPara* p = arena.newPara();
  PdfRectangle box = lines.front()->bbox();
  for (const textLine* l : lines) box = unionRect(box, l->bbox());
  static_cast<PdfRectangle&>(*p) = box;
  p->lines = std::move(lines);
  p->isCell = true;
  return p;
}

void readTableRowsDrawnAcross(layoutArena& arena, textTable& t) {
  std::vector<std::optional<std::vector<baselineRow>>> split(static_cast<std::size_t>(t.h));
  bool any = false;
  for (int y = 0; y < t.h; ++y) {
    split[static_cast<std::size_t>(y)] = tableRowDrawnAcross(t, y);
    any = any || split[static_cast<std::size_t>(y)].has_value();
  }
  if (!any) return;
  textTable out;
  out.w = t.w;
  out.composites = t.composites;
  static_cast<PdfRectangle&>(out) = t.bbox();
  int row = 0;
  for (int y = 0; y < t.h; ++y) {
    const auto& rows = split[static_cast<std::size_t>(y)];
    if (!rows) {
      for (int x = 0; x < t.w; ++x) {
        if (textPara* cell = t.get(x, y)) out.put(x, row, cell);
      }
      ++row;
      continue;
    }
    for (const baselineRow& r : *rows) {
      std::vector<std::vector<textLine*>> byColumn(static_cast<std::size_t>(t.w));
      for (const cellLine& l : r) byColumn[static_cast<std::size_t>(l.column)].push_back(l.line);
      for (int x = 0; x < t.w; ++x) {
        std::vector<textLine*>& lines = byColumn[static_cast<std::size_t>(x)];
        if (!lines.empty()) out.put(x, row, cellOf(arena, std::move(lines)));
      }
      ++row;
    }
  }
  out.h = row;
  t = std::move(out);
}

}  // namespace

rowBlockSteps readRowBlocks(layoutArena& arena, paraList& paras, const rowBlockPage& page) {
  rowBlockSteps steps;
  if (page.evidence.touchingCells) readTouchingCells(arena, paras, steps.touchingCells);
  blockGroups groups(paras.size());
  if (page.evidence.labels) readLabelColumns(paras, page.gutters, groups, steps.labels);
  if (page.evidence.drawnRows && page.bag != nullptr) readRowsDrawnAcross(paras, page.gutters, groups);
  rebuildBlocks(arena, paras, groups, page.bag);
  if (page.evidence.drawnTableRows) {
    for (textPara* p : paras) {
      if (p->table != nullptr) readTableRowsDrawnAcross(arena, *p->table);
    }
  }
  return steps;
}

}  // namespace paglex::extractor
