// Depth bins, band scans, blocking and duplicate words of word bags.
#include "paglex/extractor/layout/word_bag.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "common/numeric.h"
#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_notes.h"

namespace paglex::extractor {
namespace {

// The white (in font sizes) that parts two blocks stacked beside one edge.
// Pinned from above: 0.45 fails ColumnGutters.ShortBlocksSideBySideReadPairByPair
// (latin_pairs, code_result_pairs, pairs_beside_table: pairs a small skip
// apart); 0.375 fails none, lowers Garamond-Math.pdf p.5 (0.696 to 0.672
// against mutool) and raises minitoc.pdf p.356 (0.956 to 1.000). From
// below no test fails even at 0, but 0.24 lowers Test-flexipage.pdf p.2
// (0.891 to 0.787).
constexpr double kStackedBlocksSkip = 0.3;

// Words whose edges all lie within this share of the font size, with the
// same text, are copies of one word. Pinned both ways: 0.1 and 0.4 fail
// WordBag.RemoveDuplicates (0.1 also Lines.ArrangeTable).
constexpr double kDuplicateTolerance = 0.2;
// A bin's first reading word is searched this many font sizes below it.
// Pinned both ways: 2 and 8 fail WordBag.FirstReadingIndex.
constexpr double kFirstReadingDepth = 4;
// Holes a bin keeps before it is compacted, beyond one per word.
constexpr std::size_t kBinSlack = 16;

// Words a bin ordered by left edge may compare, a word, while it looks for
// two of one text whose left edges lie closer than the tolerance (words
// piled at one place); past them it leaves the question to the full search.
constexpr std::size_t kCopyProbesPerWord = 4;

// Could the bin hold a copy of a word: two words of one text whose left
// edges lie less than `tol` apart? False only when it holds none. A bin in
// order of left edge is walked once, each word against the ones just right
// of it; any other bin may.
bool mayHoldCopies(const wordBin& bin, double tol) {
  if (!(tol > 0)) return false;  // no edges lie less than that apart
  if (!bin.orderedByLlx()) return true;
  std::size_t probes = kCopyProbesPerWord * bin.size();
  for (auto i = bin.begin(); i != bin.end(); ++i) {
    const textWord& w = **i;
    auto j = i;
    // Left edges ascend, so their distance from w's only grows.
    for (++j; j != bin.end() && (*j)->Llx - w.Llx < tol; ++j) {
      if (probes-- == 0 || (*j)->text == w.text) return true;
    }
  }
  return false;
}

// Does a ruling of `rulings` (none when nullptr) stand between two facing
// edges of its kind, one at primary p over [lo, hi], the other at q over
// [qlo, qhi]?
bool ruledBetween(const sortedRulings* rulings, rulingKind kind, double p, double lo, double hi, double q, double qlo,
                  double qhi) {
  return rulings != nullptr && rulings->blocks(augmentRuling(kind, p, lo, hi), augmentRuling(kind, q, qlo, qhi));
}

// Where a ruled table's bottom rule is drawn over the lower side's letters
// (kLetterHeight over its baseline, with the slack `blocks` takes off
// again), it parts them from the table though their box runs up through
// it; a rule through the letters (a grid drawn behind the text) does not.
// The bag's top row stands a font size under its box's top (topDepth).
// Kept out of line: most pages have no ruled table, and `blocked` runs for
// every word growth weighs.
[[gnu::noinline]] bool tableEndBetween(const sortedRulings& ends, const sortedRulings& rules, const PdfRectangle& lower,
                                       double baseline, double fontsize, const PdfRectangle& upper) {
  const double top = std::fmin(lower.Ury, baseline + kLetterHeight * fontsize + kRulingTolerance);
  constexpr rulingKind h = rulingKind::horizontal;
  return ruledBetween(&ends, h, top, lower.Llx, lower.Urx, upper.Lly, upper.Llx, upper.Urx) &&
         ruledBetween(&rules, h, top, lower.Llx, lower.Urx, upper.Lly, upper.Llx, upper.Urx);
}

}  // namespace

int binIndex(double depth) {
  std::int64_t i = common::SaturatingCast<std::int64_t>(depth / kDepthBinHeight);
  if (depth < 0 && i != std::numeric_limits<std::int64_t>::min()) --i;
  return common::SaturatingNarrow<int>(i);
}

void wordBin::push_back(textWord* w) {
  slots_.push_back(w);
  ++live_;
  // NaN depths match no band and are left out.
  if (w->depth < minDepth_) minDepth_ = w->depth;
  if (w->depth > maxDepth_) maxDepth_ = w->depth;
  orderedByLlx_ = false;
}

bool wordBin::remove(const textWord* w, const binCursor& at) {
  // The cursor's search passed no slot holding w (w is in its range), so
  // its slot is w's first.
  std::size_t slot = at.slot;
  if (at.layout != layout_ || at.slot < head_ || at.slot >= slots_.size() || slots_[at.slot] != w) {
    auto it = std::find(slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end(), w);
    if (it == slots_.end()) return false;
    slot = static_cast<std::size_t>(it - slots_.begin());
  }
  slots_[slot] = nullptr;
  --live_;
  while (head_ < slots_.size() && slots_[head_] == nullptr) ++head_;
  if (slots_.size() - head_ > 2 * live_ + kBinSlack) compact();
  return true;
}

textWord* wordBin::firstInDepth(double lo, double hi, binCursor& cursor) const {
  std::size_t i = cursor.layout == layout_ ? std::max(cursor.slot, head_) : head_;
  for (; i < slots_.size(); ++i) {
    const textWord* w = slots_[i];
    if (w != nullptr && lo <= w->depth && w->depth <= hi) break;
  }
  cursor = binCursor{layout_, i};
  return i < slots_.size() ? slots_[i] : nullptr;
}

void wordBin::removeAll(const std::vector<textWord*>& gone) {
  if (gone.size() == 1) {
    remove(gone.front());
    return;
  }
  // The words to take out, in address order, each once with how often it
  // goes: one buffer, searched by halving, in place of a hashed set.
  std::vector<std::pair<const textWord*, std::size_t>> pending;
  pending.reserve(gone.size());
  for (const textWord* w : gone) pending.emplace_back(w, 1);
  std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
  std::size_t distinct = 0;
  for (const auto& p : pending) {
    if (distinct > 0 && pending[distinct - 1].first == p.first) {
      ++pending[distinct - 1].second;
    } else {
      pending[distinct++] = p;
    }
  }
  pending.resize(distinct);
  std::vector<textWord*> kept;
  kept.reserve(live_);
  for (textWord* w : *this) {
    auto it = std::lower_bound(pending.begin(), pending.end(), w,
                               [](const auto& p, const textWord* v) { return std::less<>()(p.first, v); });
    if (it != pending.end() && it->first == w && it->second > 0) {
      --it->second;
    } else {
      kept.push_back(w);
    }
  }
  slots_ = std::move(kept);
  head_ = 0;
  live_ = slots_.size();
  ++layout_;
}

void wordBin::sortByLlx() {
  compact();
  ++layout_;
  std::stable_sort(slots_.begin(), slots_.end(), [](const textWord* a, const textWord* b) { return a->Llx < b->Llx; });
  // Without NaN the comparison is a strict weak order and the slots are
  // truly sorted; removals keep them so.
  orderedByLlx_ = std::none_of(slots_.begin(), slots_.end(), [](const textWord* w) { return std::isnan(w->Llx); });
}

void wordBin::compact() {
  slots_ = words();
  head_ = 0;
  ++layout_;
}

std::vector<int> wordBag::depthIndexes() const {
  std::vector<int> idx;
  idx.reserve(depthBins.size());
  for (const auto& [k, bin] : depthBins) idx.push_back(k);
  return idx;
}

int wordBag::getDepthIdx(double depth) const {
  int i = binIndex(depth);
  return std::clamp(i, depthBins.begin()->first, depthBins.rbegin()->first);
}

std::vector<int> wordBag::depthRange(int lo, int hi) const {
  const auto bins = binsBetween(lo, hi);
  return {bins.begin(), bins.end()};
}

std::vector<int> wordBag::depthBand(double minDepth, double maxDepth) const {
  const auto bins = binsInBand(minDepth, maxDepth);
  return {bins.begin(), bins.end()};
}

textWord* wordBag::highestWord(int bin, double minDepth, double maxDepth) const {
  binCursor fromTheTop;
  return highestWord(bin, minDepth, maxDepth, fromTheTop);
}

textWord* wordBag::highestWord(int bin, double minDepth, double maxDepth, binCursor& cursor) const {
  auto it = depthBins.find(bin);
  if (it == depthBins.end() || !it->second.mayHoldDepth(minDepth, maxDepth)) return nullptr;
  return it->second.firstInDepth(minDepth, maxDepth, cursor);
}

textWord* wordBag::firstWord(int bin) const {
  auto it = depthBins.find(bin);
  return it == depthBins.end() || it->second.empty() ? nullptr : it->second.front();
}

int wordBag::firstReadingIndex(int a) const {
  const double fs = firstWord(a)->fontsize;
  const double top = kDepthBinHeight * (static_cast<double>(a) + 1);
  int current = a;
  for (int c : binsInBand(top, top + kFirstReadingDepth * fs)) {
    if (readingDelta(*firstWord(c), *firstWord(current)) < 0) current = c;
  }
  return current;
}

textWord* wordBag::takeFirstReadingWord() {
  if (depthBins.empty()) return nullptr;
  const int idx = firstReadingIndex(depthBins.begin()->first);
  textWord* first = firstWord(idx);
  removeWord(first, idx);
  return first;
}

void wordBag::pullWord(textWord* word, int bin, removalSet& removals) {
  static_cast<PdfRectangle&>(*this) = unionRect(*this, word->bbox());
  fontsize = std::max(fontsize, word->fontsize);
  depthBins[bin].push_back(word);
  removals[bin].push_back(word);
}

void wordBag::holdBeside(textWord* word) {
  Lly = std::min(Lly, word->Lly);
  Ury = std::max(Ury, word->Ury);
  depthBins[binIndex(word->depth)].push_back(word);
}

void wordBag::removeWord(textWord* word, int bin, const binCursor& at) {
  auto it = depthBins.find(bin);
  if (it == depthBins.end() || !it->second.remove(word, at)) {
    layoutNote("removeWord: the bag does not hold the word");
    return;
  }
  if (it->second.empty()) depthBins.erase(it);
}

removalSet wordBag::makeRemovals() const {
  removalSet removals;
  for (const auto& [k, bin] : depthBins) removals[k];
  return removals;
}

void wordBag::applyRemovals(const removalSet& removals) {
  for (const auto& [k, gone] : removals) {
    if (gone.empty()) continue;
    auto it = depthBins.find(k);
    if (it == depthBins.end()) continue;
    it->second.removeAll(gone);
    if (it->second.empty()) depthBins.erase(it);
  }
}

void wordBag::absorb(wordBag& other) {
  removalSet taken;
  for (const auto& [k, bin] : other.depthBins) {
    for (textWord* w : bin) pullWord(w, k, taken);
  }
  other.depthBins.clear();
}

void wordBag::sort() {
  for (auto& [k, bin] : depthBins) bin.sortByLlx();
}

void wordBag::removeDuplicates() {
  for (int b : depthIndexes()) {
    textWord* w0 = firstWord(b);
    if (w0 == nullptr) continue;
    const double tol = kDuplicateTolerance * w0->fontsize;
    for (int d : depthBand(w0->depth, w0->depth + tol)) {
      auto binIt = depthBins.find(d);
      if (binIt == depthBins.end() || !mayHoldCopies(binIt->second, tol)) continue;
      const std::vector<textWord*> words = binIt->second.words();
      const std::size_t n = words.size();
      // Each word that is not a copy marks every later copy of itself; a
      // copy it marks can mark nothing that it does not mark itself. Only
      // words of one text whose left edges lie within the tolerance are
      // compared, walked by left edge with the marked ones skipped.
      std::unordered_map<std::string_view, std::vector<std::size_t>> byText;
      for (std::size_t i = 0; i < n; ++i) byText[words[i]->text].push_back(i);
      std::vector<bool> marked(n, false);
      bool anyMarked = false;
      for (auto& [text, members] : byText) {
        if (members.size() < 2) continue;
        std::vector<std::size_t> byLlx = members;
        std::stable_sort(byLlx.begin(), byLlx.end(),
                         [&](std::size_t a, std::size_t b) { return words[a]->Llx < words[b]->Llx; });
        // next[k]: the first unmarked position at or after k (path-halving).
        std::vector<std::size_t> next(byLlx.size() + 1);
        std::iota(next.begin(), next.end(), std::size_t{0});
        auto find = [&](std::size_t k) {
          while (next[k] != k) {
            next[k] = next[next[k]];
            k = next[k];
          }
          return k;
        };
        for (std::size_t i : members) {
          if (marked[i]) continue;
          const textWord& w = *words[i];
          auto from = std::lower_bound(byLlx.begin(), byLlx.end(), w.Llx - tol,
                                       [&](std::size_t e, double v) { return words[e]->Llx < v; });
          for (std::size_t k = find(static_cast<std::size_t>(from - byLlx.begin()));
               k < byLlx.size() && words[byLlx[k]]->Llx <= w.Llx + tol; k = find(k + 1)) {
            const std::size_t e = byLlx[k];
            const textWord& x = *words[e];
            if (e != i && std::fabs(x.Llx - w.Llx) < tol && std::fabs(x.Urx - w.Urx) < tol &&
                std::fabs(x.Lly - w.Lly) < tol && std::fabs(x.Ury - w.Ury) < tol) {
              marked[e] = true;
              anyMarked = true;
              next[k] = k + 1;
            }
          }
        }
      }
      if (!anyMarked) continue;
      std::vector<textWord*> gone;
      for (std::size_t i = 0; i < n; ++i) {
        if (marked[i]) gone.push_back(words[i]);
      }
      binIt->second.removeAll(gone);
      if (binIt->second.empty()) depthBins.erase(binIt);
    }
  }
}

std::array<std::uint64_t, 4> scanMemo::stateOf(const wordBag& para, double testFs) {
  return {std::bit_cast<std::uint64_t>(para.Llx), std::bit_cast<std::uint64_t>(para.Urx),
          std::bit_cast<std::uint64_t>(para.fontsize), std::bit_cast<std::uint64_t>(testFs)};
}

void scanMemo::holdFor(const wordBag& para, double testFs) {
  if (holds(para, testFs)) return;
  quietRuns.clear();
  state_ = stateOf(para, testFs);
  known_ = true;
}

bool scanMemo::holds(const wordBag& para, double testFs) const { return known_ && state_ == stateOf(para, testFs); }

void scanMemo::forget() {
  quietRuns.clear();
  known_ = false;
}

int wordBag::scanBand(wordBag& para, const bandScan& scan) {
  if (depthBins.empty()) return 0;
  double minDepth = scan.minDepth, maxDepth = scan.maxDepth;
  scanMemo* const memo = scan.memo;
  // Pinned: a quarter fails WordBag.ScanLimitsGrowUnlessFrozen and
  // DrawnRows.TouchingCellsOfSeveralLinesReadRowByRow, a whole TextPage.ParagraphGrowth.
  const double half = 0.5 * para.fontsize;
  // Entries are made as words are taken: a scan costs what its band holds,
  // not what the whole bag holds.
  removalSet removals;
  int count = 0;
  // The memo this scan reads and teaches, until a word joining the
  // paragraph changes what its runs were learnt on.
  scanMemo* learning = memo;
  if (learning != nullptr) learning->holdFor(para, scan.testFs);
  const bool byMayJoin = memo != nullptr && static_cast<bool>(memo->mayJoin);
  // The run of quiet bins walked last, to be remembered as one.
  std::optional<std::pair<int, int>> quiet;
  auto endQuiet = [&] {
    if (!quiet) return;
    // Runs inside this one (their first bins since emptied) go in it.
    learning->quietRuns.erase(learning->quietRuns.upper_bound(quiet->first),
                              learning->quietRuns.upper_bound(quiet->second));
    learning->quietRuns[quiet->first] = quiet->second;
    quiet.reset();
  };
  // The bins are walked in place: words leave this bag only once the scan
  // is over.
  const int last = getDepthIdx(maxDepth + half);
  for (auto it = depthBins.lower_bound(getDepthIdx(minDepth - half)); it != depthBins.end() && it->first <= last;) {
    const int b = it->first;
    ++scanSteps;
    if (learning != nullptr) {
      auto run = learning->quietRuns.upper_bound(b);
      if (run != learning->quietRuns.begin() && std::prev(run)->second >= b) {
        --run;
        const int end = run->second;
        quiet = quiet ? std::pair{quiet->first, end} : std::pair{run->first, end};
        learning->quietRuns.erase(run);
        it = depthBins.upper_bound(end);
        continue;
      }
    }
    wordBin& bin = it->second;
    ++it;
    // The band and the bag's box change only when a word joins, so a bin
    // (or its rest) that no word can join as things stand is passed over.
    if (!bin.mayHoldDepth(minDepth - half, maxDepth + half)) {
      if (learning != nullptr) endQuiet();
      continue;
    }
    bool quietBin = true;
    const bool stopsRight = scan.rightReach.has_value() && bin.orderedByLlx();
    for (textWord* word : bin) {
      ++scanSteps;
      // Past the reach no word overlaps: the rest of the bin is quiet.
      if (stopsRight && !(word->Llx < para.Urx + *scan.rightReach)) break;
      if (scan.fontTol > 0 && fontSizeMismatch(word->fontsize, para.fontsize) > scan.fontTol) continue;
      if (byMayJoin && !memo->mayJoin(para, *word)) continue;
      if (!(minDepth - half <= word->depth && word->depth <= maxDepth + half)) {
        // Out of the band now, it may join once the band reaches it.
        quietBin = false;
        continue;
      }
      if (!scan.overlaps(para, *word)) {
        // The overlap test read more than the memo keeps.
        if (byMayJoin) quietBin = false;
        continue;
      }
      quietBin = false;
      if (para.blocked(*word, scan.wallsBeside)) continue;
      if (!scan.detectOnly) {
        para.pullWord(word, b, removals);
        // Bins found quiet before the paragraph took this word may hold
        // words that join it now: the rest of the scan walks every bin.
        if (learning != nullptr && !learning->holds(para, scan.testFs)) {
          learning->forget();
          quiet.reset();
          learning = nullptr;
        }
      }
      if (!scan.freezeDepth) {
        minDepth = std::min(minDepth, word->depth);
        maxDepth = std::max(maxDepth, word->depth);
      }
      ++count;
      if (scan.detectOnly) break;
    }
    if (learning == nullptr) continue;
    if (quietBin) {
      quiet = quiet ? std::pair{quiet->first, b} : std::pair{b, b};
    } else {
      endQuiet();
    }
  }
  if (learning != nullptr) endQuiet();
  if (!scan.detectOnly) applyRemovals(removals);
  return count;
}

bool wordBag::drawingDecides() const { return drawing != nullptr && drawing->decides(); }

bool wordBag::readsLeadIns() const {
  return drawingDecides() ||
         (drawing != nullptr && (drawing->verdict == drawingVerdict::drawnAcross || drawing->listNumbers > 0));
}

bool wordBag::rulingBeside(const textWord& word) const {
  constexpr rulingKind v = rulingKind::vertical;
  if (word.Urx < Llx) return ruledBetween(verticalRulings, v, word.Urx, word.Lly, word.Ury, Llx, Lly, Ury);
  if (Urx < word.Llx) return ruledBetween(verticalRulings, v, Urx, Lly, Ury, word.Llx, word.Lly, word.Ury);
  return false;
}

bool wordBag::ruledAboveAndBelow(const textWord& word, double x0, double x1, double reach) const {
  constexpr rulingKind h = rulingKind::horizontal;
  return ruledBetween(horizontalRulings, h, word.Ury, x0, x1, word.Ury + reach, x0, x1) &&
         ruledBetween(horizontalRulings, h, word.Lly - reach, x0, x1, word.Lly, x0, x1);
}

bool wordBag::blocked(const textWord& word, bool wallsBeside) const {
  if (wallsBeside && gutters != nullptr && separatedByGutter(*gutters, *this, word)) return true;
  // Blocks the page drew one after the other beside one edge (a paragraph
  // beside its translation, pair after pair) keep their lines apart
  // (ColumnGutters.ShortBlocksSideBySideReadPairByPair, latin_pairs: the
  // pairs a small skip apart).
  // Only where a skip parts them (kStackedBlocksSkip): lines at the text's
  // own pitch are one paragraph, whatever block starts the cut finds among
  // them.
  const double white = std::max(Lly - word.Ury, word.Lly - Ury);
  if (gutters != nullptr && white > kStackedBlocksSkip * fontsize &&
      (besideStackedBlocks(*gutters, *this, word.bbox()) || besideStackedBlocks(*gutters, word.bbox(), *this))) {
    return true;
  }
  // A break in the drawing beside the bag is a wall too.
  if (drawingDecides() && ((Urx <= word.Llx && word.drawnApartLeft) || (word.Urx <= Llx && word.drawnApartRight))) {
    return true;
  }
  if (wallsBeside && rulingBeside(word)) return true;
  // A rule over the lower side's box parts the two sides; a table's bottom
  // rule over its letters too.
  if (horizontalRulings == nullptr) return false;
  constexpr rulingKind h = rulingKind::horizontal;
  if (word.Ury < Lly) {
    return ruledBetween(horizontalRulings, h, word.Ury, word.Llx, word.Urx, Lly, Llx, Urx) ||
           (tableEnds != nullptr &&
            tableEndBetween(*tableEnds, *horizontalRulings, word, word.Lly, word.fontsize, *this));
  }
  if (Ury < word.Lly) {
    return ruledBetween(horizontalRulings, h, Ury, Llx, Urx, word.Lly, word.Llx, word.Urx) ||
           (tableEnds != nullptr &&
            tableEndBetween(*tableEnds, *horizontalRulings, *this, Ury - fontsize, fontsize, word));
  }
  return false;
}

std::string wordBag::String() const {
  std::string texts;
  std::size_t n = 0;
  for (const auto& [k, bin] : depthBins) {
    for (const textWord* w : bin) {
      texts += n++ == 0 ? "\"" : " \"";
      texts += w->text + "\"";
    }
  }
  return formatText("{%.2f %.2f %.2f %.2f} fontsize=%.2f %zu [", Llx, Lly, Urx, Ury, fontsize, n) + texts + "]";
}

wordBag buildWordBag(const std::vector<textWord*>& words, double pageTop, const sortedRulings* verticalRulings,
                     const sortedRulings* horizontalRulings) {
  wordBag bag;
  bag.pageTop = pageTop;
  bag.verticalRulings = verticalRulings;
  bag.horizontalRulings = horizontalRulings;
  if (words.empty()) return bag;
  static_cast<PdfRectangle&>(bag) = boxOf(words);
  bag.fontsize = words.front()->fontsize;
  for (textWord* w : words) bag.depthBins[binIndex(w->depth)].push_back(w);
  bag.sort();
  return bag;
}

}  // namespace paglex::extractor
