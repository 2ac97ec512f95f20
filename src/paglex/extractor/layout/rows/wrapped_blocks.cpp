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
// A block whose white the blocks drawn after the other one close holds as
// many lines itself: a graph's axis label of one line beside the lines of
// its legend is none (with one line allowed, mpgraph.pdf p.7 reads the
// axis figures out of their places, 0.866 to 0.847 against mutool).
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
  bool closedUnder = false;  // by a line under the other block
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

  // Only a block whose box meets another block's box may be wrapped round,
  // or one right of a block starting higher (a paragraph that ends beside
  // it): a page whose blocks all stand apart, or side by side from one top
  // (columns), is done. False when none may.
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
        if (*it == b) continue;
        if (other.Llx <= box.Urx && other.Urx >= box.Llx) {
          candidate_[b] = candidate_[*it] = true;
        } else if (other.Ury > box.Ury && other.Urx < box.Llx) {
          candidate_[b] = true;
        } else if (box.Ury > other.Ury && box.Urx < other.Llx) {
          candidate_[*it] = true;
        } else {
          continue;
        }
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
      if (found->closedUnder) closedUnder_.push_back(number_);
      if (!markBlocksIn(*found, number_)) return false;
    }
    return true;
  }

  std::size_t steps() const { return steps_; }
  bool spent() const { return steps_ > budget_; }
  std::uint32_t blocksMarked() const { return number_; }
  const std::vector<std::uint32_t>& closedUnder() const { return closedUnder_; }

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

  // How the drawing runs on along the block's lines: through the block where
  // the word drawn right before it stands level with its first line, or the
  // one right after level with its last (a formula inside a line); away from
  // it where the word after goes on away from the lines beside it (a table's
  // header row drawn on from its first cell under the caption).
  enum class runOn { none, through, away };
  runOn drawnAlongALine(const drawnBlock& block, bool left) const {
    const drawnLine& top = lines_[block.first];
    const drawnLine& bottom = lines_[block.end - 1];
    if (top.first > 0 && overlapsInHeight(*words_[top.first - 1], top.box)) return runOn::through;
    if (bottom.last + 1 >= words_.size()) return runOn::none;
    const textWord& after = *words_[bottom.last + 1];
    if (!overlapsInHeight(after, bottom.box)) return runOn::none;
    return (left ? after.Llx < bottom.box.Llx : after.Urx > bottom.box.Urx) ? runOn::through : runOn::away;
  }

  // Does the block of the nearest line on that side wrap round block b?
  // The white it leaves beside its short lines, or none.
  std::optional<hole> wrappedRound(std::size_t b, bool left) {
    // A block the drawing goes through is no block apart; one it goes on
    // from is one only where the white is closed under the paragraph beside
    // it (read apart wherever a paragraph's own lines closed it, change
    // histories beside each other, scripture.pdf p.65, fell).
    const runOn along = drawnAlongALine(blocks_[b], left);
    if (along == runOn::through) return std::nullopt;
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
    // The other block may end beside the block (a paragraph's last lines
    // beside a taller table): the walk goes on into the blocks drawn next,
    // each starting under the line before, and the first line under the
    // block running across both from edge to edge ends the white. Only where
    // the page draws the block, right of the other, before it, the other
    // starting a line above it and running on as low (pdfTeX draws a wrapped
    // table before the paragraph): a block left of the lines tells no wrapped
    // table from a column beside a taller one (scripture.pdf p.65 and five
    // pages more fell by 0.013 to 0.061 against mutool).
    const std::size_t last = block.end - 1;
    const drawnLine& otherTop = lines_[other.first];
    const bool startsAbove = left && b < lines_[n].block && otherTop.depth < lines_[block.first].depth &&
                             !onOneLine(otherTop, lines_[block.first]);
    std::size_t i = n + 1, end = other.end;
    bool past = false;  // walking the blocks drawn after the other one
    for (; steps_ <= budget_; ++i) {
      if (i == end) {
        if (i >= lines_.size() || !(lines_[i].depth > lines_[i - 1].depth) || !startsAbove ||
            block.end - block.first < kMinLinesBeside || lines_[i - 1].depth < lines_[last].depth) {
          break;
        }
        past = true;
        end = blocks_[lines_[i].block].end;
      }
      if (!past) {
        if (!step(lines_[i])) break;
        continue;
      }
      ++steps_;
      const PdfRectangle& box = lines_[i].box;
      const double gap = kDrawnBreakGap * std::fmax(lines_[i].fontsize, block.fontsize);
      if (lines_[i].depth > lines_[last].depth && box.Llx <= std::fmin(other.box.Llx, block.box.Llx) + gap &&
          box.Urx >= std::fmax(other.box.Urx, block.box.Urx) - gap) {
        across = true;
        break;
      }
    }
    if (steps_ > budget_ || !across || clear < kMinLinesBeside || (along == runOn::away && !past)) {
      return std::nullopt;
    }
    h.closedUnder = past;
    // Closed under the other block, the white reaches across the block it
    // holds and down to the line that closes it, so that the other blocks
    // standing in it (a table's cells under its caption) are held whole.
    if (past) {
      h.acrossEdge = left ? block.box.Urx : block.box.Llx;
      h.maxDepth = std::fmax(h.maxDepth, lines_[i].depth - (lines_[i].box.Ury - lines_[i].box.Lly));
    }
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
  std::vector<std::uint32_t> closedUnder_;
  double maxFontsize_ = 0;
  std::size_t steps_ = 0;
  std::size_t budget_;
};

}  // namespace

std::uint32_t markWrappedBlocks(std::span<textWord* const> words, const drawnLines& drawn,
                                wrappedBlocksWork* work, std::vector<std::uint32_t>* closedUnder) {
  wrapSearch search(words, drawn, common::limits::kMaxWrapSearchStepsPerWord * words.size());
  if (search.findCandidates()) search.markBlocks();
  if (search.spent()) layoutNote("markWrappedBlocks: step budget spent, later blocks not weighed");
  if (work != nullptr) work->steps = search.steps();
  if (closedUnder != nullptr) *closedUnder = search.closedUnder();
  return search.blocksMarked();
}

void dropGuttersBesideWrappedBlocks(const pageRows& rows, std::span<const std::uint32_t> closedUnder,
                                    columnGutters& gutters) {
  if (closedUnder.empty()) return;
  std::erase_if(gutters, [&](const columnGutter& g) {
    bool left = false, leftOther = false, right = false, rightOther = false;
    for (const textWord* w : rows.words) {
      if (!(w->Lly <= g.top && w->Ury >= g.bottom)) continue;
      const bool wrapped = std::find(closedUnder.begin(), closedUnder.end(), w->wrappedBlock) != closedUnder.end();
      if (w->Llx >= g.rightColumnEdge()) {
        (wrapped ? right : rightOther) = true;
      } else if (w->Urx <= g.right) {
        (wrapped ? left : leftOther) = true;
      }
    }
    return (left && !leftOther) || (right && !rightOther);
  });
}

}  // namespace paglex::extractor
