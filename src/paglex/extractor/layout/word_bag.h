// Word bags: words sorted into depth bins 6 units high, each bin in reading
// order, with the page's rulings that keep words apart.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/layout.h"
#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

// Height of a depth bin. 3 or 12 fails only WordBag.BinIndex and
// WordBag.BuildAndBands, which spell the height out; no page test fails.
inline constexpr double kDepthBinHeight = 6;

// The bin of a depth: floor-like for negative depths (-6 is bin -2), the
// integer part otherwise; saturated to the int range (NaN is bin 0).
int binIndex(double depth);

// How far paragraph growth reaches: font sizes above and below the bag (the
// first scan, its band widened by half the bag's font size), beside it (the
// second) and right of it where a line continues (the third and fourth). Pinned: 0.5 fails
// TextPage.ParagraphGrowth (and most drawn-order tests), 2
// TextPage.ReadingOrder and DrawnRows.PagesDrawnRowByRowReadRowByRow.
inline constexpr double kVerticalReach = 1;
// The gap beside the bag the second scan bridges; wider white parts a
// row's labels from their values before growth (`label_column`). Pinned:
// 0.2 fails TextPage.ParagraphGrowth and DrawnRows.LabelsBesideTheirValuesReadRowByRowHoweverDrawn,
// 0.8 TextPage.ParagraphGrowth and DrawnRows.ASmallWordDrawnJustBeforeALineReadsWithIt.
inline constexpr double kHorizontalGap = 0.4;
// Pinned: 0.5 fails TextPage.ParagraphGrowth and ColumnGutters.PagesInColumnsReadColumnByColumn,
// 2 TextPage.ParagraphGrowth and TableRows.TexTablesDrawnAcrossReadRowByRow.
inline constexpr double kContinuationGap = 1;
// The font size mismatch the first scan accepts: a heading in a larger size
// over a column grows apart from it. No test fails at 0.02 or 0.08; real
// pages move: 0.02 changes 27 files (drm.pdf, erewhon-doc.pdf), 0.08 changes 71 (cantarell.pdf).
inline constexpr double kVerticalFontTol = 0.04;

// Where a search of one bin for one depth range resumes: the slots before
// `slot` hold no word of the range. It belongs to one bin and one range,
// and goes stale (the search starts over) when the bin's slots move.
struct binCursor {
  std::uint64_t layout = 0;
  std::size_t slot = 0;
};

// The words of one bin in order. Words taken out leave a hole that later
// walks skip and that is compacted once holes outnumber words, so taking
// words off the front one by one costs constant time each.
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
  // Takes out the first entry that is `w` (by identity), in place when the
  // cursor stands on it; false when absent.
  bool remove(const textWord* w, const binCursor& at = binCursor{});
  // Takes out every word of the list; the others keep their order.
  void removeAll(const std::vector<textWord*>& gone);
  // The first word with lo <= depth <= hi, searched from the cursor on;
  // the cursor is left on it (or past the end).
  textWord* firstInDepth(double lo, double hi, binCursor& cursor) const;
  // Ascending left edge; equal left edges keep their order.
  void sortByLlx();

  // False when no word of the bin has lo <= depth <= hi (true may still
  // mean none): the depths seen are bounded, removals aside.
  bool mayHoldDepth(double lo, double hi) const { return !(maxDepth_ < lo || minDepth_ > hi); }
  // The words are in ascending left edge, none NaN, so a walk can stop at
  // the first word too far right.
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

// Words taken out of a bag during a scan, by bin, removed only when the scan
// is over.
using removalSet = std::map<int, std::vector<textWord*>>;

struct pageDrawing;
struct wordBag;

// What one kind of band scan learnt, for one paragraph, of the bins of the
// bag it walks: runs of quiet bins, whose words all failed the scan's font
// test or could not pass its overlap test, and cannot while the paragraph
// keeps its left and right edges and its font size and the scan measures by
// the same size. `mayJoin`, when set, holds for every word that can pass
// the overlap test and reads only those; without it the overlap test itself
// must read only those. Words only ever leave the bag, so the runs stand
// while what they read stands, and the next scan jumps them: a tall
// paragraph does not walk the same words beside it on every pass of its
// growth. A word joining the paragraph in the middle of a scan ends what
// the memo knows; the scan then walks every bin.
struct scanMemo {
  std::function<bool(const wordBag& para, const textWord& word)> mayJoin;
  // Drops the runs unless the paragraph stands as they were learnt;
  // records how it stands.
  void holdFor(const wordBag& para, double testFs);
  bool holds(const wordBag& para, double testFs) const;
  // Forgets every run (the paragraph changed under the scan).
  void forget();
  std::map<int, int> quietRuns;  // first bin -> last bin of a run of quiet bins

 private:
  static std::array<std::uint64_t, 4> stateOf(const wordBag& para, double testFs);
  std::array<std::uint64_t, 4> state_{};
  bool known_ = false;
};

struct wordBag : PdfRectangle {
  double fontsize = 0;
  // The page's rulings by direction, sorted for `blocks`; nullptr for none.
  const sortedRulings* verticalRulings = nullptr;
  const sortedRulings* horizontalRulings = nullptr;
  // The bottom rules of the page's ruled tables (their grids' lower edges);
  // nullptr for none. Where a rule is drawn there, text right under it is
  // parted from the table by its letters, not its box, which runs up
  // through the rule.
  const sortedRulings* tableEnds = nullptr;
  // The page's column gutters, walls like the vertical rulings; nullptr for
  // none.
  const columnGutters* gutters = nullptr;
  // How the page drew its words; nullptr when not measured.
  const pageDrawing* drawing = nullptr;
  // The block a paragraph wraps round that the bag's words belong to
  // (`textWord::wrappedBlock`), grown apart from the other words; 0 for
  // none. Bags of two blocks never merge.
  std::uint32_t wrappedBlock = 0;
  // A row region's words, read across their rows: each row one line, left
  // to right across any white; merges with no other bag.
  bool acrossRows = false;
  double pageTop = 0;
  std::map<int, wordBin> depthBins;  // no empty bins
  // Bins, words and runs of bins the band scans of this bag visited: the
  // work of growing paragraphs out of it.
  std::size_t scanSteps = 0;

  const PdfRectangle& bbox() const { return *this; }
  // May the page's drawing decide where the geometry leaves a choice?
  bool drawingDecides() const;
  // Are the lead-ins the drawing marked read with their lines? Where it
  // decides, and on a page drawn straight across its columns: the lead-ins
  // were marked before the gutter search found it so, and a line number
  // drawn just before its line reads with it however the rows are drawn;
  // and on a page whose list numbers lead into their items, however drawn.
  bool readsLeadIns() const;
  // Depth of the bottom of a line of the bag's font size at its top edge,
  // and of its bottom edge.
  double topDepth() const { return pageTop - (Ury - fontsize); }
  double bottomDepth() const { return pageTop - Lly; }
  bool empty() const { return depthBins.empty(); }

  std::vector<int> depthIndexes() const;
  // binIndex(depth) clamped to the existing bins; the bag must not be empty.
  int getDepthIdx(double depth) const;
  // The indexes of the bins from lo to hi, in order: a view of the bins,
  // made without allocating (a line's words are looked for band by band),
  // which a loop that erases bins copies first (depthRange, depthBand).
  auto binsBetween(int lo, int hi) const {
    const auto first = depthBins.lower_bound(lo);
    return std::ranges::subrange(first, lo <= hi ? depthBins.upper_bound(hi) : first) | std::views::keys;
  }
  // The bins holding depths minDepth to maxDepth (clamped); none when empty.
  auto binsInBand(double minDepth, double maxDepth) const {
    if (depthBins.empty()) return binsBetween(1, 0);
    return binsBetween(getDepthIdx(minDepth), getDepthIdx(maxDepth));
  }
  std::vector<int> depthRange(int lo, int hi) const;
  std::vector<int> depthBand(double minDepth, double maxDepth) const;
  // The first word of the bin with minDepth <= depth <= maxDepth.
  textWord* highestWord(int bin, double minDepth, double maxDepth) const;
  // The same, resumed from the bin's cursor for this range (a line built
  // word by word asks one bin again and again).
  textWord* highestWord(int bin, double minDepth, double maxDepth, binCursor& cursor) const;
  textWord* firstWord(int bin) const;
  // Where a paragraph or line should start when bin a is the highest left:
  // the bin within four font sizes below a whose first word starts furthest
  // left (strictly).
  int firstReadingIndex(int a) const;
  // Takes out the word a paragraph or line starts with, the first of the
  // bin `firstReadingIndex` gives for the highest bin; nullptr when empty.
  textWord* takeFirstReadingWord();

  void pullWord(textWord* word, int bin, removalSet& removals);
  // Takes a word that reads with the bag's lines but stands outside its
  // column (a line number in the gutter before it): the box grows only in
  // height, so the bag stays on its side of the gutter.
  void holdBeside(textWord* word);
  // Takes the word out of its bin, in place when the bin's cursor stands
  // on it.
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
  // What a band scan weighs and how it takes the words it finds.
  struct bandScan {
    // Does the word stand where it may join the paragraph?
    overlapTest overlaps = nullptr;
    // The depths a word must lie within, widened by half the paragraph's
    // font size; the band grows to each word taken unless `freezeDepth`.
    double minDepth = 0, maxDepth = 0;
    // The largest font size mismatch a word may show; 0 for any.
    double fontTol = 0;
    // Counts the bins holding a word that would join, and takes none.
    bool detectOnly = false;
    bool freezeDepth = false;
    // With it, `overlaps` holds only for words with Llx < para.Urx +
    // rightReach, which lets a walk over a bin ordered by left edge stop
    // early.
    std::optional<double> rightReach = std::nullopt;
    // Without it, a vertical ruling or a column gutter between the bag and a
    // word beside it is left to `overlaps` to weigh.
    bool wallsBeside = true;
    // With a memo whose `mayJoin` is empty, `overlaps` must read only the
    // paragraph's left and right edges and `testFs`.
    scanMemo* memo = nullptr;
    double testFs = 0;
  };
  // Words of this bag that may join `para` (see the paragraph growth);
  // returns how many joined, or in detect-only mode how many bins hold one
  // that would.
  int scanBand(wordBag& para, const bandScan& scan);
  // Does a ruling, a column gutter, the end of a block drawn before the
  // other's or a break in the page's drawing lie between the word and
  // this bag? Without `wallsBeside`, vertical rulings and gutters are not
  // asked.
  bool blocked(const textWord& word, bool wallsBeside = true) const;
  // Does a vertical ruling stand between the bag and a word beside it?
  bool rulingBeside(const textWord& word) const;
  // Do horizontal rulings across [x0, x1] stand both above and below the
  // word, each within `reach` of it?
  bool ruledAboveAndBelow(const textWord& word, double x0, double x1, double reach) const;

  // "{box} fontsize=F n [\"text\" ...]" (diagnostics).
  std::string String() const;
};


wordBag buildWordBag(const std::vector<textWord*>& words, double pageTop, const sortedRulings* verticalRulings,
                     const sortedRulings* horizontalRulings);

}  // namespace paglex::extractor
