// Reading blocks side by side row by row: the searches in their order, the
// grouping, rows drawn across the blocks grouped, and the rebuild.
#include "paglex/extractor/tables/row_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/drawing/row_continuation.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/union_find.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/word_spellings.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// Words line by line, each line viewed where it is kept.
using lineViews = std::vector<std::span<textWord* const>>;

// Each word of a block's lines: its line's number and its place on it.
struct linePlace {
  const textWord* word = nullptr;
  std::size_t line = 0, at = 0;
};
// The places of a block's words, by word; log n a question.
class linePlaces {
 public:
  void add(const textWord* w, std::size_t line, std::size_t at) {
    places_.push_back({w, line, at});
    if (sizes_.size() <= line) sizes_.resize(line + 1, 0);
    sizes_[line] = std::max(sizes_[line], at + 1);
  }
  // Once all are added; the first place of a word held twice stands.
  void index() { std::ranges::stable_sort(places_, {}, &linePlace::word); }
  // The word's place; nullptr for a word of no line.
  const linePlace* find(const textWord* w) const {
    const auto it = std::ranges::lower_bound(places_, w, {}, &linePlace::word);
    return it != places_.end() && it->word == w ? &*it : nullptr;
  }
  // Does the word at `p` end its line?
  bool endsLine(const linePlace& p) const { return p.at + 1 == sizes_[p.line]; }

 private:
  std::vector<linePlace> places_;
  std::vector<std::size_t> sizes_;  // the words of each line
};

// The list's places grouped into blocks, each named by its root (its
// earliest place, where the block goes), with what joined each group.
struct blockGroups {
  explicit blockGroups(std::size_t n) : sets(n), table(n, false), lines(n), built(n) {}
  unionFind sets;
  std::vector<bool> table;  // a text table is one of its blocks
  // By place, each block's words line by line (a block of labels row by
  // row); once rows drawn across join blocks, a group's lines gather at its
  // root. A paragraph's lines are viewed
  // in place; a block of labels' or a table's rows are kept in `built`.
  std::vector<lineViews> lines;
  std::vector<std::vector<std::vector<textWord*>>> built;
};

// Rows join two paragraphs when they run through at least this share of
// the lines of each. Pinned from below: 0.24 fails
// TableRowShapes.ContentsSectionNumbersDrawnBeforeTheirTitles (0.1 also
// DrawnRows.ANoteBesideRunningTextKeepsApart); from above: 0.45 fails
// TableRowShapes.GlyphsBuiltOfStackedPiecesReadRowByRow, 0.375 fails none
// but lowers 176 real pages against mutool (help.pdf of fast-diagram p.23
// 1.000 to 0.733, xesearch.pdf p.20 0.960 to 0.729) and raises 23.
constexpr double kRowShare = 0.3;

// Does the page (`words` in drawing order) go back up from words[end - 1]
// to draw words[end] beside a cell of several lines just drawn whole? The
// cell: the words drawn last, from the line level with words[end] down,
// all left of it, each right of the one before on its baseline or starting
// a lower line no further right than the line above, none leading into a
// line right of them. The walk back stops where the drawing last went up
// or back left, which starts the next walk: linear over all `end`.
bool leavesCellOfSeveralLines(std::span<textWord* const> words, std::size_t end) {
  const textWord& next = *words[end];
  if (!(next.depth < words[end - 1]->depth) || onOneBaseline(next, *words[end - 1])) return false;
  std::size_t lines = 1;
  double belowStart = -kInfinity;  // the line below's left end
  for (std::size_t k = end; k-- > 0;) {
    const textWord& w = *words[k];
    if (!(w.Urx <= next.Llx)) return false;
    // A word leading into a line beside it (a contents entry's number): no cell.
    if (w.leadsInto != nullptr && w.leadsInto->Llx >= next.Llx) return false;
    const bool startsLine = k == 0 || !onOneBaseline(*words[k - 1], w);
    if (!startsLine) {
      if (!(words[k - 1]->Urx <= w.Llx + kBackwardOverlap * w.fontsize)) return false;
      continue;
    }
    if (!(belowStart <= w.Llx + kBackwardOverlap * w.fontsize)) return false;
    if (onOneBaseline(w, next)) return lines >= 2;
    if (k == 0 || !(words[k - 1]->depth < w.depth)) return false;
    belowStart = w.Llx;
    ++lines;
  }
  return false;
}

// The lines of a text table, row after row: line k of a row holds line k
// of each of its cells, left to right (whatever order the search put the
// columns in).
std::vector<std::vector<textWord*>> tableLinesOf(const textTable& t) {
  std::vector<std::vector<textWord*>> lines;
  for (int y = 0; y < t.h; ++y) {
    for (std::size_t k = 0;; ++k) {
      std::vector<textWord*> line;
      for (int x = 0; x < t.w; ++x) {
        const textPara* cell = t.get(x, y);
        if (cell == nullptr || k >= cell->lines.size()) continue;
        const std::vector<textWord*>& words = cell->lines[k]->words;
        line.insert(line.end(), words.begin(), words.end());
      }
      if (line.empty()) break;
      std::ranges::stable_sort(line, {}, &textWord::Llx);
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

bool isTextTable(const textPara& p) {
  return p.table != nullptr && p.table->composites.empty() && !p.table->cellsReadAsParagraphs;
}

// A wrapped cell's next line lies at most this many font sizes under the
// line above: a glyph table's names, 4.2 points on lines 6 apart (1.43,
// TechnicalReportFiraSans.pdf pp.25-35). Pinned from below: 1.2 fails
// TableRowShapes.GlyphNamesWrappedInTheirCellsReadWhole (1.36) and
// ...BesideTheRowsOneLineCellsReadAfterThem; from above: 2.5 fails the
// latter, 1.875 fails none but lowers 18 real pages against mutool
// (hfoldsty.pdf p.4 0.917 to 0.811, texapi-doc.pdf p.3 0.986 to 0.936)
// and raises 7.
constexpr double kCellLinePitch = 1.5;
// ... and at least this many: a brace drawn under a formula's letter right
// after it (0.27, unimath-concrete.pdf p.7, broke at "mathemat-" at 0) is
// no next line. Pinned from above by the same glyph table test (1.36).
constexpr double kCellLineMin = 0.8;

// Does w, drawn right after `above`, start the next line of a wrapped cell
// whose line above ends in `above`: `least` to kCellLinePitch font sizes
// under it, in its size, starting under that line (from `lineStart`, where
// the page began drawing it, or its phrase, to the end of `above`)?
bool wrapsUnder(const textWord& w, const textWord& above, double lineStart, double least = kCellLineMin) {
  const double fs = largerOf(w.fontsize, above.fontsize);
  const double down = w.depth - above.depth;
  if (!(least * fs <= down && down <= kCellLinePitch * fs) ||
      fontSizeMismatch(w.fontsize, above.fontsize) > kSameFontSize) {
    return false;
  }
  const double start = std::isnan(above.phraseLlx) ? lineStart : std::min(lineStart, above.phraseLlx);
  return w.Llx < above.Urx && start < w.Urx;
}

// The next line of a cell set level with its row's middle: as
// `wrapsUnder`, but as close as two baselines can stand (a name's two
// lines 0.77 font sizes apart, qag-info.pdf and qpl-info.pdf pp.18-19).
bool levelCellLineUnder(const textWord& w, const textWord& above, double lineStart) {
  return !onOneBaseline(w, above) && wrapsUnder(w, above, lineStart, 0);
}

// A mark built over its glyph from a piece of its own stands less than
// this many font sizes over it: 0.30 and 0.32 (phonetic-table.pdf p.1,
// the piece drawn right after a row's last word, its glyph and command
// pulled to the table's end as a cell level with that row). Pinned from
// below by TableRowShapes.GlyphsBuiltOfStackedPiecesReadRowByRow (0.25
// fails), from above by
// TableRowShapes.GlyphNamesWrappedBesideTheRowsOneLineCellsReadAfterThem
// (a name's short first line over a longer one, 0.77 apart; 1.0 fails).
constexpr double kMarkOverGlyph = 0.5;

// Is `piece`, as the first line of a cell set level with a row, a mark
// over `under`, the first word of the next line: one word, no wider than
// it, within kMarkOverGlyph font sizes over it?
bool markOverGlyph(const textWord& piece, const textWord& under, double fs) {
  const double tol = kFlushTolerance * fs;
  return under.depth - piece.depth < kMarkOverGlyph * fs && under.Llx - tol <= piece.Llx &&
         piece.Urx <= under.Urx + tol;
}

// Does w, drawn next after `above`, go on along its line, up into a
// smaller mark raised off it (a reference's arrow and page) or back down
// from one, within a line's scripts (kLineDepthTolerance)? Lowered marks
// are none: a cell's indices stacked under its exponents would carry it on
// into the cell beside (exam-a.pdf p.6, a table of quantiles).
bool raisedInLine(const textWord& above, const textWord& w) {
  const double size = largerOf(above.fontsize, w.fontsize);
  if (!onOneRow(above, w, size, kLineDepthTolerance) ||
      !(fontSizeMismatch(above.fontsize, w.fontsize) > kSameFontSize)) {
    return false;
  }
  return w.fontsize < above.fontsize ? w.depth < above.depth : w.depth > above.depth;
}

// The rank of the first word of the run along its baseline the page drew
// ending at rank r. `at(rank)`: the word of that rank, nullptr for none.
template <class At>
std::size_t runStartRank(const At& at, std::size_t r) {
  while (r > 0) {
    const textWord* b = at(r - 1);
    const textWord* w = at(r);
    if (b == nullptr || !onOneBaseline(*b, *w) || !(b->Urx <= w->Llx)) break;
    --r;
  }
  return r;
}

// A cell set level with its row's middle (a glyph's name wrapped beside
// its code and glyphs): the words drawn right after the row's last word x
// (rank r), right of it, in two lines or more starting flush, the first
// over x's baseline, the last on or under it. x's row is no next line of a
// block over it. The rank of the cell's last word, kNone for none.
template <class At>
std::size_t levelCellEndRank(const At& at, std::size_t r) {
  const textWord* x = at(r);
  const textWord* first = at(r + 1);
  if (x == nullptr || first == nullptr || !(x->Urx <= first->Llx && first->depth < x->depth) ||
      onOneBaseline(*first, *x)) {
    return kNone;
  }
  // Flush lines: a fraction's centred lines beside an equals sign are none.
  const double fs = largerOf(x->fontsize, first->fontsize);
  std::size_t end = r + 1, lines = 1;
  double lineStart = first->Llx;
  for (const textWord* w = at(end + 1); w != nullptr && x->Urx <= w->Llx; w = at(end + 1)) {
    const textWord& above = *at(end);
    const double size = largerOf(above.fontsize, w->fontsize);
    if ((onOneBaseline(above, *w) || raisedInLine(above, *w)) && above.Urx <= w->Llx + kBackwardOverlap * size) {
      ++end;
    } else if (levelCellLineUnder(*w, above, lineStart) && std::fabs(w->Llx - first->Llx) <= kFlushTolerance * fs) {
      if (end == r + 1 && markOverGlyph(*first, *w, fs)) return kNone;
      ++end;
      lineStart = w->Llx;
      ++lines;
    } else {
      break;
    }
  }
  if (lines < 2 || !(x->depth <= at(end)->depth || onOneBaseline(*x, *at(end)))) return kNone;
  const std::size_t rowStart = runStartRank(at, r);
  if (rowStart > 0 && at(rowStart - 1) != nullptr) {
    const textWord& above = *at(rowStart - 1);
    if (levelCellLineUnder(*at(rowStart), above, at(runStartRank(at, rowStart - 1))->Llx)) return kNone;
  }
  return end;
}

bool standsLower(const textWord& w, const textWord& than) {
  return w.depth > than.depth && !onOneBaseline(w, than);
}

// Does w stand beside a cell centred in its row, whose first line ends in
// `first`, whose last line holds `last` and whose lines end no further
// right than `right`: over its last line, over its first by no more than
// the cell is tall and a next line's furthest step (kCellLinePitch; not the
// top of a column beside a column's last entry), and right of all its
// lines across more white than a line's word gap (kMaxLineGap; a fraction
// beside an equals sign is none)?
bool besideAcrossWhite(const textWord& w, const textWord& first, const textWord& last, double right) {
  const double fs = largerOf(first.fontsize, w.fontsize);
  if (!standsLower(last, w) || first.depth - w.depth > last.depth - first.depth + kCellLinePitch * fs) return false;
  return w.Llx - std::max(right, first.Urx) > kMaxLineGap * fs;
}

// Which wrapped cells the drawing allows (none on prose drawn as read): does
// it go back up right after a word to the baseline of a word drawn before,
// the words between standing lower (leaving a cell of several lines)? Does
// it start a cell set level with a row's middle? `byRank`: the words by rank
// from the lowest, nullptr for gaps; `ups`: the places to try; `count`: the
// words. Linear in the words; where the walks run long, yes to both.
struct cellShapesDrawn {
  bool backUp = false;
  bool levelWithRow = false;
};
cellShapesDrawn cellShapesDrawnOn(std::span<textWord* const> byRank, std::span<const std::size_t> ups,
                                  std::size_t count, bool centred) {
  cellShapesDrawn drawn;
  auto at = [&byRank](std::size_t r) -> const textWord* { return r < byRank.size() ? byRank[r] : nullptr; };
  std::size_t steps = 0;
  for (std::size_t r : ups) {
    if (drawn.backUp && drawn.levelWithRow) break;
    if (r == 0) continue;
    const textWord* up = byRank[r];
    if (up == nullptr || byRank[r - 1] == nullptr || !standsLower(*byRank[r - 1], *up)) continue;
    if (!drawn.levelWithRow && levelCellEndRank(at, r - 1) != kNone) drawn.levelWithRow = true;
    if (drawn.backUp) continue;
    std::size_t k = r - 1;
    while (k > 0 && byRank[k] != nullptr && standsLower(*byRank[k], *up)) {
      if (++steps > 4 * count) return {true, true};
      --k;
    }
    // The word left there ends a cell's first line only where the next
    // word drawn starts its next line; on the baseline gone back up to, or
    // (`centred`) over it by less than a line step (a line over it is the
    // line before, the drawing gone up to a mark raised off the next one).
    const textWord* left = byRank[k];
    const textWord* next = byRank[k + 1];
    auto over = [&] {
      return !standsLower(*left, *up) && markOffRow(up->depth - left->depth, largerOf(left->fontsize, up->fontsize));
    };
    if (left != nullptr && (centred ? over() : onOneBaseline(*left, *up)) && left->Urx <= up->Llx &&
        wrapsUnder(*next, *left, -kInfinity)) {
      drawn.backUp = true;
    }
  }
  return drawn;
}

// Cells the page draws whole, wrapped, before going back up to draw the
// next cell of the row beside them: the words of each cell's next lines
// (each drawn right after the one before, `wrapsUnder`), by the word its
// first line ends in; they read right after that word. Also cells set
// level with a row's middle. n log n in the words, kept as drawn;
// `drawing` (nullptr for none) rules out pages that never go back up.
class wrappedCells {
 public:
  // `centred`: a cell whose first line stands over its row's baseline (a
  // cell centred in its row) counts too; the rows of a joined block are
  // the page's, which part such a line from its row.
  wrappedCells(std::span<textWord* const> words, const pageDrawing* drawing, bool centred = false) {
    // The range of the ranks, and the ranks of the words drawn right after
    // one standing lower; all ranks where the record does not hold a word
    // at its rank.
    std::size_t lo = kNone, hi = 0;
    std::vector<std::size_t> ups;
    bool unknown = drawing == nullptr;
    cellShapesDrawn shapes{true, true};
    const std::span<textWord* const> drawn = drawing == nullptr ? std::span<textWord* const>() : drawing->words;
    for (const textWord* w : words) {
      const std::size_t r = w->drawRank;
      if (r == kNone) continue;
      lo = std::min(lo, r);
      hi = std::max(hi, r);
      if (r >= drawn.size() || drawn[r] != w) {
        unknown = true;
      } else if (r > 0 && standsLower(*drawn[r - 1], *w)) {
        ups.push_back(r);
      }
    }
    if (lo == kNone) return;
    if (hi - lo < 4 * words.size()) {
      if (!unknown && ups.empty()) return;
      // Ranks close together, as a page's are: each word set at its rank.
      std::vector<textWord*> byRank(hi - lo + 1, nullptr);
      for (textWord* w : words) {
        if (w->drawRank != kNone) byRank[w->drawRank - lo] = w;
      }
      if (unknown) {
        ups.resize(byRank.size());
        std::iota(ups.begin(), ups.end(), lo);
      } else {
        std::sort(ups.begin(), ups.end());
        ups.erase(std::unique(ups.begin(), ups.end()), ups.end());
      }
      for (std::size_t& r : ups) r -= lo;
      shapes = cellShapesDrawnOn(byRank, ups, words.size(), centred);
      if (!shapes.backUp && !shapes.levelWithRow) return;
      ranked_.reserve(words.size());
      for (textWord* w : byRank) {
        if (w != nullptr) ranked_.push_back(w);
      }
    } else {
      // Spread thin: no quick test, the search decides.
      for (textWord* w : words) {
        if (w->drawRank != kNone) ranked_.push_back(w);
      }
      std::ranges::sort(ranked_, {}, &textWord::drawRank);
      ranked_.erase(std::ranges::unique(ranked_, {}, &textWord::drawRank).begin(), ranked_.end());
    }
    const std::size_t n = ranked_.size();
    // Where the page began drawing each word's run along its baseline.
    std::vector<double> lineStart(n);
    for (std::size_t i = 0; i < n; ++i) {
      const textWord* w = ranked_[i];
      const textWord* prev = w->drawnPrev;
      const std::size_t from = prev != nullptr && prev->drawnNext == w ? placeOf(prev, i - 1) : kNone;
      lineStart[i] = from < i ? lineStart[from] : w->Llx;
    }
    cellOf_.assign(n, kNone);
    if (shapes.backUp) findCellsLeftToGoBackUp(lineStart);
    if (shapes.levelWithRow) findCellsLevelWithRows();
  }

  bool empty() const { return next_.empty(); }
  // Is w a word of a cell's next lines, or of a cell set level with a row?
  bool continues(const textWord* w) const {
    if (empty()) return false;
    const std::size_t i = placeOf(w);
    return i != kNone && cellOf_[i] != kNone;
  }
  // The words of the next lines of the cell whose first line ends in w, or
  // of the cell set level with the row that w ends; none for none.
  const std::vector<textWord*>* nextLinesAfter(const textWord* w) const {
    if (empty()) return nullptr;
    auto it = next_.find(w);
    return it == next_.end() ? nullptr : &it->second;
  }
  // The first word of the cell set level with the row that w ends.
  const textWord* levelCellAfter(const textWord& w) const {
    if (!levelWithRow_.contains(&w)) return nullptr;
    return next_.at(&w).front();
  }
  // The word the page draws w right on from past a wrapped cell: the end
  // of the cell's first line, on w's baseline left of it; nullptr for none.
  const textWord* drawnOnFrom(const textWord& w) const {
    // Rank 0 or none has no rank before it in `ranked_`.
    const std::size_t before = empty() ? kNone : placeOfRank(w.drawRank - 1);
    if (before == kNone || cellOf_[before] == kNone) return nullptr;
    const textWord* end = ranked_[cellOf_[before]];
    return onOneBaseline(*end, w) && end->Urx <= w.Llx ? end : nullptr;
  }
  // Do the lines of the cell whose first line ends in w all start flush
  // with a word of its first line (a table's column, not a box of centred
  // lines)?
  bool startsFlush(const textWord& w) const {
    const std::vector<textWord*>* next = nextLinesAfter(&w);
    if (next == nullptr) return false;
    const textWord& head = *next->front();
    const double tol = kFlushTolerance * largerOf(head.fontsize, w.fontsize);
    auto flush = [&](const textWord& n) { return std::fabs(n.Llx - head.Llx) <= tol; };
    for (std::size_t k = 1; k < next->size(); ++k) {
      const textWord& n = *(*next)[k];
      if (!onOneBaseline(*(*next)[k - 1], n) && !flush(n)) return false;
    }
    // The first line's words, back from its end along its baseline, no
    // further left than the next lines' start (each walk stays inside its
    // cell's first line).
    for (const textWord* f = &w;;) {
      if (flush(*f)) return true;
      if (f->Llx < head.Llx - tol) return false;
      const textWord* b = wordAt(f->drawRank - 1);
      if (b == nullptr || !onOneBaseline(*b, *f) || !(b->Urx <= f->Llx)) return false;
      f = b;
    }
  }
  // The word the page draws on to from w past its cell's next lines.
  const textWord* drawnOnTo(const textWord& w) const {
    const std::vector<textWord*>* next = nextLinesAfter(&w);
    if (next == nullptr) return nullptr;
    const textWord* after = wordAt(next->back()->drawRank + 1);
    if (after == nullptr) return nullptr;
    return drawnOnFrom(*after) == &w ? after : nullptr;
  }

 private:
  void findCellsLeftToGoBackUp(const std::vector<double>& lineStart) {
    const std::size_t n = ranked_.size();
    for (std::size_t i = 1; i < n; ++i) {
      textWord* w = ranked_[i];
      if (ranked_[i - 1]->drawRank + 1 != w->drawRank) continue;
      const textWord* before = ranked_[i - 1];
      const std::size_t at = cellOf_[i - 1];
      std::size_t end = kNone;
      if (wrapsUnder(*w, *before, lineStart[i - 1])) {
        end = at == kNone ? i - 1 : at;
      } else if (at != kNone && onOneBaseline(*before, *w) && before->Llx <= w->Llx) {
        end = at;
      }
      if (end == kNone) continue;
      cellOf_[i] = end;
      next_[ranked_[end]].push_back(w);
    }
    // Only a cell the page goes back up beside is a row's: one left for
    // the next row may be a block's lines drawn in turn. Beside it: on its
    // first line's baseline right of it, or off it where the cell is
    // centred in its row beside a taller or shorter one (below). Where the
    // page goes back up beside a later line of the words taken (a row drawn
    // as one run, the next row's first cells wrapping under it), the cell
    // is what follows that line: the lines above it read as rows.
    auto beside = [](const textWord* after, const textWord& first, const textWord& last, double right) {
      return after != nullptr && first.Urx <= after->Llx &&
             (onOneBaseline(*after, first) || besideAcrossWhite(*after, first, last, right));
    };
    std::vector<std::pair<textWord*, std::vector<textWord*>>> inner;
    for (auto it = next_.begin(); it != next_.end();) {
      std::vector<textWord*>& words = it->second;
      const textWord* after = wordAt(words.back()->drawRank + 1);
      double right = -kInfinity;
      for (const textWord* w : words) right = std::max(right, w->Urx);
      if (beside(after, *it->first, *words.back(), right)) {
        ++it;
        continue;
      }
      // The last line end of the words taken the page goes back up beside,
      // on its baseline before off it (a later line of a cell is no cell
      // centred beside the next). Linear in the words taken.
      std::size_t from = words.size();
      for (const bool level : {true, false}) {
        if (after == nullptr) break;
        right = -kInfinity;  // the right end of the lines after words[j]
        for (std::size_t j = words.size() - 1; j-- > 0 && from == words.size();) {
          right = std::max(right, words[j + 1]->Urx);
          if (onOneBaseline(*words[j], *words[j + 1]) || (level && !onOneBaseline(*after, *words[j]))) continue;
          if (beside(after, *words[j], *words.back(), right)) from = j + 1;
        }
      }
      // A cell's next lines stand one after the other in `ranked_`.
      std::size_t hint = 0, end = kNone;
      for (std::size_t j = 0; j < words.size(); ++j) {
        const std::size_t i = placeOf(words[j], hint);
        if (j + 1 == from) end = i;
        cellOf_[i] = j < from ? kNone : end;
        hint = i + 1;
      }
      if (from < words.size()) {
        inner.emplace_back(words[from - 1], std::vector<textWord*>(words.begin() + static_cast<std::ptrdiff_t>(from), words.end()));
      }
      it = next_.erase(it);
    }
    for (auto& [first, next] : inner) next_.emplace(first, std::move(next));
  }
  // Cells set level with their rows' middles, each read after its row's
  // last word; a cell's words start no other cell.
  void findCellsLevelWithRows() {
    auto at = [this](std::size_t r) { return wordAt(r); };
    for (std::size_t i = 0; i < ranked_.size(); ++i) {
      textWord* x = ranked_[i];
      if (cellOf_[i] != kNone || next_.contains(x)) continue;
      const std::size_t end = levelCellEndRank(at, x->drawRank);
      if (end == kNone) continue;
      std::vector<std::size_t> places;
      for (std::size_t r = x->drawRank + 1; r <= end; ++r) places.push_back(placeOfRank(r));
      if (std::any_of(places.begin(), places.end(), [this](std::size_t k) { return cellOf_[k] != kNone; })) continue;
      std::vector<textWord*> cell;
      for (std::size_t k : places) {
        cellOf_[k] = i;
        cell.push_back(ranked_[k]);
      }
      next_.emplace(x, std::move(cell));
      levelWithRow_.insert(x);
    }
  }

  // The place in `ranked_` of the word of that rank; kNone for none.
  std::size_t placeOfRank(std::size_t rank) const {
    auto it = std::ranges::lower_bound(ranked_, rank, {}, &textWord::drawRank);
    return it == ranked_.end() || (*it)->drawRank != rank ? kNone : static_cast<std::size_t>(it - ranked_.begin());
  }
  // The place of w in `ranked_`, looked for first at `hint`; kNone for none.
  std::size_t placeOf(const textWord* w, std::size_t hint = kNone) const {
    if (hint < ranked_.size() && ranked_[hint] == w) return hint;
    if (w->drawRank == kNone) return kNone;
    const std::size_t i = placeOfRank(w->drawRank);
    return i != kNone && ranked_[i] == w ? i : kNone;
  }
  const textWord* wordAt(std::size_t rank) const {
    const std::size_t i = placeOfRank(rank);
    return i == kNone ? nullptr : ranked_[i];
  }

  std::vector<textWord*> ranked_;  // the words as drawn, one a rank
  // At a next line's word: the place of its cell's first line's end.
  std::vector<std::size_t> cellOf_;
  std::unordered_map<const textWord*, std::vector<textWord*>> next_;
  std::unordered_set<const textWord*> levelWithRow_;  // rows' last words with a cell set level with them
};

// Blocks no row drawn across touches, by their left ends: does one stand
// wholly in the white a row is drawn across, level with both blocks the row
// would join? A code drawn on to its command past its own blank symbol cell
// (xunicode-symbols.pdf p.32) would join the code and command columns past
// the symbols between, read apart from their rows. Past `budget` steps in
// all, none is looked for: each question costs a binary search and the
// blocks it passes.
class blocksInWhite {
 public:
  blocksInWhite(std::vector<PdfRectangle> boxes, std::uint64_t budget) : boxes_(std::move(boxes)), budget_(budget) {
    std::erase_if(boxes_, [](const PdfRectangle& b) { return !(b.Llx <= b.Urx && b.Lly <= b.Ury); });
    std::ranges::sort(boxes_, {}, &PdfRectangle::Llx);
  }
  bool between(double from, double to, const PdfRectangle& p, const PdfRectangle& q) {
    auto it = std::ranges::lower_bound(boxes_, from, {}, &PdfRectangle::Llx);
    for (; it != boxes_.end() && it->Llx < to; ++it) {
      if (++steps_ > budget_) {
        if (steps_ == budget_ + 1) {
          layoutNote("readRowsDrawnAcross: budget reached, no more blocks looked for in a row's white");
        }
        return false;
      }
      if (it->Urx <= to && level(*it, p) && level(*it, q)) return true;
    }
    return false;
  }
  std::uint64_t steps() const { return steps_; }

 private:
  static bool level(const PdfRectangle& a, const PdfRectangle& b) { return a.Lly < b.Ury && b.Lly < a.Ury; }
  std::vector<PdfRectangle> boxes_;
  std::uint64_t budget_;
  std::uint64_t steps_ = 0;
};

// A block whose first line the page draws right on from a word of a
// group holding a text table, along its baseline (or past a wrapped
// cell's next lines), is one of its cells: cells close together in a row
// (a command and its description) grow into a paragraph of their own.
// Taken as drawn, so a block drawn on from one just joined joins too.
void joinBlocksDrawnOnFromTables(const paraList& paras, const columnGutters* gutters,
                                 const std::vector<std::size_t>& blocks, const wrappedCells& cells,
                                 blockGroups& groups) {
  if (std::none_of(blocks.begin(), blocks.end(), [&](std::size_t i) { return groups.table[groups.sets.root(i)]; })) {
    return;
  }
  std::unordered_map<const textWord*, std::size_t> blockOf;
  std::vector<std::size_t> starting;  // the blocks with lines, by their first word as drawn
  for (std::size_t i : blocks) {
    for (std::span<textWord* const> line : groups.lines[i]) {
      for (const textWord* w : line) blockOf.emplace(w, i);
    }
    if (!groups.lines[i].empty() && !groups.lines[i].front().empty()) starting.push_back(i);
  }
  auto firstWord = [&](std::size_t i) { return groups.lines[i].front().front(); };
  auto drawnOnFrom = [&](const textWord& w) -> const textWord* {
    if (w.drawnPrev != nullptr && w.drawnPrev->drawnNext == &w) return w.drawnPrev;
    return cells.drawnOnFrom(w);
  };
  std::sort(starting.begin(), starting.end(),
            [&](std::size_t a, std::size_t b) { return firstWord(a)->drawRank < firstWord(b)->drawRank; });
  for (std::size_t i : starting) {
    if (groups.table[groups.sets.root(i)]) continue;
    const textWord* before = drawnOnFrom(*firstWord(i));
    if (before == nullptr) continue;
    auto it = blockOf.find(before);
    if (it == blockOf.end()) continue;
    const std::size_t table = groups.sets.root(it->second);
    if (!groups.table[table]) continue;
    if (gutters != nullptr && separatedByGutter(*gutters, paras[it->second]->bbox(), paras[i]->bbox())) continue;
    groups.sets.join(table, i);
    groups.table[groups.sets.root(i)] = true;
  }
}

// Rows drawn across: the line ends where rows go on into another block,
// through enough of the lines of each. Returns the blocks passed looking
// for one in a row's white.
std::uint64_t readRowsDrawnAcross(const paraList& paras, const columnGutters* gutters, const pageDrawing* drawing,
                         blockGroups& groups) {
  // The blocks, each a paragraph (none joined yet), and their lines.
  std::vector<std::size_t> blocks;
  std::vector<lineViews>& lines = groups.lines;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    blocks.push_back(i);
    if (isTextTable(*paras[i])) {
      groups.built[i] = tableLinesOf(*paras[i]->table);
      lines[i].assign(groups.built[i].begin(), groups.built[i].end());
    } else {
      lines[i].reserve(paras[i]->lines.size());
      for (const textLine* l : paras[i]->lines) lines[i].emplace_back(l->words);
    }
  }
  auto tableRows = [&](std::size_t i) { return isTextTable(*paras[i]); };
  // By rank: the text table block each word is of, and where the run of
  // one table's words drawn from it ends. A row's walk jumps each run and
  // stops at the first word off its baseline.
  const std::size_t drawnCount = drawing == nullptr ? 0 : drawing->words.size();
  std::vector<std::size_t> tableAt, tableRunEnd;
  if (std::any_of(blocks.begin(), blocks.end(), tableRows) && drawnCount > 0) {
    tableAt.assign(drawnCount, kNone);
    for (std::size_t i : blocks) {
      if (!tableRows(i)) continue;
      for (std::span<textWord* const> line : lines[i]) {
        for (const textWord* w : line) {
          if (drawing->ranks(*w)) tableAt[w->drawRank] = i;
        }
      }
    }
    tableRunEnd.assign(drawnCount, drawnCount);
    for (std::size_t r = drawnCount - 1; r-- > 0;) {
      tableRunEnd[r] = tableAt[r] != kNone && tableAt[r] == tableAt[r + 1] ? tableRunEnd[r + 1] : r + 1;
    }
  }
  // Where a table's row goes on: the word the page draws right after the
  // row's last word, the row drawn as one run up to it (no need to jump the
  // same white as a line). Only where, from the row's first word drawn to
  // its last, the page drew nothing but the table's words and words on the
  // row's baseline: a row it went back up to after a line of a text outside
  // the table is the first lines of two texts side by side that the table
  // took in (glyph samples over a text and its translation).
  auto continuation = [&](std::size_t i, std::span<textWord* const> words) -> const textWord* {
    if (!tableRows(i)) return rowContinuation(words);
    const std::size_t n = words.size();
    if (n == 0 || (n >= 2 && words[n - 2]->drawnNext != words[n - 1]) || words[n - 1]->drawnNext == nullptr) {
      return nullptr;
    }
    const textWord& last = *words[n - 1];
    // Unranked words tell nothing against the row.
    if (last.drawRank >= tableAt.size()) return last.drawnNext;
    std::size_t r = last.drawRank;
    for (const textWord* w : words) r = std::min(r, w->drawRank);
    while (r <= last.drawRank) {
      if (tableAt[r] == i) {
        r = tableRunEnd[r];
      } else if (onOneBaseline(*drawing->words[r], last)) {
        ++r;
      } else {
        return nullptr;
      }
    }
    return last.drawnNext;
  };
  // With no text table and no line drawn on past its end (most pages), no
  // rows join and the cells need not be found.
  const bool anyDrawnOn = std::any_of(blocks.begin(), blocks.end(), [&](std::size_t i) {
    return tableRows(i) || std::any_of(lines[i].begin(), lines[i].end(), [&](std::span<textWord* const> words) {
             return continuation(i, words) != nullptr;
           });
  });
  if (!anyDrawnOn) return 0;
  std::vector<textWord*> blockWords;
  for (std::size_t i : blocks) {
    for (std::span<textWord* const> line : lines[i]) blockWords.insert(blockWords.end(), line.begin(), line.end());
  }
  const wrappedCells cells(blockWords, drawing);
  // A row drawn on past a wrapped cell to the cell beside it: across any
  // gap where the cell's lines start flush with a word of its first line
  // (a column's cell); else no further than a line's word gap (the lines
  // of a box centred under each other, a family tree's, drawn on to the
  // next box).
  auto touchingPastCell = [&](const textWord& end) -> const textWord* {
    const textWord* next = cells.drawnOnTo(end);
    if (next == nullptr || cells.startsFlush(end) ||
        next->Llx - end.Urx <= kMaxLineGap * largerOf(end.fontsize, next->fontsize)) {
      return next;
    }
    return nullptr;
  };
  struct link {
    const textWord* from;
    const textWord* to;
    bool pastCell;
    bool intoLevelCell;
  };
  std::vector<link> links;
  struct place {
    std::size_t block = kNone, line = 0;
  };
  std::unordered_map<const textWord*, place> at;
  for (std::size_t i : blocks) {
    for (std::span<textWord* const> words : lines[i]) {
      const textWord* next = continuation(i, words);
      const bool pastCell = next == nullptr && !words.empty() && (next = touchingPastCell(*words.back())) != nullptr;
      const bool intoLevelCell =
          next == nullptr && !words.empty() && (next = cells.levelCellAfter(*words.back())) != nullptr;
      if (next == nullptr) continue;
      links.push_back({words.back(), next, pastCell, intoLevelCell});
      at.emplace(words.back(), place{});
      at.emplace(next, place{});
    }
  }
  if (links.empty()) return 0;
  for (std::size_t i : blocks) {
    for (std::size_t k = 0; k < lines[i].size(); ++k) {
      for (const textWord* w : lines[i][k]) {
        auto it = at.find(w);
        if (it != at.end()) it->second = place{i, k};
      }
    }
  }
  // The first and last line of each block that a row runs through, and its
  // rows (its lines but a wrapped cell's next lines).
  std::vector<std::pair<std::size_t, std::size_t>> rowLines(paras.size(), {kNone, 0});
  // A row drawn on past a wrapped cell joins only blocks of a table: into
  // others it runs through no row.
  auto tableBlock = [&](std::size_t i) { return i != kNone && (groups.table[groups.sets.root(i)] || tableRows(i)); };
  for (const auto& [from, to, pastCell, intoLevelCell] : links) {
    if (pastCell && !tableBlock(at.at(from).block) && !tableBlock(at.at(to).block)) continue;
    for (const place& e : {at.at(from), at.at(to)}) {
      if (e.block == kNone) continue;
      auto& [first, last] = rowLines[e.block];
      first = first == kNone ? e.line : std::min(first, e.line);
      last = std::max(last, e.line);
    }
  }
  std::vector<std::size_t> rows(paras.size(), 0);
  for (std::size_t i : blocks) {
    rows[i] = static_cast<std::size_t>(
        std::count_if(lines[i].begin(), lines[i].end(), [&](std::span<textWord* const> line) {
          return !std::all_of(line.begin(), line.end(), [&](const textWord* w) { return cells.continues(w); });
        }));
  }
  // Enough of block i's rows, not a line or two of a note beside it?
  auto runThrough = [&](std::size_t i) {
    return kRowShare * static_cast<double>(rows[i]) <=
           static_cast<double>(rowLines[i].second - rowLines[i].first + 1);
  };
  auto box = [&](std::size_t i) { return paras[i]->bbox(); };
  std::vector<PdfRectangle> unlinked;  // the blocks no row runs through
  for (std::size_t i : blocks) {
    if (rowLines[i].first == kNone) unlinked.push_back(box(i));
  }
  blocksInWhite whites(std::move(unlinked), common::limits::kMaxWhiteScanStepsPerBlock * (blocks.size() + links.size()));
  // The only row drawn across a block of several rows.
  auto alone = [&](std::size_t i) { return rowLines[i].first == rowLines[i].second && rows[i] >= 2; };
  for (const auto& [from, to, pastCell, intoLevelCell] : links) {
    const std::size_t p = at.at(from).block, q = at.at(to).block;
    if (p == kNone || q == kNone || p == q || !runThrough(p) || !runThrough(q)) continue;
    if (gutters != nullptr && separatedByGutter(*gutters, box(p), box(q))) continue;
    // A cell set level with its row's middle makes the blocks a table's.
    const bool table = tableBlock(p) || tableBlock(q) || intoLevelCell;
    // Else neither a row drawn on past a wrapped cell nor the only row
    // drawn across a block of several rows past a block between joins.
    if (!table && (pastCell || ((alone(p) || alone(q)) && whites.between(from->Urx, to->Llx, box(p), box(q))))) {
      continue;
    }
    if (!groups.sets.join(p, q)) continue;
    groups.table[groups.sets.root(p)] = table;
  }
  joinBlocksDrawnOnFromTables(paras, gutters, blocks, cells, groups);
  return whites.steps();
}

// A line of the block stays whole in the row holding most of its largest
// words (a logo's lowered letter, a formula's scripts stand on a page row
// of their own), but for words a line step off it in their own size (a
// line whose words run down several rows, such as a contents page's page
// numbers grown into one line, keeps its rows); in a row, the lines by
// their leftmost word, each in its own order (scripts stacked over each
// other read as their line wrote them). n log n in the words.
void keepLinesWhole(std::vector<std::vector<textWord*>>& rows, const linePlaces& places) {
  struct placed {
    std::size_t line, row, at;  // line kNone: a word of no line
    textWord* word;
    double start = 0;  // its line's leftmost start in its row
  };
  std::vector<placed> words;
  // Nothing moves where each line stands in one row, its words there in
  // its order with no other line's between them, each line starting past
  // the one before (most blocks).
  bool kept = true;
  std::vector<std::size_t> runs;  // the line of each run of one line's words
  for (std::size_t r = 0; r < rows.size(); ++r) {
    double start = -kInfinity;
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      textWord* w = rows[r][k];
      const linePlace* at = places.find(w);
      words.push_back(at == nullptr ? placed{kNone, r, 0, w} : placed{at->line, r, at->at, w});
      const placed& p = words.back();
      if (!kept) continue;
      if (k > 0 && p.line != kNone && words[words.size() - 2].line == p.line) {
        kept = words[words.size() - 2].at < p.at;
      } else {
        kept = start < w->Llx;
        start = w->Llx;
        if (p.line != kNone) runs.push_back(p.line);
      }
    }
  }
  if (kept) {
    std::ranges::sort(runs);
    if (std::ranges::adjacent_find(runs) == runs.end()) return;
  }
  auto byLine = [](const placed& p) { return std::tie(p.line, p.row, p.at); };
  std::ranges::sort(words, {}, byLine);
  // Each line's run: its largest size, the row holding most words of that
  // size (the first along the line of those holding as many) and its first
  // word there, the base the others stand off.
  for (std::size_t from = 0; from < words.size();) {
    std::size_t to = from;
    double largest = 0;
    for (; to < words.size() && words[to].line == words[from].line; ++to) largest = largerOf(largest, words[to].word->fontsize);
    if (words[from].line == kNone) break;
    const textWord* base = nullptr;
    std::size_t home = 0, most = 0, baseAt = 0;
    for (std::size_t k = from; k < to;) {
      std::size_t count = 0, end = k;
      const placed* first = nullptr;
      for (; end < to && words[end].row == words[k].row; ++end) {
        if (fontSizeMismatch(words[end].word->fontsize, largest) > kSameFontSize) continue;
        ++count;
        if (first == nullptr) first = &words[end];
      }
      if (first != nullptr && (count > most || (count == most && first->at < baseAt))) {
        most = count;
        home = first->row;
        base = first->word;
        baseAt = first->at;
      }
      k = end;
    }
    for (std::size_t k = from; k < to; ++k) {
      const textWord& w = *words[k].word;
      if (markOffRow(std::fabs(w.depth - base->depth), std::min(w.fontsize, base->fontsize))) words[k].row = home;
    }
    from = to;
  }
  // In a row, the lines by their leftmost start, each in its own order (a
  // word of no line by its own start).
  std::ranges::sort(words, {}, [](const placed& p) { return std::tie(p.row, p.line, p.at); });
  for (std::size_t from = 0; from < words.size();) {
    std::size_t to = from;
    double start = kInfinity;
    for (; to < words.size() && words[to].row == words[from].row && words[to].line == words[from].line; ++to) {
      start = std::min(start, words[to].word->Llx);
    }
    for (std::size_t k = from; k < to; ++k) words[k].start = words[k].line == kNone ? words[k].word->Llx : start;
    from = to;
  }
  std::ranges::sort(words, {}, [](const placed& p) { return std::tie(p.row, p.start, p.line, p.at); });
  for (std::vector<textWord*>& row : rows) row.clear();
  for (const placed& p : words) rows[p.row].push_back(p.word);
  std::erase_if(rows, [](const std::vector<textWord*>& r) { return r.empty(); });
}

// A word its line's hyphen breaks at the line's end reads whole only where
// the next line follows it. Where its row goes on past it (a contents
// entry's page number, the next column's line) and the next row starts
// with that next line, the row parts after the hyphen: the next row's
// words left of the rest of the row read right after it (the next line
// and what stands beside it, such as its page number), then the rest of
// the row. Not where one of those words goes on from another of the row's
// lines, nor where the row's last line or the next line breaks at a
// hyphen too (texts side by side, each read on as its row does). n log n
// in the words.
void keepHyphenatedLinesNext(std::vector<std::vector<textWord*>>& rows, const linePlaces& places) {
  auto broken = [&](const textWord* w) -> const linePlace* {
    // An ASCII end other than '-' is no hyphen, told without decoding.
    const unsigned char end = w->text.empty() ? ' ' : static_cast<unsigned char>(w->text.back());
    if ((end < 0x80 && end != '-') || !isHyphen(lastCodePoint(w->text)) ||
        !isLetterOrDigit(codePointBeforeLast(w->text))) {
      return nullptr;
    }
    const linePlace* p = places.find(w);
    return p != nullptr && places.endsLine(*p) ? p : nullptr;
  };
  // Most blocks hold no such word before their rows' ends.
  if (std::ranges::none_of(rows, [&](const std::vector<textWord*>& row) {
        return std::any_of(row.begin(), row.empty() ? row.end() : row.end() - 1,
                           [&](const textWord* w) { return broken(w) != nullptr; });
      })) {
    return;
  }
  std::vector<std::vector<textWord*>> out;
  // The lines going on from the row's, each with where its line above
  // starts in the row.
  std::vector<std::pair<std::size_t, double>> goOn;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<textWord*> part;
    std::size_t next = 0;  // the next row's words read so far
    goOn.clear();
    bool sideBySide = false;
    const bool endsBroken = !rows[r].empty() && broken(rows[r].back()) != nullptr;
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      part.push_back(rows[r][k]);
      if (endsBroken || k + 1 == rows[r].size() || r + 1 == rows.size() || next == rows[r + 1].size()) continue;
      const linePlace* p = broken(rows[r][k]);
      const linePlace* under = places.find(rows[r + 1][next]);
      const double rest = rows[r][k + 1]->Llx;
      if (p == nullptr || under == nullptr || under->line != p->line + 1 || under->at != 0 ||
          !(rows[r + 1][next]->Llx < rest)) {
        continue;
      }
      auto goesOn = [&](std::size_t line) {
        const auto it = std::ranges::lower_bound(goOn, line, {}, &std::pair<std::size_t, double>::first);
        return it != goOn.end() && it->first == line ? &*it : nullptr;
      };
      if (goOn.empty()) {
        for (const textWord* v : rows[r]) {
          if (const linePlace* q = places.find(v)) goOn.emplace_back(q->line + 1, v->Llx);
        }
        std::ranges::sort(goOn);
        // Texts side by side: another line of the row goes on in the next
        // row no further right than it starts (a column of text beside,
        // not a contents column's indented entry); the rows read on.
        for (const textWord* v : rows[r + 1]) {
          const linePlace* q = places.find(v);
          if (q == nullptr || q->at != 0 || q->line == p->line + 1) continue;
          const auto* above = goesOn(q->line);
          if (above != nullptr && v->Llx <= above->second + kFlushTolerance * v->fontsize) sideBySide = true;
        }
      }
      if (sideBySide) continue;
      // None of the words taken goes on from another of the row's lines
      // (the next column's next line, however indented), and the next line
      // is broken at no hyphen itself (a column of broken words).
      std::size_t end = next;
      bool clean = true;
      for (; end < rows[r + 1].size() && rows[r + 1][end]->Llx < rest && clean; ++end) {
        const linePlace* q = places.find(rows[r + 1][end]);
        clean = q == nullptr ||
                (q->line == p->line + 1 ? broken(rows[r + 1][end]) == nullptr : goesOn(q->line) == nullptr);
      }
      if (!clean) continue;
      out.push_back(std::exchange(part, {}));
      out.emplace_back(rows[r + 1].begin() + static_cast<std::ptrdiff_t>(next),
                       rows[r + 1].begin() + static_cast<std::ptrdiff_t>(end));
      next = end;
    }
    out.push_back(std::move(part));
    if (next > 0) rows[r + 1].erase(rows[r + 1].begin(), rows[r + 1].begin() + static_cast<std::ptrdiff_t>(next));
  }
  rows = std::move(out);
  std::erase_if(rows, [](const std::vector<textWord*>& r) { return r.empty(); });
}

// Writes a row into the block, its words left to right: a line ends where
// a word on the baseline of the word reaching furthest starts further back
// than a kerned word would (kBackwardOverlap, in the larger size of the
// two) before that end (a glyph drawn over another; a logo's raised letter
// or a formula's indices stacked under its exponents go on along the
// line), and at the end of a
// wrapped cell's first line, whose next lines follow, each a line (so a
// hyphen joins); the row goes on in a line after them. A word keeps the
// space its own line gave it where it follows the same word as there; one
// that follows another (its line's first, a cell's next to its row) is
// spaced from it.
void writeRow(layoutArena& arena, textPara& block, std::span<textWord* const> row, const wrappedCells& cells,
              const linePlaces& places) {
  textLine* line = nullptr;
  double end = -kInfinity;
  const textWord* reaching = nullptr;  // the word reaching `end`
  auto close = [&] {
    if (line != nullptr) block.lines.push_back(line);
    line = nullptr;
    end = -kInfinity;
    reaching = nullptr;
  };
  auto append = [&](textWord* w, bool starts) {
    if (starts) close();
    if (line == nullptr) {
      line = arena.newLine(*w);
      w->spaceBefore = false;
    } else if (!w->spaceBefore) {
      // Spaced from a word it did not follow on its own line.
      const linePlace *a = places.find(line->words.back()), *b = places.find(w);
      w->spaceBefore = a == nullptr || b == nullptr || a->line != b->line || a->at + 1 != b->at;
    }
    line->appendWord(w);
    if (w->Urx > end) {
      end = w->Urx;
      reaching = w;
    }
  };
  for (textWord* w : row) {
    // A word a line step off the line's first, in its size or the reaching
    // word's (a lower row's word a mark of it brought into this row), ends
    // the line as one on the reaching word's baseline does.
    const double size = reaching == nullptr ? 0 : largerOf(w->fontsize, reaching->fontsize);
    append(w, reaching != nullptr && !(end - kBackwardOverlap * size <= w->Llx) &&
                  (onOneBaseline(*reaching, *w) || !markOffRow(std::fabs(w->depth - line->words.front()->depth), size)));
    const std::vector<textWord*>* next = cells.nextLinesAfter(w);
    if (next == nullptr) continue;
    close();
    for (std::size_t k = 0; k < next->size(); ++k) {
      const textWord& n = *(*next)[k];
      append((*next)[k], k > 0 && !onOneRow(*(*next)[k - 1], n, largerOf((*next)[k - 1]->fontsize, n.fontsize),
                                            kLineDepthTolerance));
    }
    close();
  }
  close();
}

// The columns a row's words stand in: the union of their spans across,
// each span kept apart from those it only touches. log n a question.
class rowColumns {
 public:
  // Does (from, to) overlap a column?
  bool overlaps(double from, double to) const {
    auto it = spans_.lower_bound(to);
    if (it == spans_.begin()) return false;
    return std::prev(it)->second > from;
  }
  void add(double from, double to) {
    auto it = spans_.lower_bound(to);
    while (it != spans_.begin()) {
      auto before = std::prev(it);
      if (!(before->second > from) && !(before->first == from)) break;
      from = std::min(from, before->first);
      to = std::max(to, before->second);
      it = spans_.erase(before);
    }
    spans_.emplace(from, to);
  }
  void clear() { spans_.clear(); }

 private:
  std::map<double, double> spans_;  // left end to right end, disjoint
};

// A row all of whose words are set smaller than the largest of the row
// under it, its baseline a mark's step over that row's (`markOffRow`, in
// the mark's size), is a mark raised off that row (a note's star, a
// formula's exponent, a code cell's first line centred beside a larger
// glyph): it joins that row, and so on where that row is a mark too
// (sizes rise along the way); but no two marks raised (or lowered) into a
// row stand over each other (a description's two lines centred on a
// larger glyph's row are no marks of it). A row a mark's step under
// another, nearer it than the row it would be raised off, joins it where
// each of its words starts where one of that row's ends, as a kerned word
// would (kBackwardOverlap: a formula's indices, the lowered letter of a
// logo), or where none of its words stands over or under one of that
// row's (a cell set beside its row a little under it; such a row takes no
// row under it, so rows beside each other make no chain down the page). A
// cell's next line set close under its first starts under it at the
// cell's edge (unimath-concrete.pdf p.119, "m" under "mathematical bold
// fraktur small") and stays a line. The rows keep their order; n log n in
// the words.
void joinMarksToTheirRows(std::vector<std::vector<textWord*>>& rows) {
  const std::size_t n = rows.size();
  auto largest = [&](std::size_t r) { return *std::ranges::max_element(rows[r], {}, &textWord::fontsize); };
  // A row raised off the next one stands a mark's step off the baseline
  // most of its words stand on (a line over a row with a larger glyph in
  // it, a line step over the row's text, is no mark of that row).
  std::vector<double> depths;
  auto baselineOf = [&](std::size_t r) {
    depths.clear();
    for (const textWord* w : rows[r]) depths.push_back(w->depth);
    std::ranges::sort(depths);
    double most = depths.front();
    for (std::size_t i = 0, run = 0, best = 0; i < depths.size(); ++i) {
      run = i > 0 && depths[i] == depths[i - 1] ? run + 1 : 1;
      if (run > best) {
        best = run;
        most = depths[i];
      }
    }
    return most;
  };
  std::vector<std::size_t> into(n, kNone);
  for (std::size_t r = 0; r + 1 < n; ++r) {
    const textWord& mark = *largest(r);
    const textWord& base = *largest(r + 1);
    if (fontSizeMismatch(mark.fontsize, base.fontsize) > kSameFontSize && mark.fontsize < base.fontsize &&
        markOffRow(std::fabs(baselineOf(r + 1) - mark.depth), mark.fontsize)) {
      into[r] = r + 1;
    }
  }
  // A row lowered off the row over it, set beside it: it holds no more
  // words than that row and stands over or under none of them (a lone
  // accent between two rows of a table is no mark of the row over it).
  rowColumns over;
  auto beside = [&](std::size_t r) {
    if (rows[r].size() > rows[r - 1].size()) return false;
    over.clear();
    for (const textWord* b : rows[r - 1]) over.add(b->Llx, b->Urx);
    return std::ranges::none_of(rows[r], [&](const textWord* w) { return over.overlaps(w->Llx, w->Urx); });
  };
  // Row r lowered off row r - 1: where r - 1 is no mark, or a lowered one.
  std::vector<double> ends;
  auto attached = [&](std::size_t r) {
    ends.clear();
    for (const textWord* b : rows[r - 1]) ends.push_back(b->Urx);
    std::ranges::sort(ends);
    const double size = largest(r - 1)->fontsize;
    return std::ranges::all_of(rows[r], [&](const textWord* w) {
      const double reach = kBackwardOverlap * largerOf(w->fontsize, size);
      const auto it = std::ranges::lower_bound(ends, w->Llx - reach);
      return it != ends.end() && *it <= w->Llx + reach;
    });
  };
  std::vector<bool> lowered(n, false);
  for (std::size_t r = 1; r < n; ++r) {
    if (into[r - 1] != kNone && !lowered[r - 1]) continue;
    const textWord& mark = *largest(r);
    const double up = std::fabs(largest(r - 1)->depth - mark.depth);
    if (into[r] != kNone && !(up < std::fabs(largest(r + 1)->depth - mark.depth))) continue;
    if (!markOffRow(up, mark.fontsize)) continue;
    if (attached(r)) {
      into[r] = r - 1;
      lowered[r] = true;
    } else if (beside(r)) {
      into[r] = r - 1;
    }
  }
  // By the row joined: the columns of the marks raised into it, and of those lowered.
  std::unordered_map<std::size_t, std::pair<rowColumns, rowColumns>> marks;
  for (std::size_t r = 0; r < n; ++r) {
    std::size_t to = r;
    while (into[to] != kNone) to = into[to];
    for (std::size_t k = r; into[k] != kNone;) k = std::exchange(into[k], to);
    if (to == r) continue;
    rowColumns& taken = lowered[r] ? marks[to].second : marks[to].first;
    if (std::ranges::any_of(rows[r], [&](const textWord* w) { return taken.overlaps(w->Llx, w->Urx); })) {
      into[r] = kNone;
      continue;
    }
    for (const textWord* w : rows[r]) taken.add(w->Llx, w->Urx);
    rows[to].insert(rows[to].end(), rows[r].begin(), rows[r].end());
    rows[r].clear();
  }
  for (const auto& [r, taken] : marks) std::ranges::sort(rows[r], {}, &textWord::Llx);
  std::erase_if(rows, [](const std::vector<textWord*>& r) { return r.empty(); });
}

// A row of a table is as tall as its wrapped cells: the rows (top down)
// that stand over the last line of a cell starting on a row above join
// that row, their words left to right with the row's, so that a cell set
// level with the middle of a taller one (an emoji beside its name of two
// lines, a code point's version beside its sequence of five lines) reads
// in its place in the row; not where one of their words stands over or
// under one the row holds, a wrapped cell's next lines apart (lines of a
// block beside a paragraph drawn whole). n log n in the words.
void mergeRowsBesideCells(const wrappedCells& cells, std::vector<std::vector<textWord*>>& rows) {
  std::size_t into = 0;
  bool merged = false;
  rowColumns columns;
  const textWord* reach = nullptr;  // the lowest last line of the row's cells
  auto take = [&](const std::vector<textWord*>& words) {
    for (const textWord* w : words) {
      if (!cells.continues(w)) columns.add(w->Llx, w->Urx);
      const std::vector<textWord*>* next = cells.nextLinesAfter(w);
      if (next == nullptr) continue;
      for (const textWord* n : *next) {
        if (reach == nullptr || n->depth > reach->depth) reach = n;
      }
    }
  };
  auto sharesColumn = [&](const std::vector<textWord*>& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const textWord* w) { return !cells.continues(w) && columns.overlaps(w->Llx, w->Urx); });
  };
  // A row that took rows in: its words left to right, those of one
  // place in the order they came.
  auto close = [&] {
    if (merged) std::ranges::stable_sort(rows[into], {}, &textWord::Llx);
    merged = false;
  };
  take(rows.front());
  for (std::size_t b = 1; b < rows.size(); ++b) {
    if (reach != nullptr && standsLower(*reach, *rows[b].front()) && !sharesColumn(rows[b])) {
      rows[into].insert(rows[into].end(), rows[b].begin(), rows[b].end());
      merged = true;
      take(rows[b]);
      rows[b].clear();
      continue;
    }
    close();
    into = b;
    reach = nullptr;
    columns.clear();
    take(rows[b]);
  }
  close();
  std::erase_if(rows, [](const std::vector<textWord*>& r) { return r.empty(); });
}

// The words of a joined block row by row: by the page's rows, each row
// left to right as the page's is. Where the rows left some word out (a
// lead-in in a gutter) or were never cut (words laid out alone), the
// block's words are cut by the same test (`onOneRow`), highest first. A
// page row is measured from its highest word, which may be no word of the
// block (a large glyph beside it): where the block's own words in one row
// stand a line step apart (`markOffRow`), each baseline is a row.
std::vector<std::vector<textWord*>> pageRowsOf(std::vector<textWord*> words) {
  std::vector<std::vector<textWord*>> rows;
  constexpr std::uint32_t unset = std::numeric_limits<std::uint32_t>::max();
  const bool rowed = std::ranges::none_of(words, [](const textWord* w) { return w->pageRow == unset; });
  std::ranges::sort(words, [rowed](const textWord* a, const textWord* b) {
    const std::uint32_t ra = rowed ? a->pageRow : 0, rb = rowed ? b->pageRow : 0;
    return std::tie(ra, b->Lly, a->Llx) < std::tie(rb, a->Lly, b->Llx);
  });
  const textWord* first = nullptr;
  const textWord* last = nullptr;
  for (textWord* w : words) {
    const bool samePageRow = first != nullptr && (rowed ? first->pageRow == w->pageRow : onOneRow(*first, *w));
    if (!samePageRow || !markOffRow(w->depth - last->depth, largerOf(last->fontsize, w->fontsize))) {
      if (!samePageRow) first = w;
      rows.emplace_back();
    }
    rows.back().push_back(w);
    last = w;
  }
  for (std::vector<textWord*>& r : rows) {
    std::ranges::sort(r, [](const textWord* a, const textWord* b) {
      return std::tie(a->Llx, a->Urx) < std::tie(b->Llx, b->Urx);
    });
  }
  return rows;
}

// The box of the words of some lines.
PdfRectangle boxOfLines(const lineViews& lines) {
  PdfRectangle box{kInfinity, kInfinity, -kInfinity, -kInfinity};
  for (std::span<textWord* const> l : lines) {
    for (const textWord* w : l) box = unionRect(box, w->bbox());
  }
  return box;
}

// A joined block made into lines: one a page row, left to right; with the
// `drawing` (none for no wrapped cells), a wrapped cell's lines read
// together in its row, and a row set level with a taller cell's middle in
// that cell's row. Where words of a row overlap
// (a mark drawn over a glyph), a word starting further back than a kerned
// word would (kBackwardOverlap) before the end of the words before it
// starts a line of its own. n log n in the words.
textPara* rowLinesOf(layoutArena& arena, std::vector<textWord*> words, const PdfRectangle& box,
                     const pageDrawing* drawing, const linePlaces& places) {
  std::vector<std::vector<textWord*>> rows = pageRowsOf(std::move(words));
  joinMarksToTheirRows(rows);
  keepLinesWhole(rows, places);
  keepHyphenatedLinesNext(rows, places);
  std::vector<textWord*> all;
  for (const std::vector<textWord*>& r : rows) {
    if (drawing != nullptr) all.insert(all.end(), r.begin(), r.end());
  }
  const wrappedCells cells(all, drawing, true);
  if (!cells.empty()) mergeRowsBesideCells(cells, rows);
  textPara* block = arena.newPara();
  static_cast<PdfRectangle&>(*block) = box;
  for (std::vector<textWord*>& row : rows) {
    if (!cells.empty()) std::erase_if(row, [&](const textWord* w) { return cells.continues(w); });
    writeRow(arena, *block, row, cells, places);
  }
  return block;
}

// The parts of a block joined by rows drawn across that read in place: its
// lines cut between two rows where a paragraph it does not hold stands
// between them within its width (a contents page's chapter rows with the
// sections between). Each page paragraph is a step for each block of two
// rows or more, within kMaxInPlaceStepsPerPara a paragraph; past it the
// block stays whole.
std::vector<lineViews> partsInPlace(const paraList& paras, unionFind& sets, std::size_t root, lineViews lines,
                                    std::uint64_t& steps) {
  std::erase_if(lines, [](std::span<textWord* const> l) { return l.empty(); });
  auto middle = [](std::span<textWord* const> l) { return 0.5 * (l.front()->Lly + l.front()->Ury); };
  // The middles of the rows, top down, and the block's width.
  std::vector<double> rows;
  for (std::span<textWord* const> l : lines) rows.push_back(middle(l));
  const PdfRectangle box = boxOfLines(lines);
  std::sort(rows.begin(), rows.end(), std::greater<>());
  if (rows.size() < 2) return {std::move(lines)};
  if (steps + paras.size() > common::limits::kMaxInPlaceStepsPerPara * paras.size()) {
    layoutNote("readRowBlocks: in-place budget reached, block left whole");
    return {std::move(lines)};
  }
  steps += paras.size();
  // cut[k]: a paragraph stands between rows k and k + 1.
  std::vector<bool> cut(rows.size(), false);
  for (std::size_t q = 0; q < paras.size(); ++q) {
    const textPara& p = *paras[q];
    if (sets.root(q) == root || !(p.Llx < box.Urx && box.Llx < p.Urx)) continue;
    // The first row whose middle lies below the paragraph's top.
    auto below = std::upper_bound(rows.begin(), rows.end(), p.Ury, std::greater<>());
    if (below == rows.begin() || below == rows.end() || !(*below < p.Lly)) continue;
    const std::size_t k = static_cast<std::size_t>(below - rows.begin()) - 1;
    if (rows[k] != rows[k + 1]) cut[k] = true;
  }
  // The depth under which each part starts: midway between the rows cut.
  std::vector<double> bounds;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    if (cut[k]) bounds.push_back(0.5 * (rows[k] + rows[k + 1]));
  }
  std::vector<lineViews> parts(bounds.size() + 1);
  for (std::span<textWord* const> l : lines) {
    const double m = middle(l);
    parts[static_cast<std::size_t>(std::count_if(bounds.begin(), bounds.end(), [&](double b) { return m < b; }))]
        .push_back(l);
  }
  std::erase_if(parts, [](const auto& part) { return part.empty(); });
  return parts;
}

// Each block of several paragraphs in the place of its first paragraph.
std::uint64_t rebuildBlocks(layoutArena& arena, paraList& paras, blockGroups& groups, const wordBag* page) {
  std::uint64_t steps = 0;
  // The members of each group by its root, and its lines, in list order.
  std::vector<std::vector<textPara*>> members(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const std::size_t root = groups.sets.root(i);
    members[root].push_back(paras[i]);
    lineViews& lines = groups.lines[root];
    if (root != i) lines.insert(lines.end(), groups.lines[i].begin(), groups.lines[i].end());
  }
  paraList out;
  out.reserve(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const std::vector<textPara*>& group = members[i];
    if (group.size() == 1) out.push_back(group.front());
    if (group.size() < 2) continue;
    std::vector<lineViews> parts = partsInPlace(paras, groups.sets, i, std::move(groups.lines[i]), steps);
    // The places of the group's words on their lines, a text table's on
    // its cells' lines.
    linePlaces places;
    std::size_t n = 0;
    auto add = [&](const textLine& l) {
      for (std::size_t k = 0; k < l.words.size(); ++k) places.add(l.words[k], n, k);
      ++n;
    };
    for (const textPara* p : group) {
      if (!isTextTable(*p)) {
        for (const textLine* l : p->lines) add(*l);
        continue;
      }
      for (const auto& [at, cell] : p->table->cells) {
        for (const textLine* l : cell->lines) add(*l);
      }
    }
    places.index();
    for (lineViews& part : parts) {
      std::vector<textWord*> words;
      for (std::span<textWord* const> l : part) words.insert(words.end(), l.begin(), l.end());
      if (groups.table[i]) {
        const PdfRectangle box = parts.size() == 1 ? boxOf(group) : boxOfLines(part);
        out.push_back(rowLinesOf(arena, std::move(words), box, page->drawing, places));
        continue;
      }
      // No text table among the blocks: in stretches as drawn, each ended
      // where the drawing goes back up beside a cell of several lines (which
      // so reads whole), each stretch its rows; a stretch's box kept left of
      // the page's gutters as a paragraph's is.
      std::ranges::stable_sort(words, {}, &textWord::drawOrder);
      for (std::size_t start = 0, k = 1; k <= words.size(); ++k) {
        if (k < words.size() && !leavesCellOfSeveralLines(std::span<textWord* const>(words).subspan(start), k - start)) continue;
        std::vector<textWord*> stretch(words.begin() + static_cast<std::ptrdiff_t>(start),
                                       words.begin() + static_cast<std::ptrdiff_t>(k));
        start = k;
        PdfRectangle box = boxOfLines({stretch});
        if (page->gutters != nullptr) keepLeftOfGutters(*page->gutters, box);
        out.push_back(rowLinesOf(arena, std::move(stretch), box, nullptr, places));
      }
    }
  }
  paras = std::move(out);
  return steps;
}

}  // namespace

rowBlockSteps readRowBlocks(layoutArena& arena, paraList& paras, const rowBlockPage& page, rowBlockVotes* votes) {
  rowBlockSteps steps;
  rowBlockVotes counted;
  blockGroups groups(paras.size());
  if (page.evidence.drawnRows && page.bag != nullptr) {
    steps.whites = readRowsDrawnAcross(paras, page.gutters, page.bag->drawing, groups);
  }
  // Paragraphs joined to another's block.
  for (std::size_t i = 0; i < paras.size(); ++i) counted.drawnRows += groups.sets.root(i) != i;
  const std::size_t blocks = paras.size();
  if (counted.drawnRows > 0) steps.inPlace = rebuildBlocks(arena, paras, groups, page.bag);
  counted.rebuilt = blocks - paras.size();
  if (page.evidence.drawnTableRows) {
    for (textPara* p : paras) {
      if (p->table == nullptr) continue;
      const int rows = p->table->h;
      readTableRowsDrawnAcross(arena, *p->table);
      counted.tableRowsDrawn += p->table->h != rows;
    }
  }
  if (votes != nullptr) *votes = counted;
  return steps;
}

}  // namespace paglex::extractor
