// A table row drawn across its cells: growth runs down each column, so a
// table at the usual pitch with its header set apart by a rule becomes a
// header row over one row of whole columns. Where the page drew it row by
// row, lines on shared baselines each drawn right after the line on its
// left are the table's rows.
#include <algorithm>
#include <functional>
#include <optional>
#include <ranges>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/row_blocks.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// A line of a table's cell in column `column`.
struct cellLine {
  int column;
  textLine* line;
};
// The lines of one table row on one baseline, left to right.
using baselineRow = std::vector<cellLine>;

// The ranks of the first and last words drawn of a line (with words) or a
// row (of lines).
std::size_t firstRank(const textLine& l) { return std::ranges::min(l.words, {}, &textWord::drawRank)->drawRank; }
std::size_t lastRank(const textLine& l) { return std::ranges::max(l.words, {}, &textWord::drawRank)->drawRank; }
std::size_t firstDrawn(const baselineRow& row) {
  std::size_t first = firstRank(*row.front().line);
  for (const cellLine& l : row) first = std::min(first, firstRank(*l.line));
  return first;
}
std::size_t lastDrawn(const baselineRow& row) {
  std::size_t last = lastRank(*row.front().line);
  for (const cellLine& l : row) last = std::max(last, lastRank(*l.line));
  return last;
}

// The rows by baseline that row y of t holds, or none when it is no set of
// rows drawn across its cells: at least kMinDrawnRegionRows baselines, each
// of lines of two cells or more, each drawn right after the one on its
// left; a line alone on its baseline goes on from the row above or is a
// row of its own (below). None where a cell is a table or holds a line
// without words, or no cell holds several lines. Linear in the lines,
// n log n per baseline.
std::optional<std::vector<baselineRow>> tableRowDrawnAcross(const textTable& t, int y) {
  std::vector<cellLine> lines;
  bool severalLines = false;
  for (int x = 0; x < t.w; ++x) {
    const textPara* cell = t.get(x, y);
    if (cell == nullptr) continue;
    if (cell->table != nullptr) return std::nullopt;
    severalLines = severalLines || cell->lines.size() > 1;
    for (textLine* l : cell->lines) {
      if (l->words.empty()) return std::nullopt;
      lines.push_back(cellLine{x, l});
    }
  }
  if (!severalLines) return std::nullopt;
  std::ranges::stable_sort(lines, {}, [](const cellLine& l) { return l.line->depth; });
  std::vector<baselineRow> rows;
  std::vector<std::size_t> lone;  // rows of one line not wrapped from the row above
  for (std::size_t i = 0; i < lines.size();) {
    const textLine& head = *lines[i].line;
    std::size_t j = i + 1;
    while (j < lines.size() && onOneRow(head, *lines[j].line, head.fontsize)) ++j;
    baselineRow row(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(j));
    std::ranges::sort(row, [](const cellLine& a, const cellLine& b) {
      return a.column != b.column ? a.column < b.column : a.line->Llx < b.line->Llx;
    });
    i = j;
    // Two lines of one cell on the baseline are a letter and a mark set
    // under it (a dot below), drawn one right after the other.
    auto sameCell = [](const cellLine& a, const cellLine& b) { return a.column == b.column; };
    auto markOfLetter = [](const cellLine& a, const cellLine& b) {
      return a.column == b.column && (lastRank(*a.line) + 1 == firstRank(*b.line) ||
                                      lastRank(*b.line) + 1 == firstRank(*a.line));
    };
    const bool oneCell = std::adjacent_find(row.begin(), row.end(), std::not_fn(sameCell)) == row.end();
    if (row.size() > 1 && oneCell) return std::nullopt;
    for (std::size_t k = 1; k < row.size(); ++k) {
      if (sameCell(row[k - 1], row[k]) && !markOfLetter(row[k - 1], row[k])) return std::nullopt;
    }
    if (row.size() == 1) {
      // A line alone goes on from the row above where drawn right after
      // that row's line of its cell (a wrapped last cell).
      const textLine* above = nullptr;
      if (!rows.empty()) {
        for (const cellLine& l : rows.back()) {
          if (l.column == row.front().column) above = l.line;
        }
      }
      if (above != nullptr && lastRank(*above) + 1 == firstRank(*row.front().line)) {
        rows.back().push_back(row.front());
        continue;
      }
      // Else a row of its own, other cells empty (a section's entries with
      // no note beside), where drawn right after the row above and before
      // the row below.
      if (above != nullptr) return std::nullopt;
      if (!rows.empty() && lastDrawn(rows.back()) + 1 != firstRank(*row.front().line)) return std::nullopt;
      lone.push_back(rows.size());
      rows.push_back(std::move(row));
      continue;
    }
    // Each cell drawn right after the cell on its left.
    for (std::size_t k = 0, cellLast = 0; k < row.size();) {
      std::size_t first = kNone, last = 0, m = k;  // ranks of the cell's lines
      for (; m < row.size() && sameCell(row[k], row[m]); ++m) {
        first = std::min(first, firstRank(*row[m].line));
        last = std::max(last, lastRank(*row[m].line));
      }
      if (k > 0 && cellLast + 1 != first) return std::nullopt;
      cellLast = last;
      k = m;
    }
    rows.push_back(std::move(row));
  }
  if (rows.size() < kMinDrawnRegionRows) return std::nullopt;
  for (std::size_t k : lone) {
    if (k + 1 < rows.size() && lastDrawn(rows[k]) + 1 != firstDrawn(rows[k + 1])) return std::nullopt;
  }
  return rows;
}

}  // namespace

void readTableRowsDrawnAcross(layoutArena& arena, textTable& t) {
  textTable out;
  out.w = t.w;
  static_cast<PdfRectangle&>(out) = t.bbox();
  bool any = false;
  for (int y = 0; y < t.h; ++y) {
    const std::optional<std::vector<baselineRow>> rows = tableRowDrawnAcross(t, y);
    if (!rows) {
      for (int x = 0; x < t.w; ++x) {
        if (textPara* cell = t.get(x, y)) out.put(x, out.h, cell);
      }
      ++out.h;
      continue;
    }
    any = true;
    for (const baselineRow& r : *rows) {
      std::vector<std::vector<textLine*>> byColumn(static_cast<std::size_t>(t.w));
      for (const cellLine& l : r) byColumn[static_cast<std::size_t>(l.column)].push_back(l.line);
      // A cell of a row a baseline: a paragraph of its lines there.
      for (int x = 0; x < t.w; ++x) {
        std::vector<textLine*>& lines = byColumn[static_cast<std::size_t>(x)];
        if (lines.empty()) continue;
        std::ranges::stable_sort(lines, {}, &textLine::depth);
        textPara* cell = arena.newPara(lines);
        cell->isCell = true;
        out.put(x, out.h, cell);
      }
      ++out.h;
    }
  }
  if (!any) return;
  out.composites = std::move(t.composites);
  t = std::move(out);
}

}  // namespace paglex::extractor
