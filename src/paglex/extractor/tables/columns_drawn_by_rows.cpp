// Columns the page drew row by row, read as a table of their shared rows
// (declared in text_table.h, whose search runs it first): a set is the
// paragraphs that lines drawn right on from a line level on their left link.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/region_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/union_find.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// A line ending this many font sizes or less short of its paragraph's right
// edge runs on to it: a justified line ends on it, a ragged one a word
// short at most. Pinned from below: 0.5 fails
// ColumnsDrawnByRows.LookAlikesStayAsTheyAre (prose drawn across, lines a
// word shorter than the longest, read as a table); from above no test or
// named page moves up to 10, where the count of lines going on still
// tells such prose.
constexpr double kRunsOnReach = 2.0;

// A line of a free paragraph whose words the drawing ranks.
struct rankedLine {
  textLine* line;
  std::size_t para;                    // its place in the list
  std::size_t firstRank, lastRank;     // of its words as drawn
};

// Two columns at least grown down over several lines, none of prose.
bool tableShaped(const paraList& paras, const std::vector<std::size_t>& set) {
  if (set.size() < 2) return false;
  std::size_t columns = 0;
  for (std::size_t i : set) {
    if (prose(*paras[i])) return false;
    columns += paras[i]->lines.size() >= 2;
  }
  return columns >= 2;
}

// The set's table: a column for paragraphs overlapping in x, a row for
// each of the page's `rows` ([begin, end) in `lines`) holding their lines;
// none where a row holds lines of one paragraph only, or with fewer than
// kMinRegionRows rows.
textPara* makeTable(layoutArena& arena, const paraList& paras, const std::vector<rankedLine>& lines,
                    const std::vector<std::pair<std::size_t, std::size_t>>& rows, std::vector<std::size_t> set) {
  std::ranges::sort(set, [&](std::size_t a, std::size_t b) { return paras[a]->Llx < paras[b]->Llx; });
  std::vector<int> columnOf(paras.size(), -1);
  int columns = 0;
  double reach = -kInfinity;
  for (std::size_t i : set) {
    if (columns == 0 || paras[i]->Llx >= reach) ++columns;
    reach = std::fmax(reach, paras[i]->Urx);
    columnOf[i] = columns - 1;
  }
  textTable t;
  t.w = columns;
  std::size_t sharedRows = 0;
  std::vector<std::vector<textLine*>> byColumn(static_cast<std::size_t>(columns));
  for (const auto& [begin, end] : rows) {
    for (auto& c : byColumn) c.clear();
    std::size_t parasInRow = 0, lastPara = kNone;
    for (std::size_t k = begin; k < end; ++k) {
      const int x = columnOf[lines[k].para];
      if (x < 0) continue;
      byColumn[static_cast<std::size_t>(x)].push_back(lines[k].line);
      if (lines[k].para != lastPara) ++parasInRow;
      lastPara = lines[k].para;
    }
    if (parasInRow == 0) continue;
    // A line alone on its row among the set's is a wrapped cell's next
    // line: the set's rows are cells of several lines, not its lines.
    if (parasInRow < 2) return nullptr;
    ++sharedRows;
    for (int x = 0; x < columns; ++x) {
      const std::vector<textLine*>& inCell = byColumn[static_cast<std::size_t>(x)];
      if (inCell.empty()) continue;
      textPara* cell = arena.newPara(inCell);
      cell->isCell = true;
      t.put(x, t.h, cell);
    }
    ++t.h;
  }
  if (sharedRows < kMinRegionRows) return nullptr;
  // Every line of the set went into a cell: none lost to a row without ranks.
  std::size_t setLines = 0, cellLines = 0;
  for (std::size_t i : set) setLines += paras[i]->lines.size();
  for (const auto& [key, cell] : t.cells) cellLines += cell->lines.size();
  if (setLines != cellLines) return nullptr;
  return arena.newPara(arena.newTable(std::move(t)));
}

}  // namespace

bool prose(const textPara& p) {
  const std::size_t n = p.lines.size();
  if (n < 2) return false;
  std::size_t runsOn = 0, goesOn = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const textLine &l = *p.lines[i], &next = *p.lines[i + 1];
    if (!runningLine(l) || next.words.empty() || !goesOnMidSentence(next.words.front()->text)) continue;
    runsOn += p.Urx - l.Urx <= kRunsOnReach * l.fontsize;
    goesOn += !endsSentence(l.words.back()->text);
  }
  return 2 * runsOn >= n - 1 || goesOn >= kMinRegionRows;
}

tablesByRows readColumnsDrawnByRows(layoutArena& arena, const paraList& paras, const pageDrawing& drawing,
                                    std::uint64_t& steps) {
  // A coherent page's rows drawn across blocks are the drawn-row search's
  // (`row_blocks`), which reads them with the blocks round them.
  if (drawing.verdict != drawingVerdict::drawnAcross) return {{}, paras};
  std::vector<rankedLine> lines;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!freeParagraph(*paras[i])) continue;
    for (textLine* l : paras[i]->lines) {
      ++steps;
      if (l->words.empty()) continue;
      rankedLine r{l, i, kNone, 0};
      bool ranked = true;
      for (const textWord* w : l->words) {
        ranked = ranked && drawing.ranks(*w);
        r.firstRank = std::min(r.firstRank, w->drawRank);
        r.lastRank = std::max(r.lastRank, w->drawRank);
      }
      if (ranked) lines.push_back(r);
    }
  }
  if (lines.empty()) return {{}, paras};
  // The lines top down cut into the page's rows ([begin, end) in `lines`),
  // each row's left to right.
  std::ranges::sort(lines, [](const rankedLine& a, const rankedLine& b) {
    return a.line->Lly != b.line->Lly ? a.line->Lly > b.line->Lly : a.line->Llx < b.line->Llx;
  });
  std::vector<std::pair<std::size_t, std::size_t>> rows;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i + 1;
    while (j < lines.size() && onOneRow(*lines[i].line, *lines[j].line)) ++j;
    std::sort(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(j),
              [](const rankedLine& a, const rankedLine& b) { return a.line->Llx < b.line->Llx; });
    rows.push_back({i, j});
    i = j;
  }
  // The paragraphs of lines side by side on a row linked where the page
  // drew the right one right on from the left one along their row: after
  // its last word, with only words of that row drawn between.
  unionFind sets(paras.size());
  std::vector<bool> linked(paras.size(), false);
  for (const auto& [begin, end] : rows) {
    for (std::size_t k = begin + 1; k < end; ++k) {
      const rankedLine &a = lines[k - 1], &b = lines[k];
      if (a.para == b.para || a.line->Urx > b.line->Llx || b.firstRank <= a.lastRank) continue;
      bool drawnOn = true;
      for (std::size_t r = a.lastRank + 1; r < b.firstRank && drawnOn; ++r) {
        ++steps;
        drawnOn = levelOnOneRow(*drawing.words[r], *a.line);
      }
      if (!drawnOn) continue;
      sets.join(a.para, b.para);
      linked[a.para] = linked[b.para] = true;
    }
  }
  std::vector<std::vector<std::size_t>> members(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (linked[i]) members[sets.root(i)].push_back(i);
  }
  tablesByRows out;
  std::vector<bool> taken(paras.size(), false);
  for (const std::vector<std::size_t>& set : members) {
    if (!tableShaped(paras, set)) continue;
    if (textPara* table = makeTable(arena, paras, lines, rows, set)) {
      out.tables.push_back(table);
      for (std::size_t i : set) taken[i] = true;
    }
  }
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!taken[i]) out.rest.push_back(paras[i]);
  }
  return out;
}

}  // namespace paglex::extractor
