// Cutting paragraphs where the page drew a block beside them between two
// of their lines.
#include "paglex/extractor/layout/settle/drawn_sections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// The place in `drawn` of the first word drawn after draw order `after`
// (drawn.size() for none), looking from `from` on in steps that double
// until one passes it, then halving the last step.
std::size_t firstDrawnAfter(std::span<textWord* const> drawn, std::size_t from, std::size_t after,
                            std::size_t& steps) {
  std::size_t lo = from, hi = drawn.size();
  for (std::size_t step = 1; lo < drawn.size(); step *= 2) {
    const std::size_t probe = lo + std::min(step, drawn.size() - lo) - 1;
    ++steps;
    if (drawn[probe]->drawOrder > after) {
      hi = probe;
      break;
    }
    lo = probe + 1;
  }
  // drawn[lo - 1] (if past `from`) is at or before `after`, drawn[hi] (if
  // any) after it.
  while (lo < hi) {
    ++steps;
    const std::size_t mid = lo + (hi - lo) / 2;
    if (drawn[mid]->drawOrder > after) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Does the page, having drawn the upper part of the paragraph `para`
// (`box`, its last line `last`), go back up beside it, above the last
// line's baseline?
bool wentBackUpBeside(const textWord& next, const PdfRectangle& box, const textLine& last, const PdfRectangle& para) {
  const double fs = std::fmax(next.fontsize, last.fontsize);
  if (!(fs > 0)) return false;
  return besideEachOther(next, para) && overlapsInHeight(next, box) && next.depth < last.depth - kSameBaseline * fs;
}

// Or does it draw a block the paragraph wraps round, inside its box under
// that part? pdfTeX draws a wrapped figure's caption between the paragraph
// above the figure and the one wrapped round it. A line that ends in a
// hyphen goes on below: no cut.
bool drewWrappedBlockBelow(const textWord& next, const PdfRectangle& box, const textLine& last,
                           const PdfRectangle& para) {
  return next.wrappedBlock != 0 && !last.endsInHyphen() && next.Llx >= para.Llx && next.Urx <= para.Urx &&
         next.Lly >= para.Lly && next.Ury <= box.Lly;
}

}  // namespace

void cutWhereDrawingLeaves(layoutArena& arena, paraList& paras, std::span<textWord* const> drawn,
                           drawnSectionsWork* work) {
  paraList out;
  out.reserve(paras.size());
  std::vector<std::size_t> lowestBelow;
  std::size_t lineSteps = 0, searchSteps = 0;
  for (textPara* p : paras) {
    const std::size_t n = p->lines.size();
    if (p->table != nullptr || n < 2) {
      out.push_back(p);
      continue;
    }
    lineSteps += n;
    lowestBelow.assign(n + 1, kNone);
    for (std::size_t k = n; k-- > 0;) lowestBelow[k] = std::min(lowestBelow[k + 1], p->lines[k]->firstDrawn());
    std::size_t start = 0, highestAbove = 0, searched = 0;
    PdfRectangle upperBox;  // the box of lines [start, k]
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const textLine& line = *p->lines[k];
      ++lineSteps;
      upperBox = k == start ? line.bbox() : unionRect(upperBox, line.bbox());
      highestAbove = std::max(highestAbove, line.lastDrawn());
      if (!(highestAbove < lowestBelow[k + 1])) continue;
      // Every line below was drawn after highestAbove: the cuts tried here
      // come in rising highestAbove.
      searched = firstDrawnAfter(drawn, searched, highestAbove, searchSteps);
      if (searched == drawn.size()) continue;
      const textWord& next = *drawn[searched];
      if (next.drawOrder >= lowestBelow[k + 1] ||
          !(wentBackUpBeside(next, upperBox, line, *p) || drewWrappedBlockBelow(next, upperBox, line, *p))) {
        continue;
      }
      out.push_back(arena.newPara(std::span(p->lines).subspan(start, k + 1 - start)));
      lineSteps += k + 1 - start;
      start = k + 1;
      highestAbove = 0;
    }
    if (start == 0) {
      out.push_back(p);
      continue;
    }
    p->lines.erase(p->lines.begin(), p->lines.begin() + static_cast<std::ptrdiff_t>(start));
    static_cast<PdfRectangle&>(*p) = boxOf(p->lines);
    lineSteps += 2 * (n - start);
    out.push_back(p);
  }
  paras = std::move(out);
  if (work != nullptr) *work = drawnSectionsWork{lineSteps, searchSteps};
}

}  // namespace paglex::extractor
