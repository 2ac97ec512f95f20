// Setting a row drawn across the tops of cells apart from them.
#include "paglex/extractor/layout/settle/row_over_cells.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// The place in `drawn` of the word drawn at `order`.
std::size_t placeOf(std::span<textWord* const> drawn, std::size_t order) {
  return static_cast<std::size_t>(
      std::lower_bound(drawn.begin(), drawn.end(), order,
                       [](const textWord* w, std::size_t o) { return w->drawOrder < o; }) -
      drawn.begin());
}

// Are the lines of `p` below its top drawn in one stretch of `drawn`, all
// after `runEnd`? Then the place of their first word, else none.
std::size_t cellDrawnWholeAfter(const textPara& p, std::span<textWord* const> drawn, std::size_t runEnd) {
  std::size_t first = kNone, last = 0, words = 0;
  for (std::size_t k = 1; k < p.lines.size(); ++k) {
    first = std::min(first, p.lines[k]->firstDrawn());
    last = std::max(last, p.lines[k]->lastDrawn());
    words += p.lines[k]->words.size();
  }
  if (words == 0 || !(first > runEnd)) return kNone;
  const std::size_t from = placeOf(drawn, first), to = placeOf(drawn, last);
  if (to >= drawn.size() || to - from + 1 != words) return kNone;
  return from;
}

}  // namespace

void setRowsOverCellsApart(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                           const columnGutters* gutters) {
  // The paragraphs by the first word of their top line.
  std::unordered_map<const textWord*, std::size_t> topOf;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const textPara& p = *paras[i];
    if (p.table == nullptr && !p.lines.empty() && !p.lines.front()->words.empty()) {
      topOf.emplace(p.lines.front()->words.front(), i);
    }
  }
  std::vector<bool> gone(paras.size(), false);
  std::vector<std::size_t> pieces;
  paraList rows;
  for (std::size_t first = 0; first < drawn.size();) {
    const std::size_t last = drawnRunEnd(drawn, first);
    const std::size_t next = last + 1;
    // The run, split into top lines of paragraphs.
    pieces.clear();
    std::size_t at = first;
    while (at <= last) {
      const auto it = topOf.find(drawn[at]);
      if (it == topOf.end() || gone[it->second]) break;
      const std::vector<textWord*>& top = paras[it->second]->lines.front()->words;
      if (top.size() > last + 1 - at ||
          !std::equal(top.begin(), top.end(), drawn.begin() + static_cast<std::ptrdiff_t>(at))) {
        break;
      }
      pieces.push_back(it->second);
      at += top.size();
    }
    first = next;
    // A row of one piece heads one cell at most.
    if (at <= last || pieces.size() < 2) continue;
    std::size_t cells = 0;
    bool sound = true;
    for (std::size_t c = 0; c < pieces.size() && sound; ++c) {
      const textPara& p = *paras[pieces[c]];
      if (gutters != nullptr && c > 0 && separatedByGutter(*gutters, *paras[pieces[c - 1]], p)) sound = false;
      if (p.lines.size() < 2) continue;
      const std::size_t start = cellDrawnWholeAfter(p, drawn, drawn[last]->drawOrder);
      // The page goes back to the first cell right after the row.
      sound = sound && start != kNone && (cells > 0 || start == next);
      ++cells;
    }
    if (!sound || cells < 2) continue;
    // The row reads as one line, its pieces in the order drawn.
    textLine* row = arena.newLine();
    static_cast<PdfRectangle&>(*row) = paras[pieces.front()]->lines.front()->bbox();
    for (const std::size_t c : pieces) {
      textPara& p = *paras[c];
      for (textWord* w : p.lines.front()->words) row->appendWord(w);
      if (p.lines.size() < 2) {
        gone[c] = true;
        continue;
      }
      p.lines.erase(p.lines.begin());
      static_cast<PdfRectangle&>(p) = boxOf(p.lines);
    }
    row->markWordBoundaries();
    rows.push_back(arena.newPara(std::span(&row, 1)));
  }
  if (rows.empty()) return;
  paraList out;
  out.reserve(paras.size() + rows.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!gone[i]) out.push_back(paras[i]);
  }
  out.insert(out.end(), rows.begin(), rows.end());
  paras = std::move(out);
}

}  // namespace paglex::extractor
