// Rows drawn across, and a table row drawn across its cells: what the
// page's drawing says of blocks that read row by row.
#include <algorithm>
#include <limits>
#include <vector>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/row_evidence.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// The line's word drawn first and the one drawn last, by their ranks in
// the page's drawing.
std::size_t firstRank(const textLine& l) {
  std::size_t r = std::numeric_limits<std::size_t>::max();
  for (const textWord* w : l.words) r = std::min(r, w->drawRank);
  return r;
}
std::size_t lastRank(const textLine& l) {
  std::size_t r = 0;
  for (const textWord* w : l.words) r = std::max(r, w->drawRank);
  return r;
}

// Where the page drew the first and the last word of a row.
std::size_t firstDrawn(const baselineRow& row) {
  std::size_t r = std::numeric_limits<std::size_t>::max();
  for (const cellLine& l : row) r = std::min(r, firstRank(*l.line));
  return r;
}
std::size_t lastDrawn(const baselineRow& row) {
  std::size_t r = 0;
  for (const cellLine& l : row) r = std::max(r, lastRank(*l.line));
  return r;
}

// The lines of row y of t, each with its column; none when a cell is a
// table or holds a line without words, or no cell holds several lines.
std::optional<std::vector<cellLine>> linesOfRow(const textTable& t, int y) {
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
  return lines;
}

}  // namespace

bool rowsRunThrough(std::size_t first, std::size_t last, std::size_t lines) {
  return kRowShare * static_cast<double>(lines) <= static_cast<double>(last - first + 1);
}

// The cell: the words drawn last, from the line level with words[end]
// down, all left of words[end], each right of the one before on its
// baseline or starting a lower line no further right than the line above
// starts. The walk back from words[end - 1] goes through words drawn in
// reading order, after the last place the drawing went up or back left,
// and such a place starts it: linear in the words over all `end`.
bool leavesCellOfSeveralLines(std::span<textWord* const> words, std::size_t end) {
  const textWord& next = *words[end];
  if (!(next.depth < words[end - 1]->depth) || onOneBaseline(next, *words[end - 1])) return false;
  std::size_t lines = 1;
  double belowStart = -kInfinity;  // the line below's left end
  for (std::size_t k = end; k-- > 0;) {
    const textWord& w = *words[k];
    if (!(w.Urx <= next.Llx)) return false;
    const bool startsLine = k == 0 || !onOneBaseline(*words[k - 1], w);
    if (!startsLine) {
      if (!(words[k - 1]->Urx <= w.Llx + kBackwardOverlap * w.fontsize)) return false;
      continue;
    }
    if (!(belowStart <= w.Llx + kBackwardOverlap * w.fontsize)) return false;
    if (onOneBaseline(w, next)) return lines >= 2;
    if (k == 0 || !(words[k - 1]->depth < w.depth)) return false;
    belowStart = w.Llx;
    ++lines;
  }
  return false;
}

std::optional<std::vector<baselineRow>> tableRowDrawnAcross(const textTable& t, int y) {
  std::optional<std::vector<cellLine>> lines = linesOfRow(t, y);
  if (!lines) return std::nullopt;
  std::stable_sort(lines->begin(), lines->end(),
                   [](const cellLine& a, const cellLine& b) { return a.line->depth < b.line->depth; });
  std::vector<baselineRow> rows;
  std::vector<std::size_t> lone;  // rows of one line not wrapped from the row above
  for (std::size_t i = 0; i < lines->size();) {
    const textLine& head = *(*lines)[i].line;
    std::size_t j = i + 1;
    while (j < lines->size() && (*lines)[j].line->depth - head.depth <= kSameBaseline * head.fontsize) ++j;
    baselineRow row(lines->begin() + static_cast<std::ptrdiff_t>(i), lines->begin() + static_cast<std::ptrdiff_t>(j));
    std::sort(row.begin(), row.end(), [](const cellLine& a, const cellLine& b) { return a.column < b.column; });
    i = j;
    // One line a cell on a baseline.
    for (std::size_t k = 1; k < row.size(); ++k) {
      if (row[k].column == row[k - 1].column) return std::nullopt;
    }
    if (row.size() == 1) {
      // A cell's line alone on its baseline goes on from the row above,
      // drawn right after that row's line of the same cell (the last cell
      // of a row wrapped onto a second line).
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
      // Otherwise it is a row of its own whose other cells are empty (a
      // ruled cell holding the rows of a section, some of them with no
      // note beside the entry) where the page drew it right after the row
      // above and went on with the row below right after it.
      if (above != nullptr) return std::nullopt;
      if (!rows.empty() && lastDrawn(rows.back()) + 1 != firstRank(*row.front().line)) return std::nullopt;
      lone.push_back(rows.size());
      rows.push_back(std::move(row));
      continue;
    }
    // Drawn across: each line right after the line on its left.
    for (std::size_t k = 1; k < row.size(); ++k) {
      if (lastRank(*row[k - 1].line) + 1 != firstRank(*row[k].line)) return std::nullopt;
    }
    rows.push_back(std::move(row));
  }
  if (rows.size() < kMinDrawnTableRows) return std::nullopt;
  for (std::size_t k : lone) {
    if (k + 1 < rows.size() && lastDrawn(rows[k]) + 1 != firstDrawn(rows[k + 1])) return std::nullopt;
  }
  return rows;
}

}  // namespace paglex::extractor
