// The page's words cut into rows by baseline, once per page orientation, in
// the rows-and-gutters phase; they stay beside the drawing record for the page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

struct wordBag;
struct pageDrawing;

// Words whose bottoms lie within this many font sizes of a row's first
// (highest) word are one row. Looser than kSameBaseline (which fails an
// acceptance page at this value): a row should hold the whole line beside a
// gutter, marks a little off its baseline included.
// At 0.1, 0.2 and 0.5 only PageRows.AWordJoinsTheRowOfTheWordAboveWithinTheTolerance
// fails; real pages fix it: 0.2 changes 38 of 1,687 documentation PDFs
// (latexindent.pdf's list of listings parts from its page numbers), 0.4
// changes 26 (latexindent.pdf's margin label "example 29" joins a body
// line, scholax-doc.pdf's displays side by side run together).
inline constexpr double kRowTolerance = 0.3;

// Does `next` stand on the row `first` starts, `first` its highest word
// (one higher stands on it)? Measured in `first`'s size (a small raised
// mark heading a row takes none of the larger words under it) and by
// bottoms, so that lines known by their boxes alone are measured too.
template <typename First, typename Next>
bool onOneRow(const First& first, const Next& next) {
  return next.Lly >= first.Lly ||
         onOneRow(baselineAt{-first.Lly, first.fontsize}, baselineAt{-next.Lly, next.fontsize}, first.fontsize,
                  kRowTolerance);
}

// Do `a` and `b` stand on one row, whichever is higher (onOneRow)?
template <typename A, typename B>
bool levelOnOneRow(const A& a, const B& b) {
  return a.Lly >= b.Lly ? onOneRow(a, b) : onOneRow(b, a);
}

// A row less than this many font sizes (baseline to baseline) off the row
// over or under it is a mark raised or lowered off that row (a note's
// number), no row of its own. Pinned (where `shared_rows` weighs a line
// alone between rows of cells) from above: 1.25 fails
// SharedRows.WallsStandOverEachRowOfCellsAndUnderTheLast and
// TableRowShapes.SectionRowsNamedByOneWordInTheFirstColumn; 1.0 fails none,
// lowers 16 real pages against mutool (drm.pdf p.17 0.970 to 0.848) and
// raises 10. From below no test fails even at 0; 0.64 lowers 9 pages
// (pst-vehicle-doc.pdf p.11 0.915 to 0.798) and raises 11.
inline constexpr double kMinLineStep = 0.8;

// Is a row `apart` (baseline to baseline) under another, the larger of
// size `fontsize`, a mark off that row rather than a row of its own
// (kMinLineStep)?
inline bool markOffRow(double apart, double fontsize) { return apart < kMinLineStep * fontsize; }

// One row: its words in `pageRows::words`, [begin, end).
struct pageRow {
  std::size_t begin = 0, end = 0;
  double top = -kInfinity;    // the highest top of its words
  double bottom = kInfinity;  // the lowest bottom
  double fontsize = 0;        // the largest of its words
};

struct pageRows {
  // The words, row after row, each row's by left edge (then right edge).
  std::vector<textWord*> words;
  // The rows, top to bottom.
  std::vector<pageRow> rows;
  // Of each word: its row, the largest right edge of its row's words up to
  // it (the reach), and the word with that edge.
  std::vector<std::size_t> rowOf;
  std::vector<double> reach;
  std::vector<std::size_t> reachingWord;
  // Where the drawing record ranks every word (else empty): the places in
  // `words` as drawn, and each word's place in `drawn`.
  std::vector<std::size_t> drawn;
  std::vector<std::size_t> drawnPlace;

  bool rankedByDrawing() const { return drawnPlace.size() == words.size(); }

  std::vector<textWord*> wordsAsDrawn() const;

  // The row's first word with Llx >= x (its end when none).
  std::size_t firstAtOrRightOf(const pageRow& r, double x) const {
    const auto from = words.begin() + static_cast<std::ptrdiff_t>(r.begin);
    const auto to = words.begin() + static_cast<std::ptrdiff_t>(r.end);
    return static_cast<std::size_t>(
        std::partition_point(from, to, [x](const textWord* w) { return w->Llx < x; }) - words.begin());
  }

  // How far right the row's words before its word i reach.
  double reachBefore(const pageRow& r, std::size_t i) const {
    return i > r.begin ? reach[i - 1] : -kInfinity;
  }

  // The white between word i, not its row's first, and the words before it.
  double gapBefore(std::size_t i) const { return words[i]->Llx - reach[i - 1]; }

  // Where the phrase of words parted by at most `gap` that starts at word i
  // ends, within [i, end); and where the one ending at word i starts, from
  // `begin` on.
  std::size_t phraseEnd(std::size_t i, std::size_t end, double gap) const {
    std::size_t j = i + 1;
    while (j < end && gapBefore(j) <= gap) ++j;
    return j;
  }
  std::size_t phraseStart(std::size_t begin, std::size_t i, double gap) const {
    while (i > begin && gapBefore(i) <= gap) --i;
    return i;
  }
};

// The rows of the page bag's words with finite boxes and font sizes, but
// lead-ins in a gutter (`markLeadIns`); ranked by `drawing` when it can.
// Cost n log n in the words.
pageRows buildPageRows(const wordBag& pageBag, const pageDrawing& drawing);

}  // namespace paglex::extractor
