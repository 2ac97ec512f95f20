// Finding the blocks a paragraph wraps round from the lines the page draws.
#include "paglex/extractor/layout/rows/wrapped_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/rows/drawn_breaks.h"
#include "paglex/extractor/layout/rows/drawn_lines.h"
#include "paglex/extractor/layout/layout_notes.h"
#include "paglex/extractor/layout/text_line.h"

namespace paglex::extractor {
namespace {

// Lines of the other block clear of the wrapped one before one runs across
// it: a block beside one line only is a mark at the end of a paragraph.
// Pinned: 1 sets apart "a proof's box beside the last line"
// (WrappedBlocks.OnlyABlockDrawnApartThatAParagraphWrapsRoundStandsApart).
constexpr std::size_t kMinLinesBeside = 2;

// The white a block wraps round leaves beside its short lines: right of
// their ends (`left`: the short lines stand left of it) up to where its
// lines across reach, over the depths of those short lines and the wrapped
// block's own.
struct hole {
  bool left;
  double clearEdge, acrossEdge;  // the short lines' ends, the long lines' ends
  double minDepth, maxDepth;
  double gap;  // a word space of the wrapped block
  bool holds(const drawnLine& l) const {
    if (l.depth < minDepth || l.depth > maxDepth) return false;
    return left ? l.box.Llx >= clearEdge + gap && l.box.Urx <= acrossEdge + gap
                : l.box.Urx <= clearEdge - gap && l.box.Llx >= acrossEdge - gap;
  }
};

class wrapSearch {
 public:
  wrapSearch(std::span<textWord* const> words, const drawnLines& drawn, std::size_t budget)
      : words_(words), lines_(drawn.lines), blocks_(drawn.blocks), budget_(budget) {}

  // Only a block whose box meets another block's box may be wrapped round:
  // a page whose blocks all stand apart (most pages) is done. False when
  // none does.
  bool findCandidates() {
    if (blocks_.size() < 2) return false;
    std::vector<std::size_t> byBottom(blocks_.size());
    std::iota(byBottom.begin(), byBottom.end(), std::size_t{0});
    std::sort(byBottom.begin(), byBottom.end(), [&](std::size_t a, std::size_t b) { return blocks_[a].box.Lly < blocks_[b].box.Lly; });
    candidate_.assign(blocks_.size(), false);
    bool any = false;
    // Heights meet where the bottom of one box lies in the other's height.
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const PdfRectangle& box = blocks_[b].box;
      auto it = std::lower_bound(byBottom.begin(), byBottom.end(), box.Lly,
                                 [&](std::size_t a, double y) { return blocks_[a].box.Lly < y; });
      for (; it != byBottom.end() && blocks_[*it].box.Lly <= box.Ury; ++it) {
        if (++steps_ > budget_) return false;
        const PdfRectangle& other = blocks_[*it].box;
        if (*it == b || !(other.Llx <= box.Urx && other.Urx >= box.Llx)) continue;
        candidate_[b] = candidate_[*it] = true;
        any = true;
      }
    }
    if (!any) return false;
    for (const drawnLine& l : lines_) maxFontsize_ = std::fmax(maxFontsize_, l.fontsize);
    byDepth_ = linesByDepth(lines_);
    return true;
  }

  // Marks every block wrapped round, with the blocks that stand whole in
  // the same white beside the short lines; false when the budget ran out.
  bool markBlocks() {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      if (!candidate_[b] || marked(b)) continue;
      std::optional<hole> found = wrappedRound(b, true);
      if (!found) found = wrappedRound(b, false);
      if (steps_ > budget_) return false;
      if (!found) continue;
      mark(b, ++number_);
      if (!markBlocksIn(*found, number_)) return false;
    }
    return true;
  }

  std::size_t steps() const { return steps_; }
  bool spent() const { return steps_ > budget_; }
  std::uint32_t blocksMarked() const { return number_; }

 private:
  // Is the line clear of the block, on that side, by more than a word space?
  static bool clearOf(const drawnLine& l, const drawnBlock& b, bool left) {
    const double gap = kDrawnBreakGap * std::fmax(l.fontsize, b.fontsize);
    return left ? l.box.Urx <= b.box.Llx - gap : l.box.Llx >= b.box.Urx + gap;
  }

  // Does the line run across the block's middle from that side?
  static bool runsAcross(const drawnLine& l, const drawnBlock& b, bool left) {
    const double middle = 0.5 * (b.box.Llx + b.box.Urx);
    return left ? l.box.Urx >= middle : l.box.Llx <= middle;
  }

  // The nearest line level with a line of block b on the given side, of
  // another block; kNone for none.
  std::size_t neighbour(std::size_t b, bool left) {
    const drawnBlock& block = blocks_[b];
    for (std::size_t i = block.first; i < block.end; ++i) {
      const drawnLine& l = lines_[i];
      const double reach = kLineDepthTolerance * maxFontsize_;
      std::size_t best = kNone;
      for (std::size_t k : byDepth_.band(l.depth - reach, l.depth + reach)) {
        if (++steps_ > budget_) return kNone;
        const drawnLine& c = lines_[k];
        if (c.block == b || !onOneLine(c, l)) continue;
        const bool beside = left ? c.box.Urx <= l.box.Llx : c.box.Llx >= l.box.Urx;
        if (!beside) continue;
        if (best == kNone || (left ? c.box.Urx > lines_[best].box.Urx : c.box.Llx < lines_[best].box.Llx)) best = k;
      }
      if (best != kNone) return best;
    }
    return kNone;
  }

  // Is the word drawn right before the block, or right after it, level with
  // its first or last line? Then the drawing goes on along a line through
  // the block (a formula between the parts of a line): no block apart.
  bool drawnAlongALine(const drawnBlock& block) const {
    const drawnLine& top = lines_[block.first];
    const drawnLine& bottom = lines_[block.end - 1];
    return (top.first > 0 && overlapsInHeight(*words_[top.first - 1], top.box)) ||
           (bottom.last + 1 < words_.size() && overlapsInHeight(*words_[bottom.last + 1], bottom.box));
  }

  // Does the block of the nearest line on that side wrap round block b?
  // The white it leaves beside its short lines, or none.
  std::optional<hole> wrappedRound(std::size_t b, bool left) {
    if (drawnAlongALine(blocks_[b])) return std::nullopt;
    const std::size_t n = neighbour(b, left);
    if (n == kNone) return std::nullopt;
    const drawnBlock& block = blocks_[b];
    const drawnBlock& other = blocks_[lines_[n].block];
    if (!clearOf(lines_[n], block, left)) return std::nullopt;
    const double gap = kDrawnBreakGap * block.fontsize;
    hole h{left, left ? -kInfinity : kInfinity, left ? -kInfinity : kInfinity, lines_[block.first].depth, lines_[block.end - 1].depth, gap};
    // From the neighbour up and down through the other block's lines while
    // they stay clear; the first that does not must run across.
    std::size_t clear = 0;
    bool across = false;
    auto step = [&](const drawnLine& l) {
      ++steps_;
      if (clearOf(l, block, left)) {
        ++clear;
        h.clearEdge = left ? std::fmax(h.clearEdge, l.box.Urx) : std::fmin(h.clearEdge, l.box.Llx);
        h.minDepth = std::fmin(h.minDepth, l.depth);
        h.maxDepth = std::fmax(h.maxDepth, l.depth);
        return true;
      }
      if (runsAcross(l, block, left)) {
        across = true;
        h.acrossEdge = left ? std::fmax(h.acrossEdge, l.box.Urx) : std::fmin(h.acrossEdge, l.box.Llx);
      }
      return false;
    };
    for (std::size_t i = n + 1; i-- > other.first && steps_ <= budget_;) {
      if (!step(lines_[i])) break;
    }
    // Only a line under the block counts as running across: with a line
    // above, parallel.pdf p.18 read the right column's first lines ahead of
    // the paragraph across both columns (0.985 to 0.969 against mutool).
    across = false;
    for (std::size_t i = n + 1; i < other.end && steps_ <= budget_; ++i) {
      if (!step(lines_[i])) break;
    }
    if (steps_ > budget_ || !across || clear < kMinLinesBeside) return std::nullopt;
    return h;
  }

  bool marked(std::size_t b) const { return words_[lines_[blocks_[b].first].first]->wrappedBlock != 0; }

  void mark(std::size_t b, std::uint32_t number) {
    const drawnBlock& block = blocks_[b];
    for (std::size_t k = lines_[block.first].first; k <= lines_[block.end - 1].last; ++k) words_[k]->wrappedBlock = number;
  }

  // Marks the blocks whose lines all stand in the white; false when the
  // budget ran out.
  bool markBlocksIn(const hole& h, std::uint32_t number) {
    const double slack = kLineDepthTolerance * maxFontsize_;
    for (std::size_t k : byDepth_.band(h.minDepth - slack, h.maxDepth + slack)) {
      if (++steps_ > budget_) return false;
      const std::size_t b = lines_[k].block;
      if (!h.holds(lines_[k]) || marked(b)) continue;
      bool whole = true;
      for (std::size_t i = blocks_[b].first; i < blocks_[b].end && whole; ++i) {
        whole = ++steps_ <= budget_ && h.holds(lines_[i]);
      }
      if (steps_ > budget_) return false;
      if (whole) mark(b, number);
    }
    return true;
  }

  std::span<textWord* const> words_;
  const std::vector<drawnLine>& lines_;
  const std::vector<drawnBlock>& blocks_;
  linesByDepth byDepth_;
  std::vector<bool> candidate_;
  std::uint32_t number_ = 0;  // the last block marked
  double maxFontsize_ = 0;
  std::size_t steps_ = 0;
  std::size_t budget_;
};

}  // namespace

std::uint32_t markWrappedBlocks(std::span<textWord* const> words, const drawnLines& drawn, wrappedBlocksWork* work) {
  wrapSearch search(words, drawn, common::limits::kMaxWrapSearchStepsPerWord * words.size());
  if (search.findCandidates()) search.markBlocks();
  if (search.spent()) layoutNote("markWrappedBlocks: step budget spent, later blocks not weighed");
  if (work != nullptr) work->steps = search.steps();
  return search.blocksMarked();
}

}  // namespace paglex::extractor
