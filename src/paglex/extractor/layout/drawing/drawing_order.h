// The order in which the page drew its words. Most producers draw a column
// before the next, a list marker just before its item and a table or a form
// row by row, so where that order agrees with the geometry it tells columns
// from rows where the geometry alone cannot.
#pragma once

#include <span>
#include <vector>

#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// The words by their `drawOrder`. Linear: the draw orders are distinct
// positions below `markCount`.
std::vector<textWord*> inDrawingOrder(std::span<textWord* const> words, std::size_t markCount);

// The font of a word's first mark (null without marks): what a producer
// sorting by font groups by, and the face a line of one kind is set in.
inline const void* wordFont(const textWord& w) { return w.marks.empty() ? nullptr : w.marks.front()->font; }

// A word drawn next on the same line may start this far (font sizes) left of
// the previous word's end and still follow it (kerned or overlapping glyph
// boxes).
inline constexpr double kBackwardOverlap = 0.5;

// Does the page, drawing b right after a, go on along a's baseline: b on
// it, not left of a's end (kBackwardOverlap)? Such words are one run of
// drawing (`linkDrawnRows`, lead-ins).
inline bool drawnAlongBaseline(const textWord& a, const textWord& b) {
  const double fs = a.fontsize > b.fontsize ? a.fontsize : b.fontsize;
  // NaN boxes and depths fail every test.
  return fs > 0 && onOneBaseline(a, b) && b.Llx >= a.Urx - kBackwardOverlap * fs;
}

// The place of the last word of the run the page draws from words[first]
// on, each word the `drawnNext` of the one before (`linkDrawnRows`).
inline std::size_t drawnRunEnd(std::span<textWord* const> words, std::size_t first) {
  while (first + 1 < words.size() && words[first]->drawnNext == words[first + 1]) ++first;
  return first;
}

// Is b, drawn right after a, a neighbour of a on the page: the next word on
// a's line, or the start of a following line?
bool drawnAsNeighbours(const textWord& a, const textWord& b);

// The share of the words drawn one after the other that are neighbours on
// the page; 0 for fewer than two words.
double drawingOrderCoherence(std::span<textWord* const> wordsInDrawingOrder);

// Most words drawn one after the other are neighbours: the drawing order
// may decide where the geometry leaves a choice. A page drawn straight
// across its columns passes this test too, and one sorted by font may: the
// column gutter search tells them apart (`drawingVerdict`). Pinned from
// above: 0.7 fails ColumnGutters.ColumnsDrawnWithEachLinesMiddleWordLast
// and lowers 56 real pages against mutool (mathsample.pdf p.10 1.000 to
// 0.398, scholax-doc.pdf p.8 0.855 to 0.500 among them); from below: 0.5
// raises 66 but lowers 14 (stickstoo-doc.pdf p.4 0.879 to 0.814,
// unimath-kpfonts.pdf p.11 0.644 to 0.607 among them).
inline constexpr double kCoherentDrawingShare = 0.6;
// Below this many words a page says too little about how it was drawn.
// Pinned from above: 8 fails DrawnRows.ShortPagesReadAsDrawn (a contents
// page of two entries, seven words, reads its page numbers after all
// titles: sample-abbrv.pdf p.1 and mtc-cri.pdf p.3 against mutool 0.714 and
// 0.857); from below: 6 fails HiddenRules.RulesUnderSeeThroughBoxesStayWalls,
// 5 also TextTables.PageLayoutSearchesFromSixParagraphs.
inline constexpr std::size_t kMinWordsForDrawingOrder = 7;

bool drawingOrderIsCoherent(std::span<textWord* const> wordsInDrawingOrder);

// Did the page draw its words sorted by font: does the font change far less
// often as drawn than as read (`wordsAsRead`, row after row)? Such a
// drawing says nothing of how the fonts meet (labels before all values).
bool drawnSortedByFont(std::span<textWord* const> wordsInDrawingOrder, std::span<textWord* const> wordsAsRead);

}  // namespace paglex::extractor
