// The gutter search where the page's drawing decides (gutterSearch::byDrawing).
#include "paglex/extractor/layout/gutter_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/limits.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor::columnSearch {

namespace {

// A gutter drawn as columns runs at most this many rows past a flush line
// (beside a figure or an indented block); below, it starts again at the next
// flush line, keeping the walks linear in the rows. Pinned against mutool:
// 40 lowers mtpaper.pdf p.4 0.963 to 0.914 and selnolig-english-test.pdf p.4
// 1.000 to 0.978; 20 fails ColumnGutters.AListOfLongItemsBesideProseKeepsItsGutter
// and lowers 7 pages against 40 (STIXTwoMath-Regular.pdf p.42 0.862 to
// 0.646). 120 changes no page more than 60 does.
constexpr std::size_t kMaxRowsPastFlush = 60;

// A row of more words than this (leader dots included) left of a block's
// white holds no label; the walk stays short. Pinned: 16 fails dot_leaders_columns of
// DrawnRows.TablesDrawnColumnByColumnReadRowByRow (34 words).
constexpr std::size_t kMaxLabelPhraseWords = 64;

// For jumpsAcrossWhite, the narrow jumps over white of the last rows with
// some: where each left its line and landed, and the word space before.
class bandJumps {
 public:
  std::size_t rowsLandingAlike = 0;

  // A jump on `row` after a word space `space`. Out of line: few pairs get here.
  [[gnu::noinline]] void add(const textWord& left, const textWord& right, std::size_t row, double space) {
    if (!(startsWithLetter(right.text) || isListNumber(right))) return;
    if (rows_[current_].row != row) {
      current_ = (current_ + 1) % rows_.size();
      rows_[current_].row = row;
      rows_[current_].n = 0;
      rows_[current_].matched = false;
    }
    rowOf& here = rows_[current_];
    const double fs = std::max(left.fontsize, right.fontsize);
    const jump j{left.Urx, right.Llx, space};
    // A row lands as one of the two rows above (the row right above may end
    // after the same word space). Pinned: the row right above only loses the
    // second page of AJumpOverTheBandAfterWiderSpacesStillLandsAlike.
    for (std::size_t k = 0; k < rows_.size() && !here.matched; ++k) {
      const rowOf& above = rows_[k];
      if (above.row < row && above.row + 2 >= row && above.holdsAlike(j, kFlushTolerance * fs, kSameSpacing * fs)) {
        here.matched = true;
        ++rowsLandingAlike;
      }
    }
    if (here.n < kKept) here.jumps[here.n++] = j;
  }

 private:
  // Jumps kept a row: enough for a line's wider spaces (after commas, stops)
  // before its jump to the next column, and a bound on comparisons. Pinned:
  // 7 loses a row's jump on the first page of
  // AJumpOverTheBandAfterWiderSpacesStillLandsAlike, and no gutter is looked for.
  static constexpr std::size_t kKept = 32;
  struct jump {
    double end, start, spaceBefore;
  };
  struct rowOf {
    std::size_t row = kNone;
    std::size_t n = 0;
    std::array<jump, kKept> jumps;
    bool matched = false;

    // Does a jump of this row leave and land within tol of j, after another space?
    bool holdsAlike(const jump& j, double tol, double sameSpace) const {
      return std::any_of(jumps.begin(), jumps.begin() + static_cast<std::ptrdiff_t>(n), [&](const jump& k) {
        return std::abs(k.start - j.start) <= tol && std::abs(k.end - j.end) <= tol &&
               std::abs(k.spaceBefore - j.spaceBefore) > sameSpace;
      });
    }
  };
  std::array<rowOf, 3> rows_;  // this row's, and those of the two rows before
  std::size_t current_ = 0;
};

}  // namespace

columnGutters gutterSearch::byDrawing() {
  const std::vector<edgeCluster> clusters = findClusters(kDrawingRules);
  std::vector<gutterRun> runs;
  for (const edgeCluster& c : clusters) drawnRuns(c, runs);
  if (runs.empty()) return {};
  measureSides(runs, kDrawingRules, true);
  auto labels = [&](const gutterRun& r) { return besideListNumbers(r) || labelsBesideValues(r); };
  // Neither one side after the other nor row after row (a slide made with
  // dvipdfmx draws its right box before its left one): the geometry decides.
  auto columns = [&](gutterRun& r) {
    return (drawnAsColumns(r) || (!drawnAsRows(r) && judgeGeometry(r).runningText)) && !labels(r);
  };
  std::vector<bool> verdicts;
  for (gutterRun& r : runs) verdicts.push_back(columns(r));
  // A gutter whose drawing starts blocks one under another (code beside a
  // table, example after example) is one a block. A block too short to judge
  // (a paragraph beside its translation, code beside what it prints) stays a
  // gutter where drawn as one block; one judged otherwise on its own lines
  // stays so (a block drawn row by row, a list beside a paragraph).
  if (cutAtBlockStarts(runs, verdicts)) {
    // A block of a few lines whose drawing never goes back up and changes
    // side at most once (one side only, or one row) shows no order of its
    // own: it keeps the verdict of the gutter it was cut from (a block drawn
    // row by row, or going back up, is judged as above). Pinned: one
    // line lowers de-bibleref-german.pdf p.15 0.984 to 0.946 against mutool
    // (a result's last line, alone under its block, parts the next example's
    // code from its block); five fails
    // ColumnGutters.AttributesReadBeforeTheirValuesInBlocksCutFromAGutter
    // (and tree-manual.pdf p.8, values of four lines beside no attribute).
    constexpr std::size_t kMinLinesOfBlockPart = 2;
    auto drawnTooLittleToTell = [](const gutterRun& r) {
      return r.sideChanges <= 1 && r.upwardChanges == 0 &&
             r.leftSide.lines + r.rightSide.lines >= kMinLinesOfBlockPart;
    };
    measureSides(runs, kDrawingRules, true);
    verdicts.clear();
    for (gutterRun& r : runs) {
      verdicts.push_back((r.flushLines >= kMinDrawnGutterLines && columns(r)) ||
                         (r.blockOfGutter && tooShortToJudge(r) &&
                          (drawnAsOneBlock(r) || drawnTooLittleToTell(r)) && !labels(r)));
    }
  }
  std::vector<gutterRun*> kept;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    debugRun("drawing", runs[k], verdicts[k] ? "gutter" : "none");
    if (verdicts[k]) kept.push_back(&runs[k]);
  }
  // A grid of thousands of tiny columns keeps the runs with most lines beside.
  if (kept.size() > common::limits::kMaxColumnGutters) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const gutterRun* a, const gutterRun* b) { return a->sideLines() > b->sideLines(); });
    kept.resize(common::limits::kMaxColumnGutters);
    debug("more gutters than kept");
  }
  return mergeOverlapping(kept);
}

bool gutterSearch::cutAtBlockStarts(std::vector<gutterRun>& runs, const std::vector<bool>& gutters) const {
  bool any = false;
  for (std::size_t k = 0; k < runs.size(); ++k) any = any || (gutters[k] && !runs[k].blockStarts.empty());
  if (!any) return false;
  std::vector<gutterRun> cut;
  cut.reserve(runs.size());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const gutterRun& r = runs[k];
    const edgeCluster c{r.x, r.fontsize};
    const std::size_t starts = gutters[k] ? r.blockStarts.size() : 0;
    if (starts == 0) {
      cut.push_back(gutterRun{r.x, r.fontsize, r.firstRow, r.lastRow, r.whiteAround});
      continue;
    }
    std::size_t from = r.firstRow;
    for (std::size_t b = 0; b <= starts; ++b) {
      const std::size_t to = b < starts ? r.blockStarts[b] - 1 : r.lastRow;
      std::size_t first = to + 1, last = from, flush = 0, overshot = 0;
      for (std::size_t k = from; k <= to; ++k) {
        const rowAlong row = along(c, kDrawingRules, k);
        if (!row.flush) continue;
        first = std::min(first, k);
        last = k;
        ++flush;
      }
      // The block's top row may hold its right side's first line indented:
      // the part starts there where it fits (a heading over the block,
      // nothing right of the edge, stays out). Pinned: not taking it fails
      // japanese_pairs of ColumnGutters.ShortBlocksSideBySideReadPairByPair;
      // taking every row that fits up to the top lowers MnSymbol.pdf p.15
      // 0.978 to 0.919 against mutool.
      const pageRow& top = page_.rows[from];
      if (flush > 0 && first == from + 1 && page_.firstAtOrRightOf(top, c.x) < top.end &&
          along(c, kDrawingRules, from).fits) {
        first = from;
      }
      for (std::size_t k = first; k <= last && flush > 0; ++k) {
        if (!along(c, kDrawingRules, k).white) ++overshot;
      }
      // Above the next block, the part runs on down the rows that fit (the
      // left side may go on past the right side's end), but for a row level
      // with the next block's first (its superscripts: stix2.pdf p.22, the
      // part run on to a wide accent's asterisk stood beside the next
      // block's left side, read before this one's right side).
      for (; b < starts && flush > 0 && last < to; ++last) {
        if (page_.rows[last + 1].bottom < page_.rows[to + 1].top) break;
        const rowAlong row = along(c, kDrawingRules, last + 1);
        if (!row.fits) break;
        if (!row.white) ++overshot;
      }
      const std::size_t before = cut.size();
      if (flush > 0) keepRun(c, kBlockPartRules, first, last, flush, overshot, cut);
      if (cut.size() > before) {
        cut.back().startsBlock = b > 0;
        cut.back().blockOfGutter = true;
      }
      from = to + 1;
    }
  }
  runs = std::move(cut);
  return true;
}

columnGutters gutterSearch::mergeOverlapping(std::vector<gutterRun*>& kept) const {
  std::sort(kept.begin(), kept.end(), [](const gutterRun* a, const gutterRun* b) {
    return a->firstRow != b->firstRow ? a->firstRow < b->firstRow : a->x < b->x;
  });
  struct merged {
    columnGutter gutter;
    std::size_t firstRow, lastRow;
  };
  std::vector<merged> gutters;
  for (const gutterRun* r : kept) {
    const columnGutter g = gutterOf(*r, kDrawingRules);
    // The rows between must be white along the shared band too (a heading
    // across both columns parts them).
    auto joins = [&](const merged& m) {
      if (r->startsBlock) return false;
      const double left = std::max(m.gutter.left, g.left), right = std::min(m.gutter.right, g.right);
      const double fs = std::max(m.gutter.fontsize, g.fontsize);
      if (right - left < kMinDrawnGutterWidth * fs) return false;
      if (r->firstRow <= m.lastRow + 1) return true;
      if (farApart(m.lastRow, r->firstRow, fs)) return false;
      for (std::size_t k = m.lastRow + 1; k < r->firstRow; ++k) {
        const pageRow& row = page_.rows[k];
        const std::size_t i = page_.firstAtOrRightOf(row, right);
        if (page_.reachBefore(row, i) > left || drawnAcross(row, i)) return false;
      }
      return true;
    };
    auto m = std::find_if(gutters.begin(), gutters.end(), joins);
    if (m == gutters.end()) {
      gutters.push_back(merged{g, r->firstRow, r->lastRow});
      continue;
    }
    columnGutter& into = m->gutter;
    // The overfull allowance below is the lowest part's, from the shared edge.
    const double below = r->lastRow >= m->lastRow ? g.overfullBelow + (g.overfullBelow > 0 ? g.right : 0)
                                                  : into.overfullBelow + (into.overfullBelow > 0 ? into.right : 0);
    into.left = std::max(into.left, g.left);
    into.right = std::min(into.right, g.right);
    into.bottom = std::min(into.bottom, g.bottom);
    into.top = std::max(into.top, g.top);
    into.fontsize = std::max(into.fontsize, g.fontsize);
    into.overfullBelow = below > 0 ? below - into.right : 0;
    m->lastRow = std::max(m->lastRow, r->lastRow);
  }
  columnGutters result;
  for (const merged& m : gutters) result.push_back(m.gutter);
  return result;
}

bool gutterSearch::besideListNumbers(const gutterRun& r) const {
  // The numbers' left edge; words just left of the run in its other rows
  // (the column left of the list) must end before it.
  double edge = kInfinity;
  std::size_t numbers = 0;
  for (std::size_t k = r.firstRow; k <= r.lastRow; ++k) {
    const pageRow& row = page_.rows[k];
    const std::size_t i = page_.firstAtOrRightOf(row, r.x);
    if (i > row.begin && isListNumber(*page_.words[i - 1])) {
      edge = std::min(edge, page_.words[i - 1]->Llx);
      ++numbers;
    }
  }
  if (numbers < kMinDrawnGutterLines) return false;
  for (std::size_t k = r.firstRow; k <= r.lastRow; ++k) {
    const pageRow& row = page_.rows[k];
    const std::size_t i = page_.firstAtOrRightOf(row, r.x);
    if (i > row.begin && !isListNumber(*page_.words[i - 1]) && page_.reachBefore(row, i) > edge) return false;
  }
  return true;
}

bool gutterSearch::labelBefore(std::size_t k, double split, labelLine& label, valueLine& value) const {
  const pageRow& row = page_.rows[k];
  const std::size_t end = page_.firstAtOrRightOf(row, split);
  if (end == row.begin || end == row.end || page_.reach[end - 1] > split || end - row.begin > kMaxLabelPhraseWords) {
    return false;
  }
  const double phraseGap = kMaxLineGap * row.fontsize;
  // The row's first phrase; phrases after it up to the split are values
  // drawn as columns too (quantity and price), never drawn across from the
  // one before (rows drawn row by row left of the white).
  const std::size_t phraseEnd = page_.phraseEnd(row.begin, end, phraseGap);
  for (std::size_t i = phraseEnd; i < end; ++i) {
    if (page_.gapBefore(i) > phraseGap && drawnAcross(row, i)) return false;
  }
  std::size_t last = phraseEnd - 1;
  while (last > row.begin && isLeaderDots(page_.words[last]->text)) --last;
  if (isLeaderDots(page_.words[last]->text)) return false;
  const textWord& first = *page_.words[row.begin];
  label = labelLine{first.Llx, page_.reach[last], last - row.begin + 1, first.fontsize,
                    endsInColon(page_.words[last]->text), last + 1 < phraseEnd};
  label.figures = true;
  label.goesOn = goesOnMidSentence(first.text);
  for (std::size_t i = row.begin; i <= last; ++i) {
    label.fontsize = std::max(label.fontsize, page_.words[i]->fontsize);
    label.figures = label.figures && isFigure(page_.words[i]->text);
  }
  value = valueLine{true, startsComment(page_.words[end]->text), page_.words[end]->Llx, page_.words[end]->Urx, false};
  std::size_t i = end;
  for (; i < row.end; ++i) {
    if (i > end && (page_.gapBefore(i) > phraseGap || i - end >= kMaxLabelPhraseWords)) break;
    value.figures = value.figures && isFigure(page_.words[i]->text);
    value.end = std::max(value.end, page_.words[i]->Urx);
    ++value.words;
  }
  value.hyphen = endsInHyphen(page_.words[i - 1]->text);
  return true;
}

bool gutterSearch::labelsBesideValues(const gutterRun& r) const {
  if (r.lastRow - r.firstRow + 1 > kMaxLabelRows) return false;
  const double split = std::isfinite(r.left) ? (r.left + r.x) / 2 : r.x;
  std::vector<labelLine> labels;
  std::vector<valueLine> values;
  auto take = [&](std::size_t k) {
    labelLine label;
    valueLine value;
    if (!labelBefore(k, split, label, value)) return false;
    labels.push_back(label);
    values.push_back(value);
    return true;
  };
  for (std::size_t k = r.firstRow; k <= r.lastRow; ++k) {
    if (!take(k)) return false;
  }
  // The block goes on above and below while its rows hold labels too.
  const std::size_t n = page_.rows.size();
  for (std::size_t k = r.firstRow; k > 0 && !farApart(k - 1, k, r.fontsize) && labels.size() <= kMaxLabelRows;) {
    if (!take(--k)) break;
  }
  for (std::size_t k = r.lastRow + 1; k < n && !farApart(k - 1, k, r.fontsize) && labels.size() <= kMaxLabelRows;) {
    if (!take(k++)) break;
  }
  return labelsOfValues(labels, values);
}

gutterSearch::whiteJumps gutterSearch::jumpsAcrossWhite() const {
  std::vector<std::pair<double, double>> targets;  // where they start, their font size
  bandJumps bands;
  // The white before the pair's left word; NaN (unlike any gap) before a line's first.
  double spaceBefore = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t r = 1; r < page_.drawn.size(); ++r) {
    const std::size_t a = page_.drawn[r - 1], b = page_.drawn[r];
    // Level, or down (a right side with wider leading drifts below the left).
    const std::size_t ra = page_.rowOf[a], rb = page_.rowOf[b];
    const double space = spaceBefore;
    spaceBefore = std::numeric_limits<double>::quiet_NaN();
    if (ra > rb + 1) continue;
    const textWord& left = *page_.words[a];
    const textWord& right = *page_.words[b];
    const double fs = std::max(left.fontsize, right.fontsize);
    const double gap = right.Llx - left.Urx;
    if (gap >= kMinGutterWidth * fs) targets.emplace_back(right.Llx, fs);
    if (ra != rb) continue;
    spaceBefore = gap;
    // A jump over a band, not over a word space (a justified line spreads
    // them alike); bandJumps::add keeps those onto running text.
    if (std::abs(gap - space) > kSameSpacing * fs &&
        gap >= kMinDrawnGutterWidth * std::min(left.fontsize, right.fontsize)) {
      bands.add(left, right, rb, space);
    }
  }
  whiteJumps result;
  result.rowsLandingAlike = bands.rowsLandingAlike;
  std::sort(targets.begin(), targets.end());
  for (std::size_t i = 0, j = 0; i < targets.size(); ++i) {
    while (targets[i].first - targets[j].first > kFlushTolerance * targets[j].second) ++j;
    result.mostAtOnePlace = std::max(result.mostAtOnePlace, i - j + 1);
  }
  return result;
}

void gutterSearch::drawnRuns(const edgeCluster& c, std::vector<gutterRun>& runs) const {
  std::size_t walked = 0;  // rows above this one are walked
  for (std::size_t s = c.firstStart; s < c.endStart; ++s) {
    const std::size_t start = startRows_[s];
    if (start < walked) continue;
    const std::size_t first = start;
    std::size_t flush = 0, last = first, overshot = 0, overshotAtLast = 0, leftRows = 0, leftRowsAtLast = 0;
    // The rows right under the last flush one that still hold both sides
    // apart, such as a column's last line indented beside the other's: in
    // the column's size and as far in as a line above it starts (a
    // footer's page number at the margin, a listing's small line numbers
    // under the text are none).
    std::size_t tail = first;
    double indented = c.x;
    std::size_t k = first;
    for (; k < page_.rows.size(); ++k) {
      if (k > first && (farApart(k - 1, k, c.fontsize) || k - last > kMaxRowsPastFlush)) break;
      const rowAlong row = along(c, kDrawingRules, k);
      if (!row.fits) break;
      if (!row.white) ++overshot;
      if (row.leftText) ++leftRows;
      if (row.flush) {
        last = k;
        overshotAtLast = overshot;
        leftRowsAtLast = leftRows;
        ++flush;
        tail = k;
      } else if (tail + 1 == k && row.white && row.leftText && row.right != nullptr &&
                 row.right->Llx <= indented + kFlushTolerance * c.fontsize &&
                 !(fontSizeMismatch(row.right->fontsize, c.fontsize) > kSameFontSize)) {
        tail = k;
      }
      if (row.right != nullptr) indented = std::max(indented, row.right->Llx);
    }
    if (flush > 0 && leftRowsAtLast >= kMinDrawnGutterLines) {
      keepRun(c, kDrawingRules, first, tail, flush, overshotAtLast, runs);
    }
    walked = std::max(k, start + 1);
  }
}

}  // namespace paglex::extractor::columnSearch
