// Measuring how far the page's drawing order follows its lines.
#include "paglex/extractor/layout/drawing/drawing_order.h"

#include <algorithm>
#include <utility>

#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// Sorted by font: read, the font changes at least this many times as often
// as drawn, and at least this many times. Pinned from below: 4 fails
// DrawingOrder.SortedByFont (lines in two fonts, each drawn one font after
// the other: 64 changes as read, 15 as drawn) and lowers 11 real pages
// against mutool (yamlvars.pdf p.6 0.991 to 0.711,
// hep-math-font-implementation.pdf p.3 0.940 to 0.702 among them), 2 lowers
// 45 more (luatexko-doc.pdf p.7, cmunti.pdf p.23 among them). Pinned from
// above: 16 fails DrawingOrder.SortedByFont (a form drawn every label
// first: 15 changes as read, one as drawn).
constexpr std::size_t kSortedFontChangeRatio = 8;

// How often the font or its size changes from one word to the next,
// counted up to `enough` (more are not told apart).
std::size_t fontChanges(std::span<textWord* const> words, std::size_t enough) {
  std::size_t changes = 0;
  for (std::size_t i = 1; i < words.size() && changes < enough; ++i) {
    const textWord& a = *words[i - 1];
    const textWord& b = *words[i];
    if (wordFont(a) != wordFont(b) || a.fontsize != b.fontsize) ++changes;
  }
  return changes;
}

}  // namespace

std::vector<textWord*> inDrawingOrder(std::span<textWord* const> words, std::size_t markCount) {
  std::vector<textWord*> slots(markCount, nullptr);
  for (textWord* w : words) {
    if (w->drawOrder >= markCount || slots[w->drawOrder] != nullptr) {
      // Draw orders not from one page's marks (built by hand): sort them.
      std::vector<textWord*> sorted(words.begin(), words.end());
      std::ranges::stable_sort(sorted, {}, [](const textWord* v) { return v->drawOrder; });
      return sorted;
    }
    slots[w->drawOrder] = w;
  }
  std::erase(slots, nullptr);
  return slots;
}

bool drawnAsNeighbours(const textWord& a, const textWord& b) {
  const double fs = largerOf(a.fontsize, b.fontsize);
  if (!(fs > 0)) return false;
  if (onOneLine(a, b)) return b.Llx >= a.Urx - kBackwardOverlap * fs;
  // A following line: at most two line steps under a (a paragraph break or
  // a heading lies within them, a jump to another block does not).
  const double down = b.depth - a.depth;
  return down > 0 && down <= 2 * kMaxLineStep * fs && b.Llx < a.Urx;
}

double drawingOrderCoherence(std::span<textWord* const> wordsInDrawingOrder) {
  if (wordsInDrawingOrder.size() < 2) return 0;
  std::size_t neighbours = 0;
  for (std::size_t i = 1; i < wordsInDrawingOrder.size(); ++i) {
    if (drawnAsNeighbours(*wordsInDrawingOrder[i - 1], *wordsInDrawingOrder[i])) ++neighbours;
  }
  return static_cast<double>(neighbours) / static_cast<double>(wordsInDrawingOrder.size() - 1);
}

bool drawingOrderIsCoherent(std::span<textWord* const> wordsInDrawingOrder) {
  return wordsInDrawingOrder.size() >= kMinWordsForDrawingOrder &&
         drawingOrderCoherence(wordsInDrawingOrder) >= kCoherentDrawingShare;
}

bool drawnSortedByFont(std::span<textWord* const> wordsInDrawingOrder, std::span<textWord* const> wordsAsRead) {
  const std::size_t asRead = fontChanges(wordsAsRead, wordsAsRead.size());
  // Where asRead / ratio is none (one font, too few changes), the page says
  // nothing.
  const std::size_t mostAsDrawn = asRead / kSortedFontChangeRatio;
  if (mostAsDrawn == 0) return false;
  return fontChanges(wordsInDrawingOrder, mostAsDrawn + 1) <= mostAsDrawn;
}

pageDrawing::pageDrawing(drawingVerdict v, std::vector<textWord*> asDrawn) : verdict(v), words(std::move(asDrawn)) {
  for (std::size_t r = 0; r < words.size(); ++r) words[r]->drawRank = r;
}

pageDrawing measurePageDrawing(std::span<textWord* const> words, std::size_t markCount) {
  std::vector<textWord*> drawn = inDrawingOrder(words, markCount);
  const drawingVerdict verdict = drawn.size() < kMinWordsForDrawingOrder ? drawingVerdict::tooFewWords
                                 : drawingOrderIsCoherent(drawn)         ? drawingVerdict::coherent
                                                                         : drawingVerdict::incoherent;
  return pageDrawing(verdict, std::move(drawn));
}

}  // namespace paglex::extractor
