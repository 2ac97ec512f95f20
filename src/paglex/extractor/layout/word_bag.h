// Word bags: words sorted into depth bins 6 units high, each bin in reading
// order, with the page's rulings that keep words apart.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Height of a depth bin. 3 or 12 fails only WordBag.BinIndex and
// WordBag.BuildAndBands, which spell it out.
inline constexpr double kDepthBinHeight = 6;

// The bin of a depth: floor-like below 0 (-6 is bin -2), truncated above;
// saturated to int (NaN is bin 0).
int binIndex(double depth);

// Where a search of one bin for one depth range resumes (no slot before
// `slot` holds a word of the range); stale once the bin's slots move.
struct binCursor {
  std::uint64_t layout = 0;
  std::size_t slot = 0;
};

// The words of one bin in order. A word taken out leaves a hole, compacted
// once holes outnumber words: taking words off the front costs O(1) each.
class wordBin {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = textWord*;
    using difference_type = std::ptrdiff_t;
    using pointer = textWord* const*;
    using reference = textWord* const&;
    iterator() = default;
    iterator(textWord* const* at, textWord* const* end) : at_(at), end_(end) { skip(); }
    reference operator*() const { return *at_; }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    void skip() {
      while (at_ != end_ && *at_ == nullptr) ++at_;
    }
    textWord* const* at_ = nullptr;
    textWord* const* end_ = nullptr;
  };

  iterator begin() const { return iterator(slots_.data() + head_, slots_.data() + slots_.size()); }
  iterator end() const { return iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size()); }
  bool empty() const { return live_ == 0; }
  std::size_t size() const { return live_; }
  textWord* front() const { return *begin(); }
  std::vector<textWord*> words() const { return std::vector<textWord*>(begin(), end()); }

  void push_back(textWord* w);
  // Takes out the first entry that is `w`, in place when the cursor stands
  // on it; false when absent.
  bool remove(const textWord* w, const binCursor& at = binCursor{});
  // Takes out every word of the list (as often as listed).
  void removeAll(const std::vector<textWord*>& gone);
  // The first word with lo <= depth <= hi from the cursor on, where the
  // cursor is left.
  textWord* firstInDepth(double lo, double hi, binCursor& cursor) const;
  // Ascending left edge, stable.
  void sortByLlx();

  // False only when no word has lo <= depth <= hi (bounds of every depth seen).
  bool mayHoldDepth(double lo, double hi) const { return !(maxDepth_ < lo || minDepth_ > hi); }
  // Ascending left edge, none NaN: a walk may stop at the first word too far right.
  bool orderedByLlx() const { return orderedByLlx_; }

 private:
  void compact();
  std::vector<textWord*> slots_;
  std::uint64_t layout_ = 1;  // changes whenever slots move (cursors start at 0)
  std::size_t head_ = 0;  // slots before head_ are holes
  std::size_t live_ = 0;
  double minDepth_ = kInfinity;
  double maxDepth_ = -kInfinity;
  bool orderedByLlx_ = false;
};

// Words taken out of a bag during a scan, by bin, removed once it is over.
using removalSet = std::map<int, std::vector<textWord*>>;

struct pageDrawing;
struct wordBag;

// What one kind of band scan learnt, for one paragraph, of the bag's bins:
// runs of quiet bins, whose words all fail the scan's font test or its
// overlap test while the paragraph keeps its left and right edges and font
// size and the scan its `testFs`. `mayJoin`, when set, holds for every word
// that can pass the overlap test and reads only those; without it the
// overlap test itself must. Words only leave the bag, so the next scan jumps
// the runs: a tall paragraph does not walk the same words beside it on every
// pass of its growth. A word joining mid-scan ends what the memo knows.
struct scanMemo {
  std::function<bool(const wordBag& para, const textWord& word)> mayJoin;
  // Drops the runs unless the paragraph stands as they were learnt.
  void holdFor(const wordBag& para, double testFs);
  bool holds(const wordBag& para, double testFs) const;
  void forget();
  std::map<int, int> quietRuns;  // first bin -> last bin of a run of quiet bins

 private:
  static std::array<std::uint64_t, 4> stateOf(const wordBag& para, double testFs);
  std::optional<std::array<std::uint64_t, 4>> state_;  // how the paragraph stood
};

struct wordBag : PdfRectangle {
  double fontsize = 0;
  // The page's walls: rulings by direction (sorted for `blocks`) and column
  // gutters; nullptr for none.
  const sortedRulings* verticalRulings = nullptr;
  const sortedRulings* horizontalRulings = nullptr;
  const columnGutters* gutters = nullptr;
  const pageDrawing* drawing = nullptr;  // nullptr when not measured
  // The wrapped block (`textWord::wrappedBlock`) the bag's words belong to,
  // grown apart from the other words; 0 for none. Bags of two never merge.
  std::uint32_t wrappedBlock = 0;
  double pageTop = 0;
  std::map<int, wordBin> depthBins;  // no empty bins
  // Bins, words and runs of bins the band scans of this bag visited.
  std::size_t scanSteps = 0;

  const PdfRectangle& bbox() const { return *this; }
  bool drawingDecides() const;
  // Do the lead-ins the drawing marked read with their lines? Where it
  // decides, and on a page drawn straight across its columns (the lead-ins
  // were marked before the gutter search found it so).
  bool readsLeadIns() const;
  // Depth of the bottom of a line of the bag's font size at its top edge,
  // and of its bottom edge.
  double topDepth() const { return pageTop - (Ury - fontsize); }
  double bottomDepth() const { return pageTop - Lly; }
  bool empty() const { return depthBins.empty(); }

  std::vector<int> depthIndexes() const;
  // binIndex(depth) clamped to the existing bins; the bag must not be empty.
  int getDepthIdx(double depth) const;
  std::vector<int> depthRange(int lo, int hi) const;
  // The bins holding depths minDepth to maxDepth (clamped); none when empty.
  std::vector<int> depthBand(double minDepth, double maxDepth) const;
  // The first word of the bin with minDepth <= depth <= maxDepth, searched
  // from the top or resumed from the cursor (a line asks one bin again and again).
  textWord* highestWord(int bin, double minDepth, double maxDepth) const;
  textWord* highestWord(int bin, double minDepth, double maxDepth, binCursor& cursor) const;
  textWord* firstWord(int bin) const;
  // Where a paragraph or line starts when bin a is the highest left: the bin
  // within four font sizes below whose first word starts furthest left.
  int firstReadingIndex(int a) const;

  void pullWord(textWord* word, int bin, removalSet& removals);
  // Takes a word that reads with the bag's lines from outside its column (a
  // line number in the gutter before it): the box grows only in height.
  void holdBeside(textWord* word);
  void removeWord(textWord* word, int bin, const binCursor& at = binCursor{});
  removalSet makeRemovals() const;
  void applyRemovals(const removalSet& removals);
  // Moves every word of other into this bag; other ends empty.
  void absorb(wordBag& other);
  void sort();
  // Reduces words repeated at nearly the same place (same text, every edge
  // within 0.2 font sizes) to their first copy in bin order.
  void removeDuplicates();

  using overlapTest = std::function<bool(const wordBag& para, const textWord& word)>;
  struct bandScan {
    overlapTest overlaps = nullptr;  // may the word join the paragraph?
    // The depths a word must lie within, widened by half the paragraph's
    // font size; the band grows to each word taken unless `freezeDepth`.
    double minDepth = 0, maxDepth = 0;
    double fontTol = 0;  // the largest font size mismatch; 0 for any
    // Counts the bins holding a word that would join, and takes none.
    bool detectOnly = false;
    bool freezeDepth = false;
    // `overlaps` holds only for Llx < para.Urx + rightReach: a walk over a
    // bin ordered by left edge stops early.
    std::optional<double> rightReach = std::nullopt;
    // Without it, a vertical ruling beside the bag is left to `overlaps`.
    bool besideRulingsWall = true;
    // With a memo whose `mayJoin` is empty, `overlaps` must read only the
    // paragraph's left and right edges and `testFs`.
    scanMemo* memo = nullptr;
    double testFs = 0;
  };
  // Takes the words of this bag that may join `para`; returns how many, or
  // in detect-only mode how many bins hold one that would.
  int scanBand(wordBag& para, const bandScan& scan);
  // Does a ruling, a column gutter, the end of a block drawn before the
  // other's or a break in the drawing lie between the word and this bag?
  bool blocked(const textWord& word, bool besideRulingsWall = true) const;
  bool rulingBeside(const textWord& word) const;
  // Do horizontal rulings across [x0, x1] stand above and below the word,
  // each within `reach` of it?
  bool ruledAboveAndBelow(const textWord& word, double x0, double x1, double reach) const;

  // "{box} fontsize=F n [\"text\" ...]" (diagnostics).
  std::string String() const;
};

wordBag buildWordBag(const std::vector<textWord*>& words, double pageTop, const sortedRulings* verticalRulings,
                     const sortedRulings* horizontalRulings);

}  // namespace paglex::extractor
