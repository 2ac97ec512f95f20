// Rows of a grid led by labels (labelled_cell_rows.h): each label heads a
// band down to the next, every paragraph right of the labels lies wholly
// within one band, each band's cells start level with its label and each
// cell of several lines is drawn whole (a typesetter's table drawn line by
// line reads row by row as it is); paragraphs one over another within a
// column's width are one cell.
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/tables/labelled_cell_rows.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// A grid of one-line cells needs a row more than kMinRegionRows, one at
// least with a room left empty: such cells show nothing of how the page
// reads them, and a short table of them with a gap stays for the text
// tables. Pinned by Timetables.LabelledRowsOfCellsReadCellByCell: a row
// fewer takes "cells of one line", one more misses "four rows of one-line
// cells with empty ones".
constexpr std::size_t oneLineGridRows() { return kMinRegionRows + 1; }
// Labels of a grid of one-line cells stand this many font sizes apart at
// least: its rows are set apart (a box, padding round each event), where a
// contents page or a table of commands, rows at a line's pitch, reads as
// the text tables read it. Pinned by Timetables.LabelledRowsOfCellsReadCellByCell
// ("one-line cells at a line's pitch", 1.2) and
// Timetables.EventCellsReadWholeInTheirRows (timetable_3_one_line, 2.95);
// on real pages, from below: at a line step (more than 1.5) glyph tables
// and calendars become grids read cell by cell (pagella-otf-doc.pdf p.14
// 1.000 to 0.214 against mutool, schola-otf-doc.pdf p.12 1.000 to 0.294,
// tikz-kalender-example2.pdf p.1 0.980 to 0.410, fei.pdf p.67 0.976 to
// 0.537).
constexpr double kMinOneLineRowPitch = 2;

// One label's row: the depths [top, bottom) its cells' lines lie in, and
// the paragraphs found there.
struct labelledRow {
  textPara* label;
  double top, bottom;
  std::vector<textPara*> members;
};

// A band's cells left to right: its paragraphs overlapping across, top down.
std::vector<std::vector<textPara*>> cellsOf(std::vector<textPara*> members) {
  std::ranges::sort(members, {}, &textPara::Llx);
  std::vector<std::vector<textPara*>> cells;
  double right = -kInfinity;
  for (textPara* p : members) {
    if (cells.empty() || !(p->Llx < right)) cells.emplace_back();
    cells.back().push_back(p);
    right = cells.back().size() == 1 ? p->Urx : std::fmax(right, p->Urx);
  }
  for (std::vector<textPara*>& cell : cells) {
    std::ranges::stable_sort(cell, {}, [](const textPara* p) { return p->lines.front()->depth; });
  }
  return cells;
}

// Is the cell text of several lines: two or more, one of two words or more
// (a glyph over its code is none)?
bool textOfLines(const std::vector<textPara*>& cell) {
  std::size_t n = 0;
  bool words = false;
  for (const textPara* p : cell) {
    n += p->lines.size();
    for (const textLine* l : p->lines) words = words || l->words.size() >= 2;
  }
  return n >= 2 && words;
}

// Is the cell one line holding a word, not a lone glyph (a chart's sample
// beside its code)?
bool oneLineOfWords(const std::vector<textPara*>& cell) {
  if (cell.size() != 1 || cell.front()->lines.size() != 1) return false;
  const std::vector<textWord*>& words = cell.front()->lines.front()->words;
  return std::any_of(words.begin(), words.end(), [](const textWord* w) { return codePointCount(w->text) > 1; });
}

// Does a row between the first and the last leave a column empty? The
// text tables read a grid whole down to such a row, and one whose first
// or last row alone is short whole but that row. The columns are the
// spans across where the cells of all rows overlap.
bool leavesACellEmpty(const std::vector<std::vector<std::vector<textPara*>>>& cells) {
  if (cells.size() < 3) return false;
  std::vector<std::pair<double, double>> spans;
  for (const auto& row : cells) {
    for (const std::vector<textPara*>& cell : row) spans.emplace_back(cell.front()->Llx, cell.front()->Urx);
  }
  std::sort(spans.begin(), spans.end());
  std::size_t columns = 0;
  double right = -kInfinity;
  for (const auto& [llx, urx] : spans) {
    if (llx < right) {
      right = std::fmax(right, urx);
    } else {
      ++columns;
      right = urx;
    }
  }
  return std::any_of(cells.begin() + 1, cells.end() - 1, [&](const auto& row) { return row.size() < columns; });
}

// Do the rows stand apart, each label kMinOneLineRowPitch font sizes at
// least under the one above, in the largest size of that row (small line
// numbers beside a listing's lines stand a line apart: reledmac.pdf
// p.253 reads its numbered lines each a paragraph in the labels' size)?
bool rowsSetApart(std::span<const labelledRow> rows) {
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const labelledRow& above = rows[r - 1];
    double fs = above.label->lines.front()->fontsize;
    for (const textPara* p : above.members) fs = std::fmax(fs, p->lines.front()->fontsize);
    if (rows[r].label->lines.front()->depth - above.label->lines.front()->depth < kMinOneLineRowPitch * fs) {
      return false;
    }
  }
  return true;
}

// Did the page draw the cell's words one after the other, none between? A
// browser does; a typesetter's table or a contents page does not.
bool drawnWhole(const std::vector<textPara*>& cell) {
  std::size_t count = 0, lo = kNone, hi = 0;
  for (const textPara* p : cell) {
    for (const textLine* l : p->lines) {
      for (const textWord* w : l->words) {
        if (w->drawRank == kNone) return false;
        ++count;
        lo = std::min(lo, w->drawRank);
        hi = std::max(hi, w->drawRank);
      }
    }
  }
  return count > 0 && hi - lo + 1 == count;
}

// Does a cell's first line stand level with the row's label?
bool startsLevel(const labelledRow& row, const std::vector<std::vector<textPara*>>& cells) {
  const textLine& label = *row.label->lines.front();
  return std::any_of(cells.begin(), cells.end(), [&](const std::vector<textPara*>& cell) {
    return onOneBaseline(*cell.front()->lines.front(), label);
  });
}

textPara* cellParaOf(layoutArena& arena, const std::vector<textPara*>& cell) {
  for (textPara* p : cell) p->isCell = true;
  if (cell.size() == 1) return cell.front();
  std::vector<textLine*> lines;
  std::size_t drawOrder = kNone;
  for (const textPara* p : cell) {
    lines.insert(lines.end(), p->lines.begin(), p->lines.end());
    drawOrder = std::min(drawOrder, p->drawOrder);
  }
  textPara* para = arena.newPara(lines);
  para->drawOrder = drawOrder;
  para->isCell = true;
  return para;
}

// The grid of the rows when they make one: enough rows holding a cell of
// several lines, each drawn whole, one row with two side by side, each
// row's cells starting level with its label; or every cell of one line,
// enough rows set apart, two cells side by side in one, and a column
// some row leaves empty (the text tables read no grid with a gap). nullptr
// for none.
textPara* gridOf(layoutArena& arena, std::span<const labelledRow> rows) {
  if (rows.size() < kMinRegionRows) return nullptr;
  std::vector<std::vector<std::vector<textPara*>>> cells;
  std::size_t wrapped = 0, most = 0;
  bool sideBySide = false, allOneLineOfWords = true;
  for (const labelledRow& row : rows) {
    cells.push_back(cellsOf(row.members));
    const auto& c = cells.back();
    if (!c.empty() && !startsLevel(row, c)) return nullptr;
    sideBySide = sideBySide || std::count_if(c.begin(), c.end(), textOfLines) >= 2;
    for (const std::vector<textPara*>& cell : c) {
      if (textOfLines(cell) && !drawnWhole(cell)) return nullptr;
    }
    if (std::any_of(c.begin(), c.end(), textOfLines)) ++wrapped;
    allOneLineOfWords = allOneLineOfWords && std::all_of(c.begin(), c.end(), oneLineOfWords);
    most = std::max(most, c.size());
  }
  const bool wrappedGrid = sideBySide && wrapped >= kMinRegionRows;
  const bool oneLineGrid =
      allOneLineOfWords && rows.size() >= oneLineGridRows() && most >= 2 && rowsSetApart(rows) && leavesACellEmpty(cells);
  if (!wrappedGrid && !oneLineGrid) return nullptr;
  textTable t;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int y = static_cast<int>(r);
    rows[r].label->isCell = true;
    t.put(0, y, rows[r].label);
    for (std::size_t k = 0; k < cells[r].size(); ++k) t.put(static_cast<int>(k) + 1, y, cellParaOf(arena, cells[r][k]));
    t.w = std::max(t.w, static_cast<int>(cells[r].size()) + 1);
  }
  t.h = static_cast<int>(rows.size());
  t.cellsReadAsParagraphs = true;
  return arena.newPara(arena.newTable(std::move(t)));
}

// The rows led by one column of labels (top down), a step a paragraph;
// none where a paragraph reaches out of a row or into the labels.
std::vector<labelledRow> rowsOf(const std::vector<textPara*>& labels, const paraList& paras, std::uint64_t& steps) {
  std::vector<labelledRow> rows;
  double left = kInfinity, right = -kInfinity, pitch = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const textPara& l = *labels[i];
    const double tol = kSameBaseline * l.lines.front()->fontsize;
    const double top = l.lines.front()->depth - tol;
    if (i > 0) {
      rows.back().bottom = top;
      pitch = std::fmax(pitch, top - rows.back().top);
    }
    rows.push_back(labelledRow{labels[i], top, kInfinity, {}});
    left = std::fmin(left, l.Llx);
    right = std::fmax(right, l.Urx);
  }
  // The last row reaches down as far as the tallest above it.
  rows.back().bottom = rows.back().top + pitch;
  auto rowAt = [&](double depth) -> std::size_t {
    auto it = std::ranges::upper_bound(rows, depth, {}, &labelledRow::top);
    if (it == rows.begin()) return kNone;
    const std::size_t k = static_cast<std::size_t>(it - rows.begin()) - 1;
    return depth < rows[k].bottom ? k : kNone;
  };
  const double gridTop = rows.front().top, gridBottom = rows.back().bottom;
  for (textPara* p : paras) {
    ++steps;
    if (!freeParagraph(*p) || std::find(labels.begin(), labels.end(), p) != labels.end()) continue;
    const double first = p->lines.front()->depth, last = p->lines.back()->depth;
    if (!(last >= gridTop && first < gridBottom)) continue;
    const std::size_t a = rowAt(first), b = rowAt(last);
    if (p->Llx > right && a != kNone && a == b) {
      rows[a].members.push_back(p);
      continue;
    }
    // Left of the labels, across them or out of one row: no grid.
    const bool across = a == kNone && b == kNone && first < gridTop && last >= gridBottom;
    if (across || std::any_of(rows.begin(), rows.end(),
                              [&](const labelledRow& r) { return r.top <= last && first < r.bottom; })) {
      return {};
    }
  }
  return rows;
}

}  // namespace

paraList readLabelledCellRows(layoutArena& arena, paraList& paras, std::uint64_t& steps) {
  const std::uint64_t budget = common::limits::kMaxLabelledRowStepsPerPara * paras.size();
  // The one-line paragraphs by their left edges.
  std::vector<textPara*> oneLine;
  for (textPara* p : paras) {
    if (freeParagraph(*p) && p->lines.size() == 1) oneLine.push_back(p);
  }
  if (oneLine.size() < kMinRegionRows) return {};
  std::ranges::sort(oneLine, {}, &textPara::Llx);
  paraList grids;
  for (std::size_t from = 0; from < oneLine.size();) {
    // Labels flush left, within kFlushTolerance font sizes of the first.
    const double fs = oneLine[from]->lines.front()->fontsize;
    std::size_t to = from + 1;
    while (to < oneLine.size() && oneLine[to]->Llx - oneLine[from]->Llx <= kFlushTolerance * fs) ++to;
    std::vector<textPara*> labels(oneLine.begin() + static_cast<std::ptrdiff_t>(from),
                                  oneLine.begin() + static_cast<std::ptrdiff_t>(to));
    from = to;
    // A grid found left of these may hold some as cells (a first room's
    // events of one line, flush under each other).
    std::erase_if(labels, [](const textPara* p) { return !freeParagraph(*p); });
    if (labels.size() < kMinRegionRows) continue;
    if (steps + paras.size() > budget) {
      layoutNote("readLabelledCellRows: budget reached, no more grids");
      break;
    }
    std::ranges::sort(labels, {}, [](const textPara* p) { return p->lines.front()->depth; });
    // A row some paragraph crosses shows a page in columns, not a grid.
    const std::vector<labelledRow> rows = rowsOf(labels, paras, steps);
    if (rows.empty()) continue;
    if (textPara* grid = gridOf(arena, rows)) grids.push_back(grid);
  }
  if (grids.empty()) return grids;
  std::erase_if(paras, [](const textPara* p) { return p->isCell; });
  return grids;
}

}  // namespace paglex::extractor
