// The page's words grown into paragraph bags, laid out as paragraphs, with
// tables found among them and put in reading order.
#include "paglex/extractor/text_page.h"

#include <algorithm>
#include <optional>

#include "common/debug.h"
#include "common/limits.h"
#include "paglex/common/logger.h"
#include "paglex/extractor/layout/drawing_order.h"
#include "paglex/extractor/layout/drawn_breaks.h"
#include "paglex/extractor/layout/drawn_sections.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/para_bags.h"
#include "paglex/extractor/layout/row_links.h"
#include "paglex/extractor/layout/row_over_cells.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// The table search needs this many paragraphs.
constexpr std::size_t kMinTableParas = 6;

// Where the page drew the first word of the paragraph; for a table, the
// first drawn of its cells' first words.
std::size_t firstDrawn(const textPara& p) {
  if (!p.lines.empty()) return p.lines.front()->words.front()->drawOrder;
  std::size_t first = p.drawOrder;
  if (p.table == nullptr) return first;
  for (const auto& [key, cell] : p.table->cells) {
    if (cell != nullptr && !cell->lines.empty()) first = std::min(first, cell->lines.front()->words.front()->drawOrder);
  }
  return first;
}

}  // namespace

paraList makeTextPage(layoutArena& arena, std::span<textMark* const> marks, const PdfRectangle& pageBox,
                      const rulingList& rulings, const std::vector<gridTiling>& tilings) {
  logging::Log().Trace("makeTextPage");
  if (marks.empty()) return {};
  std::optional<common::DebugStageTimer> timer(std::in_place, common::DebugStage::words);
  const std::vector<textWord*> words = groupMarksIntoWords(arena, marks, pageBox);
  if (words.empty()) return {};
  const auto [verticals, horizontals] = rulings.vertsHorzs();
  std::optional<sortedRulings> v, h;
  if (!verticals.empty()) v.emplace(verticals);
  if (!horizontals.empty()) h.emplace(horizontals);
  const sortedRulings* vp = v ? &*v : nullptr;
  const sortedRulings* hp = h ? &*h : nullptr;
  wordBag pageBag = buildWordBag(words, pageBox.Ury, vp, hp);
  const std::vector<textWord*> drawn = inDrawingOrder(words, marks.size());
  pageBag.drawnCoherently = drawingOrderIsCoherent(drawn);
  const pageColumns columns = findColumnGutters(pageBag);
  const columnGutters& gutters = columns.gutters;
  pageBag.drawnCoherently = columns.drawnCoherently;
  if (!gutters.empty()) pageBag.gutters = &gutters;
  if (pageBag.drawnCoherently) {
    linkDrawnRows(drawn, pageBag.gutters);
    markDrawnBreaks(drawn);
  }
  std::vector<wordBag> bags = mergeWordBags(splitIntoParaBags(pageBag, pageBox.Ury, vp, hp));
  timer.emplace(common::DebugStage::paragraphs);
  paraList paras;
  for (wordBag& bag : bags) {
    textPara* para = arrangeText(arena, bag);
    if (para == nullptr) continue;
    if (!gutters.empty()) keepLeftOfGutters(gutters, *para);
    paras.push_back(para);
  }
  timer.emplace(common::DebugStage::tables);
  if (paras.size() >= kMinTableParas) {
    paras = extractTables(arena, paras, tilings, pageBag.drawnCoherently ? pageBag.gutters : nullptr);
  }
  if (pageBag.drawnCoherently) {
    joinDrawnRows(arena, paras, pageBag);
    cutWhereDrawingLeaves(arena, paras, drawn);
    setRowsOverCellsApart(arena, paras, drawn, pageBag.gutters);
    for (textPara* p : paras) p->drawOrder = firstDrawn(*p);
  }
  timer.emplace(common::DebugStage::readingOrder);
  paras.sortReadingOrder(pageDrawing{pageBag.drawnCoherently, pageBag.gutters});
  return paras;
}

}  // namespace paglex::extractor
