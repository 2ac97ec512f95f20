// Measuring how far the page's drawing order follows its lines.
#include "paglex/extractor/layout/drawing/drawing_order.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace paglex::extractor {
namespace {

// Baselines closer than this share a line (font sizes). Looser than
// kSameBaseline: the measure only asks whether b could follow a as read, and
// an exponent, an index or a note mark drawn next on a line still does.
constexpr double kSameLineDepth = 0.5;
// A following line starts at most this far below (font sizes): a paragraph
// break or a heading lies within it, a jump to another block does not.
constexpr double kFollowingLineReach = 3;
// Sorted by font: read, the font changes at least this many times as often
// as drawn, and so at least this many times (where the drawing changes font
// once). Pinned from below: 4 fails DrawingOrder.SortedByFont (lines of
// words in two fonts, each line drawn one font after the other: 64 changes
// as read, 15 as drawn), and on real pages against mutool 4 lowers 11
// (yamlvars.pdf p.6 0.991 to 0.711, hep-math-font-implementation.pdf p.3
// 0.940 to 0.702, TechnicalReportFiraSans.pdf p.2 0.641 to 0.564 among
// them), and 2 lowers 45 against 4 with eight changes at least as read
// (luatexko-doc.pdf p.7, Carlito-Regular.pdf p.29, cmunti.pdf p.23 among
// them). Pinned from above: 16 (and 32) fails DrawingOrder.SortedByFont
// (a form drawn every label first: 15 changes as read, one as drawn).
constexpr std::size_t kSortedFontChangeRatio = 8;

// The font of a word's first mark (none for a word built without marks)
// and its size: what a producer sorting by font groups by.
bool sameFont(const textWord& a, const textWord& b) {
  const auto* fa = a.marks.empty() ? nullptr : a.marks.front()->font;
  const auto* fb = b.marks.empty() ? nullptr : b.marks.front()->font;
  return fa == fb && a.fontsize == b.fontsize;
}

// How often the font changes from one word to the next, counted up to
// `enough` (more are not told apart).
std::size_t fontChanges(std::span<textWord* const> words, std::size_t enough) {
  std::size_t changes = 0;
  for (std::size_t i = 1; i < words.size() && changes < enough; ++i) {
    if (!sameFont(*words[i - 1], *words[i])) ++changes;
  }
  return changes;
}

}  // namespace

std::vector<textWord*> inDrawingOrder(std::span<textWord* const> words, std::size_t markCount) {
  std::vector<textWord*> slots(markCount, nullptr);
  bool placed = true;
  for (textWord* w : words) {
    if (w->drawOrder >= markCount || slots[w->drawOrder] != nullptr) {
      placed = false;
      break;
    }
    slots[w->drawOrder] = w;
  }
  if (!placed) {
    // Draw orders not from one page's marks (built by hand): sort them.
    std::vector<textWord*> sorted(words.begin(), words.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const textWord* a, const textWord* b) { return a->drawOrder < b->drawOrder; });
    return sorted;
  }
  std::vector<textWord*> ordered;
  ordered.reserve(words.size());
  for (textWord* w : slots) {
    if (w != nullptr) ordered.push_back(w);
  }
  return ordered;
}

bool drawnAsNeighbours(const textWord& a, const textWord& b) {
  const double fs = largerOf(a.fontsize, b.fontsize);
  if (!(fs > 0)) return false;
  const double down = b.depth - a.depth;
  if (std::fabs(down) <= kSameLineDepth * fs) return b.Llx >= a.Urx - kBackwardOverlap * fs;
  return down > 0 && down <= kFollowingLineReach * fs && b.Llx < a.Urx;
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
  // Past asRead / ratio changes as drawn, the answer is no; where that is
  // none (one font, or too few changes to tell), the page says nothing.
  const std::size_t mostAsDrawn = asRead / kSortedFontChangeRatio;
  if (mostAsDrawn == 0) return false;
  return fontChanges(wordsInDrawingOrder, mostAsDrawn + 1) <= mostAsDrawn;
}

pageDrawing::pageDrawing(drawingVerdict v, std::vector<textWord*> asDrawn) : verdict(v), words(std::move(asDrawn)) {
  for (std::size_t r = 0; r < words.size(); ++r) words[r]->drawRank = r;
}

pageDrawing measurePageDrawing(std::span<textWord* const> words, std::size_t markCount) {
  std::vector<textWord*> drawn = inDrawingOrder(words, markCount);
  drawingVerdict verdict = drawingVerdict::tooFewWords;
  if (drawn.size() >= kMinWordsForDrawingOrder) {
    verdict = drawingOrderCoherence(drawn) >= kCoherentDrawingShare ? drawingVerdict::coherent
                                                                     : drawingVerdict::incoherent;
  }
  return pageDrawing(verdict, std::move(drawn));
}

}  // namespace paglex::extractor
