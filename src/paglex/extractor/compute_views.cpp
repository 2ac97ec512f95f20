// Rulings and tilings from the page's paths, the layout of each
// orientation's marks, and the three views of the paragraphs.
#include <array>
#include <optional>
#include <utility>

#include "common/debug.h"

#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/path_rulings.h"
#include "paglex/extractor/tables/tiling.h"
#include "paglex/extractor/compute_views.h"
#include "paglex/extractor/text_page.h"
#include "paglex/extractor/views/document_hyphens.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

constexpr std::array<int, 4> kOrientations{0, 90, 180, 270};

// A ruling as its box (zero thickness across the rule).
PdfRectangle rulingBox(const ruling& r) {
  if (r.kind == rulingKind::vertical) return PdfRectangle{r.primary, r.secMin, r.primary, r.secMax};
  return PdfRectangle{r.secMin, r.primary, r.secMax, r.primary};
}

// A grid that runs off the page (past it by more than a tile's slack) is
// no grid: the page shows a part of it, a picture cut by its frame or a
// table set half on the facing page, and its tiles are no cells a reader
// sees whole.
void dropGridsOffThePage(std::vector<gridTiling>& tilings, const PdfRectangle& page) {
  std::erase_if(tilings, [&](const gridTiling& t) {
    return t.Llx < page.Llx - kTileSlack || t.Lly < page.Lly - kTileSlack || t.Urx > page.Urx + kTileSlack ||
           t.Ury > page.Ury + kTileSlack;
  });
}

}  // namespace

rulingList rotateRulings(const rulingList& rulings, int orient, const PdfRectangle& pageBox) {
  const bool swap = orient == 90 || orient == 270;
  rulingList out;
  out.reserve(rulings.size());
  for (const rulingPtr& r : rulings) {
    auto copy = std::make_shared<ruling>(*r);
    const PdfRectangle b = toOrientationFrame(rulingBox(*r), orient, pageBox);
    if (swap && r->kind != rulingKind::none) {
      copy->kind = r->kind == rulingKind::horizontal ? rulingKind::vertical : rulingKind::horizontal;
    }
    if (copy->kind == rulingKind::vertical) {
      copy->primary = b.Llx;
      copy->secMin = b.Lly;
      copy->secMax = b.Ury;
    } else {
      copy->primary = b.Lly;
      copy->secMin = b.Llx;
      copy->secMax = b.Urx;
    }
    out.push_back(std::move(copy));
  }
  return out;
}

namespace {

// The page's paragraphs in reading order, every orientation's in turn.
paraList layOut(PageText& page, layoutArena& arena) {
  std::optional<common::DebugStageTimer> rulingTimer(std::in_place, common::DebugStage::rulings);
  rulingList rulings = rulingsFromStrokes(page.strokedPaths);
  rulingList fills = rulingsFromFills(page.filledPaths);
  rulings.insert(rulings.end(), fills.begin(), fills.end());
  hideUnderFills(rulings, page.filledPaths);
  rulingTimer.reset();

  paraList paras;
  std::size_t remaining = page.rawMarks.size();
  std::vector<textMark*> marks;
  for (int orient : kOrientations) {
    if (remaining == 0) break;
    marks.clear();
    for (textMark& m : page.rawMarks) {
      if (m.orient == orient) marks.push_back(&m);
    }
    if (marks.empty()) continue;
    // toTilings snaps the records it is given: each orientation maps its
    // own copies of the rulings as the paths made them (orientation 0 as
    // they are).
    rulingList rotated = rotateRulings(rulings, orient, page.pageBox);
    auto [tidied, tilings] = toTilings(rotated);
    dropGridsOffThePage(tilings, toOrientationFrame(page.pageBox, orient, page.pageBox));
    const paraList orientParas = makeTextPage(arena, marks, page.pageBox, tidied, tilings);
    paras.insert(paras.end(), orientParas.begin(), orientParas.end());
    remaining -= marks.size();
  }
  return paras;
}

}  // namespace

void PageText::computeViews(bool allViews) {
  const pageNotes notes;
  layoutArena arena;
  const paraList paras = layOut(*this, arena);
  common::DebugStageTimer outputTimer(common::DebugStage::output);
  // The words the page spells whole, read once for every view.
  const wordSpellings spellings = spellingsOf(paras);
  textView.clear();
  writeText(textView, paras, spellings);
  markView = allViews ? toTextMarks(paras, spellings) : TextMarkArray();
  tableView = allViews ? tables(paras, spellings) : std::vector<TextTable>();
}

void computeTextView(PageText& page, documentHyphens& document) {
  const pageNotes notes;
  layoutArena arena;
  const paraList paras = layOut(page, arena);
  common::DebugStageTimer outputTimer(common::DebugStage::output);
  document.addWords(paras);
  const wordSpellings spellings = spellingsOf(paras);
  page.textView.clear();
  document.writePage(page.textView, paras, spellings);
  page.markView.clear();
  page.tableView.clear();
}

}  // namespace paglex::extractor
