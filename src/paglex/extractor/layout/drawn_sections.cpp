// Cutting paragraphs where the page drew a block beside them between two
// of their lines.
#include "paglex/extractor/layout/drawn_sections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// The word drawn after the upper part lies this many font sizes above the
// depth of its last line, or more.
constexpr double kBackUp = 0.5;

PdfRectangle boxOf(std::span<textLine* const> lines) {
  PdfRectangle box = lines.front()->bbox();
  for (const textLine* l : lines) box = unionRect(box, l->bbox());
  return box;
}

// The word the page drew first after draw order `after`; nullptr for none.
const textWord* drawnAfter(std::span<textWord* const> drawn, std::size_t after) {
  auto it = std::upper_bound(drawn.begin(), drawn.end(), after,
                             [](std::size_t o, const textWord* w) { return o < w->drawOrder; });
  return it == drawn.end() ? nullptr : *it;
}

// Does the page, having drawn lines [0, k] of the paragraph, go back up
// beside them?
bool wentBackUpBeside(const textWord& next, std::span<textLine* const> upper, const PdfRectangle& para) {
  const double fs = std::fmax(next.fontsize, upper.back()->fontsize);
  if (!(fs > 0)) return false;
  const bool beside = next.Llx >= para.Urx || next.Urx <= para.Llx;
  const PdfRectangle box = boxOf(upper);
  const bool level = next.Lly < box.Ury && next.Ury > box.Lly;
  return beside && level && next.depth < upper.back()->depth - kBackUp * fs;
}

}  // namespace

void cutWhereDrawingLeaves(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn) {
  paraList out;
  out.reserve(paras.size());
  std::vector<std::size_t> lowestBelow;
  for (textPara* p : paras) {
    const std::size_t n = p->lines.size();
    if (p->table != nullptr || n < 2) {
      out.push_back(p);
      continue;
    }
    lowestBelow.assign(n + 1, static_cast<std::size_t>(-1));
    for (std::size_t k = n; k-- > 0;) lowestBelow[k] = std::min(lowestBelow[k + 1], p->lines[k]->firstDrawn());
    std::size_t start = 0, highestAbove = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
      highestAbove = std::max(highestAbove, p->lines[k]->lastDrawn());
      if (!(highestAbove < lowestBelow[k + 1])) continue;
      const textWord* next = drawnAfter(drawn, highestAbove);
      if (next == nullptr || next->drawOrder >= lowestBelow[k + 1]) continue;
      const std::span<textLine* const> upper(p->lines.data() + start, k + 1 - start);
      if (!wentBackUpBeside(*next, upper, *p)) continue;
      textPara* part = arena.newPara();
      part->lines.assign(upper.begin(), upper.end());
      static_cast<PdfRectangle&>(*part) = boxOf(upper);
      out.push_back(part);
      start = k + 1;
      highestAbove = 0;
    }
    if (start == 0) {
      out.push_back(p);
      continue;
    }
    p->lines.erase(p->lines.begin(), p->lines.begin() + static_cast<std::ptrdiff_t>(start));
    static_cast<PdfRectangle&>(*p) = boxOf(p->lines);
    out.push_back(p);
  }
  paras = std::move(out);
}

}  // namespace paglex::extractor
