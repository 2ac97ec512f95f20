// Moving a glyph drawn within a row onto that row.
#include "paglex/extractor/layout/drawing/glyphs_in_rows.h"

#include <cmath>

namespace paglex::extractor {

std::size_t settleGlyphsInRows(const pageDrawing& drawing) {
  if (!drawing.decides()) return 0;
  const std::vector<textWord*>& words = drawing.words;
  std::size_t moved = 0;
  for (std::size_t k = 1; k + 1 < words.size(); ++k) {
    textWord& w = *words[k];
    const textWord& before = *words[k - 1];
    const textWord& after = *words[k + 1];
    if (w.marks.size() != 1) continue;
    // Most glyphs of one mark stand on the baseline of the word before:
    // the distance off it is weighed first.
    const double fs = largerOf(w.fontsize, largerOf(before.fontsize, after.fontsize));
    const double off = std::fabs(w.depth - before.depth);
    if (!(off > kMinGlyphOffRow * fs && off <= kMaxGlyphOffRow * fs)) continue;
    if (!onOneBaseline(before, after) || onOneBaseline(before, w)) continue;
    if (!(before.Urx <= w.Llx && w.Urx <= after.Llx)) continue;
    const double dy = before.Lly - w.Lly;
    w.Lly += dy;
    w.Ury += dy;
    w.depth = before.depth;
    ++moved;
  }
  return moved;
}

}  // namespace paglex::extractor
