// Reading blocks side by side row by row: the searches in their order, the
// grouping of the paragraphs they join, the search for rows drawn across
// the blocks grouped, and the rebuild of each block.
#include "paglex/extractor/tables/row_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <span>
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
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/union_find.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/tables/row_evidence.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {
namespace {

// The blocks of the list the evidence past touching cells joins: the
// grouping of its places, each group named by its earliest place (its root,
// the place the block takes in the list), and per group what joined it.
struct blockGroups {
  explicit blockGroups(std::size_t n) : sets(n), drawn(n, false), table(n, false), lines(n), built(n) {}
  unionFind sets;
  std::vector<bool> drawn;  // rows drawn across join it
  std::vector<bool> table;  // a text table is one of its blocks
  // Before rows drawn across join blocks: the lines of each block by its
  // root, its words line by line (a block of labels row by row); none for
  // the other places. The search for rows drawn across and its rebuild
  // read them. A paragraph's lines are viewed where they stand.
  std::vector<std::vector<std::span<textWord* const>>> lines;
  // The rows made for a block of labels or a text table, which `lines`
  // views.
  std::vector<std::vector<std::vector<textWord*>>> built;
};

// The members of each group by its root, in list order; none for a root
// alone.
std::vector<std::vector<textPara*>> membersOf(const paraList& paras, unionFind& sets) {
  std::vector<std::vector<textPara*>> members(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) members[sets.root(i)].push_back(paras[i]);
  return members;
}

// Does some set hold two members or more? None does on most pages.
bool anyJoined(unionFind& sets) {
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (sets.root(i) != i) return true;
  }
  return false;
}

// The rows of a block of labels: row k holds line k of each column, the
// columns left to right.
std::vector<std::vector<textWord*>> labelRowsOf(std::vector<textPara*> columns) {
  std::sort(columns.begin(), columns.end(), [](const textPara* x, const textPara* y) { return x->Llx < y->Llx; });
  std::vector<std::vector<textWord*>> rows(columns.front()->lines.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    for (const textPara* column : columns) {
      const std::vector<textWord*>& words = column->lines[k]->words;
      rows[k].insert(rows[k].end(), words.begin(), words.end());
    }
  }
  return rows;
}

// Rows join two paragraphs when they run through at least this share of
// the lines of each. Pinned by real pages against mutool: 0.5 lowers 61
// (microtype-DE.pdf p.161 1.000 to 0.864, 4-reledpar_inside-outside-columns.pdf
// p.5 0.981 to 0.865, b1encoding.pdf p.8 1.000 to 0.892 among them); 0.2
// lowers xunicode-symbols.pdf p.32 0.743 to 0.731 (two rows of a symbol
// table come apart from their names). 0.7 fails
// DrawnRows.ACellOfSeveralLinesReadsWholeInItsRow and
// ...DrawnWholeReadsWholeBesideItsRow.
constexpr double kRowShare = 0.3;

// Does the page, having drawn words[end - 1], go back up to draw words[end]
// beside a cell of several lines it has just drawn whole? The words of a
// block joined by rows drawn across are laid out again in stretches ended
// there: such a cell reads whole. `words` are in drawing order. The cell:
// the words drawn last, from the line level with words[end] down, all left
// of words[end], each right of the one before on its baseline or starting a
// lower line no further right than the line above starts, none leading
// into a line right of them (numbers drawn down their column before the
// lines they number read with those lines). The walk back
// from words[end - 1] goes through words drawn in reading order, after the
// last place the drawing went up or back left, and such a place starts it:
// linear in the words over all `end`.
bool leavesCellOfSeveralLines(std::span<textWord* const> words, std::size_t end) {
  const textWord& next = *words[end];
  if (!(next.depth < words[end - 1]->depth) || onOneBaseline(next, *words[end - 1])) return false;
  std::size_t lines = 1;
  double belowStart = -kInfinity;  // the line below's left end
  for (std::size_t k = end; k-- > 0;) {
    const textWord& w = *words[k];
    if (!(w.Urx <= next.Llx)) return false;
    // A word leading into a line beside the cell (a contents entry's
    // number) reads with that line: the words drawn down are no cell.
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
// of each of its cells, left to right. A table's rows the page draws on
// into a block beside it (a wide table parted at a column its cells do not
// fill in every row) are lines of a block as a paragraph's are.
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
      // The cells' words left to right, whatever order the search put
      // the columns in.
      std::stable_sort(line.begin(), line.end(), [](const textWord* a, const textWord* b) { return a->Llx < b->Llx; });
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// Is the paragraph a text table whose cells are paragraphs of lines?
bool isTextTable(const textPara& p) {
  return p.table != nullptr && p.table->composites.empty() && !p.table->cellsReadAsParagraphs;
}

// Where a table's row goes on: the word the page draws right after the
// row's last word, further along its baseline, the row drawn as one run up
// to it. Its rows are rows already; the row beside need not jump the same
// white. But a row is the page's only where, from the first of its words
// the page drew up to that last word, it drew none but the table's (a
// wrapped cell's next lines, a column drawn down before the next) and
// words on the row's baseline (a cell of a block beside; a mark drawn
// after the row is no matter): a row it went back up to after drawing the
// next line of a text outside the table is the first lines of two texts
// side by side that the table took in under its cells (glyph samples over
// a text and its translation), and goes on nowhere.
// `drawnInRow(from, to, row)`: are the words the page drew from rank
// `from` to rank `to` all the table's or on the baseline of `row`?
template <class DrawnInRow>
const textWord* tableRowContinuation(std::span<textWord* const> words, const DrawnInRow& drawnInRow) {
  const std::size_t n = words.size();
  if (n == 0) return nullptr;
  const textWord* last = words[n - 1];
  if (n >= 2 && words[n - 2]->drawnNext != last) return nullptr;
  if (last->drawnNext == nullptr) return nullptr;
  std::size_t from = last->drawRank;
  for (const textWord* w : words) from = std::min(from, w->drawRank);
  if (!drawnInRow(from, last->drawRank, *last)) return nullptr;
  return last->drawnNext;
}

// A wrapped cell's next line lies at most this many font sizes under the
// line above it: a glyph table's names in 4.2 points on lines 6 apart (1.43,
// TechnicalReportFiraSans.pdf pp.25-35). Pinned from below by
// TableRowShapes.GlyphNamesWrappedInTheirCellsReadWhole (4.42 points on lines
// 6 apart, 1.36); from above, the same test's rows 40 points apart (9 font
// sizes) stay rows only because the page goes on down after them, not back
// up: no test fails below 9, and no page names a value between.
constexpr double kCellLinePitch = 1.5;
// ... and at least this many: a brace or a bracket drawn under a formula's
// letter right after it (0.27 font sizes under it, unimath-concrete.pdf
// p.7, whose descriptions in the next column broke at "mathemat-" when
// this was 0, before a cell had to have the page go back up beside it) is
// no next line. Pinned from above by the same glyph table test (1.36).
constexpr double kCellLineMin = 0.8;

// Does w start the next line of a wrapped cell whose line above ends in
// `above`, the word the page drew right before it? It lies on the next
// line down, kCellLineMin to kCellLinePitch font sizes under it, in the size
// of `above` (a glyph drawn under a formula beside the cell is none), and
// starts under that line, from `lineStart` (where the page began drawing it
// along its baseline) or its phrase to the end of `above`. A table's next
// row drawn right after a row's last cell starts under the row's first
// cells, not under the last one.
// `least` is the nearest the next line may stand, in font sizes.
bool linesUnder(const textWord& w, const textWord& above, double lineStart, double least) {
  const double fs = largerOf(w.fontsize, above.fontsize);
  const double down = w.depth - above.depth;
  if (!(least * fs <= down && down <= kCellLinePitch * fs) ||
      fontSizeMismatch(w.fontsize, above.fontsize) > kSameFontSize) {
    return false;
  }
  const double start = std::isnan(above.phraseLlx) ? lineStart : std::min(lineStart, above.phraseLlx);
  return w.Llx < above.Urx && start < w.Urx;
}
bool wrapsUnder(const textWord& w, const textWord& above, double lineStart) {
  return linesUnder(w, above, lineStart, kCellLineMin);
}

// Does w start the next line of a cell set level with its row's middle
// (`levelCellEndRank`)? As `wrapsUnder`, but the lines
// may stand as close as two baselines can: a glyph report sets a name's
// two lines 0.77 font sizes apart beside its code and glyphs
// (qag-info.pdf and qpl-info.pdf pp.18-19).
bool levelCellLineUnder(const textWord& w, const textWord& above, double lineStart) {
  return !onOneBaseline(w, above) && linesUnder(w, above, lineStart, 0);
}

// The first word of the run along its baseline the page drew ending in the
// word of rank r: the words drawn right before, each left of the next.
// `at(rank)` is the word of that rank, nullptr for none.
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

// A cell set level with its row's middle: the words the page draws right
// after the row's last word x (of rank r), right of it, in two lines or
// more, each line's first word drawn right after the line above and
// standing under it (`levelCellLineUnder`), the first line over x's
// baseline and the last on it or under it (a glyph's name wrapped beside
// its code and glyphs, centred on them). x's row is one line: the page did
// not draw it as the next line of a block over it (a note's last line
// beside the paragraph drawn after it is none). The rank of the cell's
// last word, kNone for none. Walks the cell's words and x's line.
template <class At>
std::size_t levelCellEndRank(const At& at, std::size_t r) {
  const textWord* x = at(r);
  const textWord* first = at(r + 1);
  if (x == nullptr || first == nullptr || !(x->Urx <= first->Llx && first->depth < x->depth) ||
      onOneBaseline(*first, *x)) {
    return kNone;
  }
  // A cell's lines start flush with its first (a fraction's numerator and
  // denominator beside an equals sign stand centred on each other).
  const double fs = largerOf(x->fontsize, first->fontsize);
  std::size_t end = r + 1, lines = 1;
  double lineStart = first->Llx;
  for (const textWord* w = at(end + 1); w != nullptr && x->Urx <= w->Llx; w = at(end + 1)) {
    const textWord& above = *at(end);
    if (onOneBaseline(above, *w) && above.Urx <= w->Llx) {
      ++end;
    } else if (levelCellLineUnder(*w, above, lineStart) && std::fabs(w->Llx - first->Llx) <= kFlushTolerance * fs) {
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

// Does w stand lower than `than`, off its baseline?
bool standsLower(const textWord& w, const textWord& than) {
  return w.depth > than.depth && !onOneBaseline(w, than);
}

// What the page's drawing allows of wrapped cells: does it, right after
// drawing a word, go back up to the baseline of a word it drew before,
// right of it, all the words drawn between standing lower, the first of
// them on the next line under it? That is how it leaves a cell of several
// lines to draw its row on beside it. Does it go up right of a word to a
// line whose next line it draws right after, under it? That is how it
// starts a cell set level with its row's middle (`levelCellEndRank`).
// Where it never does either (prose drawn as read), there is no such cell
// to find. `byRank`: the words by their ranks from the lowest, nullptr for
// a rank none of them has; `ups`: the places in `byRank` to try, in order,
// among them every one whose word the word before stands lower than;
// `count`: how many words. Linear in the words (each walk back passes
// lower words, at most the page's words in all); where the walks run long,
// the answer is yes to both and the full searches decide.
struct cellShapesDrawn {
  bool backUp = false;
  bool levelWithRow = false;
};
cellShapesDrawn cellShapesDrawnOn(std::span<textWord* const> byRank, std::span<const std::size_t> ups,
                                  std::size_t count) {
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
    // The word left there ends a cell's first line only where the word
    // drawn next starts its next line (wherever its own line began).
    const textWord* left = byRank[k];
    const textWord* next = byRank[k + 1];
    if (left != nullptr && onOneBaseline(*left, *up) && left->Urx <= up->Llx && wrapsUnder(*next, *left, -kInfinity)) {
      drawn.backUp = true;
    }
  }
  return drawn;
}

// A cell's lines: where the page draws a cell whole and its text wraps,
// then goes back up to draw the next cell of its row beside it, the words
// of its next lines (each drawn right after the word before it: a next
// line's first word under the line above, `wrapsUnder`, its other words
// further along its baseline), by the word its first line ends in, the one
// the page drew before them. Its next lines read right after that word;
// the page draws its row on after them, from that word. Built from the
// words of the blocks it reads, n log n in them; the words are kept in
// the order the page drew them, each word's facts at its place there.
// `drawing`, the page's record, tells where the page goes back up before
// any index is made; nullptr for none.
class wrappedCells {
 public:
  wrappedCells(std::span<textWord* const> words, const pageDrawing* drawing) {
    // The range of the ranks, and the ranks of the words the page drew
    // right after one standing lower; every rank may be one where the
    // record does not hold a word at its rank (or there is none).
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
      // Where the page never goes back up to one of them from the word
      // drawn right before, the quick test would find nothing.
      if (!unknown && ups.empty()) return;
      // Ranks close together, as a page's are: each word set at its rank,
      // which also orders them for the search.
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
      shapes = cellShapesDrawnOn(byRank, ups, words.size());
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
      std::sort(ranked_.begin(), ranked_.end(),
                [](const textWord* a, const textWord* b) { return a->drawRank < b->drawRank; });
      ranked_.erase(std::unique(ranked_.begin(), ranked_.end(),
                                [](const textWord* a, const textWord* b) { return a->drawRank == b->drawRank; }),
                    ranked_.end());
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
  // Is w a word of a cell's next lines, or of a cell set level with its
  // row's middle?
  bool continues(const textWord* w) const {
    if (empty()) return false;
    const std::size_t i = placeOf(w);
    return i != kNone && cellOf_[i] != kNone;
  }
  // The words of the next lines of the cell whose first line ends in w, or
  // of the cell set level with the middle of the row that w ends, as
  // drawn; none for none.
  const std::vector<textWord*>* nextLinesAfter(const textWord* w) const {
    if (empty()) return nullptr;
    auto it = next_.find(w);
    return it == next_.end() ? nullptr : &it->second;
  }
  // The first word of the cell set level with the middle of the row that
  // w ends, drawn right after w; nullptr for none.
  const textWord* levelCellAfter(const textWord& w) const {
    if (!levelWithRow_.contains(&w)) return nullptr;
    return next_.at(&w).front();
  }
  // The word the page draws w right on from past a wrapped cell: the end
  // of the cell's first line, on w's baseline left of it, whose next lines
  // it drew right before w; nullptr for none.
  const textWord* drawnOnFrom(const textWord& w) const {
    if (empty() || w.drawRank == kNone || w.drawRank == 0) return nullptr;
    const std::size_t before = placeOfRank(w.drawRank - 1);
    if (before == kNone || cellOf_[before] == kNone) return nullptr;
    const textWord* end = ranked_[cellOf_[before]];
    return onOneBaseline(*end, w) && end->Urx <= w.Llx ? end : nullptr;
  }
  // The word the page draws on to from w past the next lines of w's cell:
  // the one drawn right after them, on w's baseline right of it; nullptr
  // for none.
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
    // A cell the page leaves for the next row, or for lines under it, may be
    // a block's lines drawn one after the other: only one it goes back up
    // beside, on its first line, is a cell of a row.
    for (auto it = next_.begin(); it != next_.end();) {
      const textWord* after = wordAt(it->second.back()->drawRank + 1);
      if (after != nullptr && onOneBaseline(*it->first, *after) && it->first->Urx <= after->Llx) {
        ++it;
        continue;
      }
      // A cell's next lines stand one after the other in `ranked_`.
      std::size_t hint = 0;
      for (const textWord* w : it->second) {
        const std::size_t i = placeOf(w, hint);
        cellOf_[i] = kNone;
        hint = i + 1;
      }
      it = next_.erase(it);
    }
  }
  // Cells set level with their rows' middles (`levelCellEndRank`), each
  // read after its row's last word: linear in the words, a cell's words
  // starting no other cell.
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

 private:
  // The place in `ranked_` of the word of that rank; kNone for none.
  std::size_t placeOfRank(std::size_t rank) const {
    auto it = std::lower_bound(ranked_.begin(), ranked_.end(), rank,
                               [](const textWord* w, std::size_t r) { return w->drawRank < r; });
    return it == ranked_.end() || (*it)->drawRank != rank ? kNone : static_cast<std::size_t>(it - ranked_.begin());
  }
  // The place of w in `ranked_`, looked for first at `hint`; kNone for a
  // word not there.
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
  // At a next line's word's place: the place of its cell's first line's
  // end; kNone for other words.
  std::vector<std::size_t> cellOf_;
  std::unordered_map<const textWord*, std::vector<textWord*>> next_;
  std::unordered_set<const textWord*> levelWithRow_;  // rows' last words with a cell set level with them
};

// A block whose first line the page draws right on from a word of a block
// that holds a text table joined by rows drawn across, along its baseline,
// is one of its cells: cells close together in one row (a wide glyph, a
// command and its description) grow into a paragraph of their own, whose
// line the drawing goes on with and no row beside holds. Taken in the
// order the page drew them, so a cell drawn on from one just joined joins
// too. A wrapped cell drawn whole in between (its next lines) does not part
// the row: the page draws on from the end of the cell's first line. n log n
// in the blocks and their words.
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
  // The word the page drew a block's first word right on from: the one
  // right before it along its baseline, or the end of a wrapped cell's
  // first line there whose next lines it drew in between.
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
    const std::size_t root = groups.sets.root(i);
    groups.drawn[root] = true;
    groups.table[root] = true;
  }
}

// Rows drawn across: the line ends of the page's blocks where rows go on
// into another block, through enough of the lines of each. A block of
// labels is one block here, its rows its lines.
void readRowsDrawnAcross(const paraList& paras, const columnGutters* gutters, const pageDrawing* drawing,
                         blockGroups& groups) {
  // The members of each block of labels (none where no labels joined).
  const std::vector<std::vector<textPara*>> members =
      anyJoined(groups.sets) ? membersOf(paras, groups.sets) : std::vector<std::vector<textPara*>>();
  auto labels = [&](std::size_t i) { return !members.empty() && members[i].size() > 1; };
  // The blocks as they stand before rows drawn across join them, by their
  // roots, and their lines.
  std::vector<std::size_t> blocks;
  std::vector<std::vector<std::span<textWord* const>>>& lines = groups.lines;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (groups.sets.root(i) != i) continue;
    blocks.push_back(i);
    if (labels(i) || isTextTable(*paras[i])) {
      groups.built[i] = labels(i) ? labelRowsOf(members[i]) : tableLinesOf(*paras[i]->table);
      lines[i].assign(groups.built[i].begin(), groups.built[i].end());
    } else {
      lines[i].reserve(paras[i]->lines.size());
      for (const textLine* l : paras[i]->lines) lines[i].emplace_back(l->words);
    }
  }
  // The line ends where rows go on, and the words they go on with; where
  // each end lies: block and line.
  // A row the page draws on past a wrapped cell (its next lines drawn in
  // between) to the cell touching it, no further than a line's word gap
  // (a glyph table's names side by side), links only where one of the
  // blocks is a table. Across a wider gap the row jump decides, as for any
  // line (emoji-doc.pdf pp.72-92, a name wrapped beside its description,
  // read worse joined).
  // A text table's rows, or a block's line drawn on past its end.
  auto tableRows = [&](std::size_t i) { return !labels(i) && isTextTable(*paras[i]); };
  // Over the page's words as drawn: the text table block each is a word
  // of, and where the run of words of one table drawn one after the other
  // from it ends (one pass). A row's walk jumps each run of the table's
  // words and stops at the first word off its baseline: its steps are the
  // words on the row's baseline outside the table, and as many runs.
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
  auto continuation = [&](std::size_t i, std::span<textWord* const> words) {
    if (!tableRows(i)) return static_cast<const textWord*>(rowContinuation(words));
    return tableRowContinuation(words, [&](std::size_t from, std::size_t to, const textWord& row) {
      // Unranked words tell nothing against the row.
      if (to >= tableAt.size() || from > to) return true;
      for (std::size_t r = from; r <= to;) {
        if (tableAt[r] == i) {
          r = tableRunEnd[r];
        } else if (onOneBaseline(*drawing->words[r], row)) {
          ++r;
        } else {
          return false;
        }
      }
      return true;
    });
  };
  // Past a wrapped cell rows join only a table: with no text table and no
  // line drawn on past its end (most pages), no rows join, and the cells
  // need not be found.
  const bool anyDrawnOn = std::any_of(blocks.begin(), blocks.end(), [&](std::size_t i) {
    return tableRows(i) || std::any_of(lines[i].begin(), lines[i].end(), [&](std::span<textWord* const> words) {
             return continuation(i, words) != nullptr;
           });
  });
  if (!anyDrawnOn) return;
  std::vector<textWord*> blockWords;
  for (std::size_t i : blocks) {
    for (std::span<textWord* const> line : lines[i]) blockWords.insert(blockWords.end(), line.begin(), line.end());
  }
  const wrappedCells cells(blockWords, drawing);
  auto touchingPastCell = [&](const textWord& end) -> const textWord* {
    const textWord* next = cells.drawnOnTo(end);
    if (next == nullptr || !(next->Llx - end.Urx <= kMaxLineGap * largerOf(end.fontsize, next->fontsize))) return nullptr;
    return next;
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
  if (links.empty()) return;
  for (std::size_t i : blocks) {
    for (std::size_t k = 0; k < lines[i].size(); ++k) {
      for (const textWord* w : lines[i][k]) {
        auto it = at.find(w);
        if (it != at.end()) it->second = place{i, k};
      }
    }
  }
  // The first and last line of each block that a row runs through.
  std::vector<std::pair<std::size_t, std::size_t>> rowLines(paras.size(), {kNone, 0});
  for (const auto& [from, to, pastCell, intoLevelCell] : links) {
    for (const place& e : {at.at(from), at.at(to)}) {
      if (e.block == kNone) continue;
      auto& [first, last] = rowLines[e.block];
      first = first == kNone ? e.line : std::min(first, e.line);
      last = std::max(last, e.line);
    }
  }
  // The rows of each block: its lines but a wrapped cell's next lines.
  std::vector<std::size_t> rows(paras.size(), 0);
  for (std::size_t i : blocks) {
    rows[i] = static_cast<std::size_t>(
        std::count_if(lines[i].begin(), lines[i].end(), [&](std::span<textWord* const> line) {
          return !std::all_of(line.begin(), line.end(), [&](const textWord* w) { return cells.continues(w); });
        }));
  }
  // Do the rows reach through enough of block i's rows (and not into a
  // line or two of its running text, such as a note in the margin beside
  // it)?
  auto runThrough = [&](std::size_t i) {
    return kRowShare * static_cast<double>(rows[i]) <=
           static_cast<double>(rowLines[i].second - rowLines[i].first + 1);
  };
  auto box = [&](std::size_t i) { return labels(i) ? boxOf(members[i]) : paras[i]->bbox(); };
  for (const auto& [from, to, pastCell, intoLevelCell] : links) {
    const std::size_t p = at.at(from).block, q = at.at(to).block;
    if (p == kNone || q == kNone || p == q || !runThrough(p) || !runThrough(q)) continue;
    // Blocks on the two sides of a column gutter stay apart, whatever rows
    // of theirs the page draws across it below its end.
    if (gutters != nullptr && separatedByGutter(*gutters, box(p), box(q))) continue;
    // A cell set level with its row's middle is a table's: the blocks
    // read one line a baseline, the cell's lines after its row.
    const bool table = groups.table[groups.sets.root(p)] || groups.table[groups.sets.root(q)] ||
                       tableRows(p) || tableRows(q) || intoLevelCell;
    if (pastCell && !table) continue;
    if (!groups.sets.join(p, q)) continue;
    groups.drawn[groups.sets.root(p)] = true;
    groups.table[groups.sets.root(p)] = table;
  }
  joinBlocksDrawnOnFromTables(paras, gutters, blocks, cells, groups);
}

// The rebuild of a block of labels: one line a row, the columns' words
// side by side.
textPara* rowLinesOf(layoutArena& arena, const std::vector<textPara*>& columns) {
  textPara* block = arena.newPara();
  static_cast<PdfRectangle&>(*block) = boxOf(columns);
  for (std::vector<textWord*>& row : labelRowsOf(columns)) {
    textLine* line = arena.newLine(*row.front());
    for (textWord* w : row) line->appendWord(w);
    line->markWordBoundaries();
    block->lines.push_back(line);
  }
  return block;
}

// The rebuild of a block joined by rows drawn across: its words laid out
// again as the page's paragraphs were, so that each row reads as one line.
// A cell of several lines drawn whole before the cell beside it reads
// whole: the block is laid out in stretches the page draws going down,
// each ended where the drawing goes back up beside it.
void relaidOf(layoutArena& arena, std::vector<textWord*> words, const wordBag& page, paraList& out) {
  for (textWord* w : words) w->spaceBefore = false;
  std::stable_sort(words.begin(), words.end(),
                   [](const textWord* a, const textWord* b) { return a->drawOrder < b->drawOrder; });
  std::size_t start = 0;
  for (std::size_t k = 1; k <= words.size(); ++k) {
    if (k < words.size() && !leavesCellOfSeveralLines(std::span<textWord* const>(words).subspan(start), k - start)) continue;
    std::vector<textWord*> stretch(words.begin() + static_cast<std::ptrdiff_t>(start),
                                   words.begin() + static_cast<std::ptrdiff_t>(k));
    start = k;
    wordBag bag = buildWordBag(stretch, page.pageTop, page.verticalRulings, page.horizontalRulings);
    bag.gutters = page.gutters;
    bag.drawing = page.drawing;
    if (textPara* para = arrangeText(arena, bag)) out.push_back(para);
  }
}

// Writes a row's run of words into the block: a wrapped cell's next lines
// each a line of its own right after the line above ends (so that a word
// broken at a hyphen joins), the row going on in a line after them.
void writeRowRun(layoutArena& arena, textPara& block, std::span<textWord* const> run, const wrappedCells& cells) {
  textLine* line = nullptr;
  auto close = [&] {
    if (line == nullptr) return;
    line->markWordBoundaries();
    block.lines.push_back(line);
    line = nullptr;
  };
  auto append = [&](textWord* w, bool starts) {
    if (line != nullptr && starts) close();
    if (line == nullptr) line = arena.newLine(*w);
    line->appendWord(w);
  };
  for (textWord* w : run) {
    // A line's first word takes no space; the run's first (a baseline's
    // words) keeps what it had where no cell wraps.
    if (line == nullptr && (w != run.front() || !cells.empty())) w->spaceBefore = false;
    append(w, false);
    const std::vector<textWord*>* next = cells.nextLinesAfter(w);
    if (next == nullptr) continue;
    close();
    for (std::size_t k = 0; k < next->size(); ++k) {
      textWord* n = (*next)[k];
      const bool starts = k > 0 && !onOneBaseline(*(*next)[k - 1], *n);
      if (k == 0 || starts) n->spaceBefore = false;
      append(n, starts);
    }
    close();
  }
  close();
}

// The rebuild of a block that holds a text table joined by rows drawn
// across: the lines of its blocks on one baseline make one line (the
// table's cells and the blocks beside it may differ in size, so laying the
// words out again would part them). Where no two of the baseline's words
// overlap, its words left to right (the lines of a block of labels
// interleave with those of the blocks beside it), a space before each
// line's first word. Where some overlap (a mark drawn over a glyph, a word
// drawn twice), the lines by their starts, each joining the one before
// where it starts past that one's end and starting a line of its own
// where not. A wrapped cell's lines read together in its row
// (`wrappedCells`). n log n in the words.
textPara* baselineRowsOf(layoutArena& arena, std::vector<std::vector<textWord*>> lines, const PdfRectangle& box,
                         const pageDrawing* drawing) {
  std::erase_if(lines, [](const std::vector<textWord*>& l) { return l.empty(); });
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.front()->depth < b.front()->depth; });
  // The baselines: their lines by their starts, their words left to right.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::vector<std::vector<textWord*>> rows;
  std::vector<textWord*> all;
  for (std::size_t from = 0; from < lines.size();) {
    std::size_t to = from + 1;
    while (to < lines.size() && onOneBaseline(*lines[from].front(), *lines[to].front())) ++to;
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = lines.begin() + static_cast<std::ptrdiff_t>(to);
    std::stable_sort(first, last, [](const auto& a, const auto& b) { return a.front()->Llx < b.front()->Llx; });
    for (auto it = first + 1; it < last; ++it) it->front()->spaceBefore = true;
    std::vector<textWord*>& words = rows.emplace_back();
    for (auto it = first; it < last; ++it) words.insert(words.end(), it->begin(), it->end());
    std::stable_sort(words.begin(), words.end(), [](const textWord* a, const textWord* b) { return a->Llx < b->Llx; });
    all.insert(all.end(), words.begin(), words.end());
    spans.emplace_back(from, to);
    from = to;
  }
  const wrappedCells cells(all, drawing);
  textPara* block = arena.newPara();
  static_cast<PdfRectangle&>(*block) = box;
  std::vector<std::vector<textWord*>> runs;  // the runs of one baseline's
  for (std::size_t b = 0; b < rows.size(); ++b) {
    std::vector<textWord*>& words = rows[b];
    if (!cells.empty()) std::erase_if(words, [&](const textWord* w) { return cells.continues(w); });
    if (words.empty()) continue;
    bool overlap = false;
    for (std::size_t k = 1; k < words.size() && !overlap; ++k) overlap = words[k]->Llx < words[k - 1]->Urx;
    runs.clear();
    if (!overlap) {
      runs.push_back(std::move(words));
    } else {
      double end = -kInfinity;
      for (std::size_t i = spans[b].first; i < spans[b].second; ++i) {
        std::vector<textWord*> line = lines[i];
        if (!cells.empty()) std::erase_if(line, [&](const textWord* w) { return cells.continues(w); });
        if (line.empty()) continue;
        if (runs.empty() || !(end <= line.front()->Llx)) {
          line.front()->spaceBefore = false;
          runs.emplace_back();
        }
        runs.back().insert(runs.back().end(), line.begin(), line.end());
        end = runs.back().back()->Urx;
      }
    }
    for (const std::vector<textWord*>& run : runs) writeRowRun(arena, *block, run, cells);
  }
  return block;
}

// The parts of a block joined by rows drawn across that read in place:
// its lines cut between two of its rows where a paragraph it does not hold
// stands between them within its width (a contents page's chapter rows,
// drawn as number, title and page, with the section entries between them).
// One part, the lines as they are, where none stands between. Each
// paragraph of the page is weighed once for each such block of two rows or
// more, a step each, while `steps` stay within `budget`; past it the block
// stays whole.
std::vector<std::vector<std::vector<textWord*>>> partsInPlace(const paraList& paras, unionFind& sets,
                                                              std::size_t root,
                                                              std::vector<std::vector<textWord*>> lines,
                                                              std::uint64_t& steps, std::uint64_t budget) {
  std::vector<std::vector<std::vector<textWord*>>> parts;
  std::erase_if(lines, [](const std::vector<textWord*>& l) { return l.empty(); });
  auto middle = [](const std::vector<textWord*>& l) { return 0.5 * (l.front()->Lly + l.front()->Ury); };
  // The middles of the rows, top down, and the block's width.
  std::vector<double> rows;
  double left = kInfinity, right = -kInfinity;
  for (const std::vector<textWord*>& l : lines) {
    rows.push_back(middle(l));
    for (const textWord* w : l) {
      left = std::min(left, w->Llx);
      right = std::max(right, w->Urx);
    }
  }
  std::sort(rows.begin(), rows.end(), std::greater<>());
  if (rows.size() < 2 || steps + paras.size() > budget) {
    if (rows.size() >= 2) layoutNote("readRowBlocks: in-place budget reached, block left whole");
    parts.push_back(std::move(lines));
    return parts;
  }
  steps += paras.size();
  // cut[k]: a paragraph stands between rows k and k + 1.
  std::vector<bool> cut(rows.size(), false);
  bool any = false;
  for (std::size_t q = 0; q < paras.size(); ++q) {
    const textPara& p = *paras[q];
    if (sets.root(q) == root || !(p.Llx < right && left < p.Urx)) continue;
    // The first row whose middle lies below the paragraph's top.
    auto below = std::upper_bound(rows.begin(), rows.end(), p.Ury, std::greater<>());
    if (below == rows.begin() || below == rows.end() || !(*below < p.Lly)) continue;
    const std::size_t k = static_cast<std::size_t>(below - rows.begin()) - 1;
    if (rows[k] == rows[k + 1]) continue;
    cut[k] = true;
    any = true;
  }
  if (!any) {
    parts.push_back(std::move(lines));
    return parts;
  }
  // The depth under which each part starts: midway between the rows cut.
  std::vector<double> bounds;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    if (cut[k]) bounds.push_back(0.5 * (rows[k] + rows[k + 1]));
  }
  parts.resize(bounds.size() + 1);
  for (std::vector<textWord*>& l : lines) {
    const double m = middle(l);
    const std::size_t part = static_cast<std::size_t>(
        std::count_if(bounds.begin(), bounds.end(), [&](double b) { return m < b; }));
    parts[part].push_back(std::move(l));
  }
  std::erase_if(parts, [](const auto& part) { return part.empty(); });
  return parts;
}

// The box of the words of some lines.
PdfRectangle boxOfLines(const std::vector<std::vector<textWord*>>& lines) {
  PdfRectangle box{kInfinity, kInfinity, -kInfinity, -kInfinity};
  for (const std::vector<textWord*>& l : lines) {
    for (const textWord* w : l) {
      box.Llx = std::min(box.Llx, w->Llx);
      box.Lly = std::min(box.Lly, w->Lly);
      box.Urx = std::max(box.Urx, w->Urx);
      box.Ury = std::max(box.Ury, w->Ury);
    }
  }
  return box;
}

// Each block in the place of its first paragraph.
std::uint64_t rebuildBlocks(layoutArena& arena, paraList& paras, blockGroups& groups, const wordBag* page) {
  std::uint64_t steps = 0;
  const std::uint64_t budget = common::limits::kMaxInPlaceStepsPerPara * paras.size();
  // Nothing joined: every paragraph its own block, as it is.
  if (!anyJoined(groups.sets)) return steps;
  std::vector<std::vector<textPara*>> members = membersOf(paras, groups.sets);
  paraList out;
  out.reserve(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    std::vector<textPara*>& group = members[i];
    if (group.empty()) continue;
    if (group.size() == 1) {
      out.push_back(group.front());
    } else if (groups.drawn[i]) {
      // The words of the blocks joined, block after block, a block of
      // labels row by row.
      std::vector<std::vector<textWord*>> lines;
      for (std::size_t j = i; j < paras.size(); ++j) {
        if (groups.sets.root(j) != i) continue;
        for (std::span<textWord* const> line : groups.lines[j]) lines.emplace_back(line.begin(), line.end());
      }
      std::vector<std::vector<std::vector<textWord*>>> parts = partsInPlace(paras, groups.sets, i, std::move(lines), steps, budget);
      for (std::vector<std::vector<textWord*>>& part : parts) {
        if (groups.table[i]) {
          const PdfRectangle box = parts.size() == 1 ? boxOf(group) : boxOfLines(part);
          out.push_back(baselineRowsOf(arena, std::move(part), box, page->drawing));
        } else {
          std::vector<textWord*> words;
          for (const std::vector<textWord*>& l : part) words.insert(words.end(), l.begin(), l.end());
          relaidOf(arena, std::move(words), *page, out);
        }
      }
    } else {
      out.push_back(rowLinesOf(arena, group));
    }
  }
  paras = std::move(out);
  return steps;
}

}  // namespace

rowBlockSteps readRowBlocks(layoutArena& arena, paraList& paras, const rowBlockPage& page) {
  rowBlockSteps steps;
  if (page.evidence.touchingCells) readTouchingCells(arena, paras, steps.touchingCells);
  blockGroups groups(paras.size());
  if (page.evidence.labels) readLabelColumns(paras, page.gutters, groups.sets, steps.labels);
  if (page.evidence.drawnRows && page.bag != nullptr) readRowsDrawnAcross(paras, page.gutters, page.bag->drawing, groups);
  steps.inPlace = rebuildBlocks(arena, paras, groups, page.bag);
  if (page.evidence.drawnTableRows) {
    for (textPara* p : paras) {
      if (p->table != nullptr) readTableRowsDrawnAcross(arena, *p->table);
    }
  }
  return steps;
}

}  // namespace paglex::extractor
