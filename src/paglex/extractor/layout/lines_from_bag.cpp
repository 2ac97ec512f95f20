// The lines of a paragraph bag and the paragraph that holds them.
#include "paglex/extractor/layout/lines_from_bag.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/utf.h"
#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/rows/list_numbers.h"
#include "paglex/extractor/layout/drawing/row_continuation.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/word_spellings.h"

namespace paglex::extractor {
namespace {

// A word within kLineDepthTolerance of a line's first word joins it unless
// it overlaps the line's last word by more than this many font sizes: drawn
// over it (a label set over a sentence), the line ends; a row region's line
// reads on, the word spaced from it where letters or digits meet. Pinned:
// 0.5 (kBackwardOverlap, a word drawn next on a line) and 0.44 fail
// Lines.ArrangeTable.
constexpr double kMaxLineOverlap = 0.46;

// Spaces each word of `line` drawn over the one before it where letters or
// digits meet ("somelabel" "plant"; not an arrow's pieces "−" "−" "→").
void spaceWordsDrawnOver(textLine& line) {
  const double over = -kMaxLineOverlap * line.fontsize;
  for (std::size_t i = 1, at = 0; i < line.words.size(); ++i, at = 0) {
    textWord& word = *line.words[i];
    if (readingGapBetween(word, *line.words[i - 1]) < over && !word.text.empty() &&
        isLetterOrDigit(common::NextUtf8(word.text, at)) && isLetterOrDigit(lastCodePoint(line.words[i - 1]->text))) {
      word.spaceBefore = true;
    }
  }
}

// A row region's words, one line a row: words by depth, a line ending
// where the next word stands lower than the one before by more than a
// line holds (kLineDepthTolerance of its largest size; a logo's raised and
// lowered letters and a small raised ordinal stay on their line), each
// line left to right across any white.
std::vector<textLine*> rowsAsLines(layoutArena& arena, wordBag& bag) {
  std::size_t count = 0;
  for (const auto& [k, bin] : bag.depthBins) count += bin.size();
  std::vector<textWord*> words;
  words.reserve(count);
  for (const auto& [k, bin] : bag.depthBins) words.insert(words.end(), bin.begin(), bin.end());
  bag.depthBins.clear();
  std::ranges::stable_sort(words, {}, &textWord::depth);
  std::vector<textLine*> lines;
  for (std::size_t from = 0; from < words.size();) {
    // In the size of the line's largest word: a raised letter drawn small
    // (the "e" of "5e") does not part its line from it.
    double size = words[from]->fontsize;
    std::size_t to = from + 1;
    for (; to < words.size(); ++to) {
      size = std::max(size, words[to]->fontsize);
      if (!onOneRow(*words[to - 1], *words[to], size, kLineDepthTolerance)) break;
    }
    std::stable_sort(words.begin() + static_cast<std::ptrdiff_t>(from), words.begin() + static_cast<std::ptrdiff_t>(to),
                     [](const textWord* a, const textWord* b) { return a->Llx < b->Llx; });
    textLine* line = arena.newLine(*words[from]);
    for (std::size_t i = from; i < to; ++i) line->appendWord(words[i]);
    line->markWordBoundaries();
    spaceWordsDrawnOver(*line);
    lines.push_back(line);
    from = to;
  }
  return lines;
}

}  // namespace

textPara* arrangeText(layoutArena& arena, wordBag& bag) {
  bag.sort();
  bag.removeDuplicates();
  if (bag.acrossRows) {
    std::vector<textLine*> lines = rowsAsLines(arena, bag);
    if (lines.empty()) return nullptr;
    textPara* para = arena.newPara();
    static_cast<PdfRectangle&>(*para) = bag.bbox();
    para->lines = std::move(lines);
    return para;
  }
  std::vector<textLine*> lines;
  // One cursor per bin of the line's band: each search of a bin starts
  // where the last one for this line stopped.
  std::vector<std::pair<int, binCursor>> cursors;
  auto cursorOf = [&cursors](int bin) -> binCursor& {
    for (auto& [b, c] : cursors) {
      if (b == bin) return c;
    }
    return cursors.emplace_back(bin, binCursor{}).second;
  };
  while (textWord* const w0 = bag.takeFirstReadingWord()) {
    const double depth = w0->depth;
    double fs = w0->fontsize;
    double lo = depth - kLineDepthTolerance * fs, hi = depth + kLineDepthTolerance * fs;
    textLine* line = arena.newLine(*w0);
    line->appendWord(w0);
    cursors.clear();
    for (;;) {
      textWord* best = nullptr;
      int bestBin = 0;
      // The nearest word beyond the gap a line bridges.
      textWord* far = nullptr;
      int farBin = 0;
      bool ended = false;
      for (int e : bag.binsInBand(lo, hi)) {
        textWord* w = bag.highestWord(e, lo, hi, cursorOf(e));
        if (w == nullptr) continue;
        const double gap = readingGapBetween(*w, *line->words.back());
        if (gap < -kMaxLineOverlap * fs) {
          ended = true;
          break;
        }
        if (gap > kMaxLineGap * fs) {
          if (far == nullptr || w->Llx < far->Llx) {
            far = w;
            farBin = e;
          }
          continue;
        }
        if (bag.gutters != nullptr && separatedByGutter(*bag.gutters, *line, *w)) continue;
        if (best == nullptr || w->Llx < best->Llx) {
          best = w;
          bestBin = e;
        }
      }
      if (ended) break;
      // Past the gap, the line goes on where the page drew it on, or from
      // a list's or a section's number to the word it leads into.
      if (best == nullptr && far != nullptr &&
          (far == rowContinuation(line->words) || numbersItsLine(*line->words.back(), *far)) &&
          (bag.gutters == nullptr || !separatedByGutter(*bag.gutters, *line, *far))) {
        best = far;
        bestBin = farBin;
      }
      if (best == nullptr) break;
      line->appendWord(best);
      // In place: the cursor of the search that found it stands on it.
      bag.removeWord(best, bestBin, cursorOf(bestBin));
      // A line led into by a smaller word drawn just before its first
      // word (a label, a line number) keeps to that word's size: a letter
      // lowered or raised in it stays on the line.
      if (line->words.size() == 2 && best->fontsize > fs && w0->drawnNext == best && w0->drawnPrev == nullptr) {
        fs = best->fontsize;
        lo = depth - kLineDepthTolerance * fs;
        hi = depth + kLineDepthTolerance * fs;
      }
    }
    line->markWordBoundaries();
    lines.push_back(line);
  }
  if (lines.empty()) return nullptr;
  sortByDepthThenReading(lines);
  textPara* para = arena.newPara();
  static_cast<PdfRectangle&>(*para) = bag.bbox();
  para->lines = std::move(lines);
  if (bag.gutters != nullptr) keepLeftOfGutters(*bag.gutters, *para);
  return para;
}

}  // namespace paglex::extractor
