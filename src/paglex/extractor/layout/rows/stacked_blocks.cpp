// Rows drawn across blocks that read whole.
#include "paglex/extractor/layout/rows/stacked_blocks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "paglex/extractor/layout/drawing/drawing_order.h"
#include "paglex/extractor/layout/drawing/overlap_runs.h"
#include "paglex/extractor/layout/gutter_run.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {
namespace {

// A run of words drawn along one baseline, [first, last) of the words.
struct drawnRun {
  std::size_t first, last;
  double depth, fontsize;
  bool jumps;  // some word of it jumps across white to the next
  double llx, urx;
};

// A stretch of a run between its jumps (or a run drawn alone under the
// rows): one block's line, of one kind where its words share a face and
// size (`face` null where not).
struct piece {
  double llx, urx, lly, ury, depth, fontsize;
  const void* face;
  std::size_t column = 0, row = 0;
};

bool sameKind(const piece& a, const piece& b) {
  return a.face != nullptr && a.face == b.face && !(fontSizeMismatch(a.fontsize, b.fontsize) > kSameFontSize);
}

piece pieceOf(std::span<textWord* const> words, std::size_t first, std::size_t last) {
  const textWord& w = *words[first];
  piece p{w.Llx, w.Urx, w.Lly, w.Ury, w.depth, w.fontsize, wordFont(w)};
  for (std::size_t k = first + 1; k < last; ++k) {
    // A line of several faces (running text with code in it, a table's
    // explanation) is of no one kind.
    if (p.face != nullptr &&
        (wordFont(*words[k]) != p.face || fontSizeMismatch(words[k]->fontsize, p.fontsize) > kSameFontSize)) {
      p.face = nullptr;
    }
    p.llx = std::fmin(p.llx, words[k]->Llx);
    p.urx = std::fmax(p.urx, words[k]->Urx);
    p.lly = std::fmin(p.lly, words[k]->Lly);
    p.ury = std::fmax(p.ury, words[k]->Ury);
  }
  return p;
}

// Is `below` the run drawn next under `above`, within reach?
bool nextBelow(const drawnRun& above, const drawnRun& below, double maxStep) {
  const double down = below.depth - above.depth;
  return down > 0 && !onOneBaseline(above, below) && down <= maxStep;
}

// The pieces' places sorted by `key`.
template <class Key>
std::vector<std::size_t> sortedBy(const std::vector<piece>& pieces, Key key) {
  std::vector<std::size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(pieces[a]) < key(pieces[b]); });
  return order;
}

// The pieces' columns: pieces overlapping across are one column. Returns
// the number of columns, or 0 where two pieces of one run share a column.
std::size_t assignColumns(std::vector<piece>& pieces, const std::vector<std::size_t>& runOf) {
  const std::vector<std::size_t> order = sortedBy(pieces, [](const piece& p) { return p.llx; });
  std::size_t columns = 0;
  auto across = [&](std::size_t k) { return std::pair(pieces[k].llx, pieces[k].urx); };
  forEachOverlapRun(order, across, 0, [&](std::size_t begin, std::size_t end, double) {
    for (std::size_t k = begin; k < end; ++k) pieces[order[k]].column = columns;
    ++columns;
  });
  // Two pieces of one run in one column: a cell spanning columns, no stack.
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  seen.reserve(pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) seen.emplace_back(pieces[k].column, runOf[k]);
  std::sort(seen.begin(), seen.end());
  if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return 0;
  return columns;
}

// Numbers the rows of the pieces by baseline, top down.
void assignRows(std::vector<piece>& pieces) {
  const std::vector<std::size_t> order = sortedBy(pieces, [](const piece& p) { return p.depth; });
  std::size_t row = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && !onOneBaseline(pieces[order[k - 1]], pieces[order[k]])) ++row;
    pieces[order[k]].row = row;
  }
}

// Is the stack a block's lines: each of one kind, all centred on one axis
// or all flush left? Not a cell wrapped under its label nor a paragraph's
// lines beside a heading (luatex.pdf p.141, KeTPicStyleE.pdf p.8).
bool alignedStack(const std::vector<const piece*>& stack) {
  double fs = 0;
  for (const piece* p : stack) {
    if (p->face == nullptr) return false;
    fs = largerOf(fs, p->fontsize);
  }
  // Flush or centred within kFlushTolerance of the largest size. Pinned from
  // below: 0.05 reads authors_3_rounded row by row (lines starting on whole
  // points, centres up to 0.8 points off) in
  // DrawnRows.AuthorBlocksDrawnRowByRowReadWhole; from above nothing: a
  // block's lines are centred to a rounding or off by a set-in line's
  // indent, and 0.5 fails no test (0.2 moves no corpus page).
  const double tol = kFlushTolerance * fs;
  const piece& top = *stack.front();
  auto all = [&](auto&& same) { return std::all_of(stack.begin(), stack.end(), same); };
  return all([&](const piece* p) { return std::fabs(p->llx - top.llx) <= tol; }) ||
         all([&](const piece* p) { return std::fabs((p->llx + p->urx) - (top.llx + top.urx)) <= 2 * tol; });
}

// Is each stack headed by a line larger than every line under it in all
// of them, the heads of one kind: a name over its affiliation? A table's
// header row is set in the cells' size, bold or not.
bool headedStacks(const std::vector<std::vector<const piece*>>& stacks) {
  const piece& head = *stacks.front().front();
  for (const std::vector<const piece*>& s : stacks) {
    if (!sameKind(*s.front(), head)) return false;
    for (const std::vector<const piece*>& t : stacks) {
      for (std::size_t r = 1; r < t.size(); ++r) {
        if (!(s.front()->fontsize > t[r]->fontsize && fontSizeMismatch(s.front()->fontsize, t[r]->fontsize) > kSameFontSize)) {
          return false;
        }
      }
    }
  }
  return true;
}

// The region of the pieces where they are blocks read whole: columns of two
// pieces or more, each a stack from the first row down with no row
// missing, not all as long, each closed by a piece of one kind that stands
// nowhere else in them, or, where the page draws each block whole, each
// headed by a larger line. Each block is one cell of the region's one row.
std::optional<rowRegion> stackedBlocks(std::vector<piece>& pieces, const std::vector<std::size_t>& runOf,
                                       bool drawnWhole) {
  // A line of several faces is of no kind: no stack holds it (`alignedStack`).
  if (std::any_of(pieces.begin(), pieces.end(), [](const piece& p) { return p.face == nullptr; })) {
    return std::nullopt;
  }
  const std::size_t columns = assignColumns(pieces, runOf);
  if (columns < 2) return std::nullopt;
  assignRows(pieces);
  std::vector<std::vector<const piece*>> stacks(columns);
  for (const piece& p : pieces) stacks[p.column].push_back(&p);
  for (std::vector<const piece*>& s : stacks) {
    std::sort(s.begin(), s.end(), [](const piece* a, const piece* b) { return a->row < b->row; });
    if (s.size() < 2 || !alignedStack(s)) return std::nullopt;
    for (std::size_t r = 0; r < s.size(); ++r) {
      if (s[r]->row != r) return std::nullopt;
    }
  }
  auto closed = [&] {
    const piece& closing = *stacks.front().back();
    bool unequal = false;
    for (const std::vector<const piece*>& s : stacks) {
      if (!sameKind(*s.back(), closing)) return false;
      unequal = unequal || s.back()->row != closing.row;
      for (std::size_t r = 0; r + 1 < s.size(); ++r) {
        if (sameKind(*s[r], closing)) return false;
      }
    }
    return unequal;
  };
  if (!closed() && !(drawnWhole && headedStacks(stacks))) return std::nullopt;
  rowRegion region;
  region.top = -kInfinity;
  region.bottom = kInfinity;
  region.mode = regionMode::downBlocks;
  region.votes = {regionVote::stackedBlocks};
  for (const std::vector<const piece*>& s : stacks) {
    regionCell& block = region.cells.emplace_back(regionCell{0, 0, 0, kInfinity, kInfinity, -kInfinity, -kInfinity});
    for (const piece* p : s) {
      block.Llx = std::fmin(block.Llx, p->llx);
      block.Lly = std::fmin(block.Lly, p->lly);
      block.Urx = std::fmax(block.Urx, p->urx);
      block.Ury = std::fmax(block.Ury, p->ury);
      region.fontsize = largerOf(region.fontsize, p->fontsize);
    }
    region.top = std::fmax(region.top, block.Ury);
    region.bottom = std::fmin(region.bottom, block.Lly);
  }
  region.stripsFromCells();
  // Blocks side by side stand apart by white that growth would not bridge
  // between two words of a line: where two touch (a chemical formula's
  // atoms, each with its number under it), they are no blocks.
  for (std::size_t s = 0; s + 1 < region.strips.size(); ++s) {
    if (region.strips[s + 1].Llx - region.strips[s].Urx < kHorizontalGap * region.fontsize) return std::nullopt;
  }
  return region;
}

// The end of the chain of runs from `first`: each drawn next under the one
// before within kRowReach, overlapping it across, starting right of `left`
// (one block's lines, not a paragraph under all the blocks).
std::size_t chainEnd(const std::vector<drawnRun>& runs, std::size_t first, double left = -kInfinity) {
  std::size_t end = first + 1;
  while (end < runs.size() && runs[end].llx > left && runs[end].llx <= runs[end - 1].urx &&
         runs[end - 1].llx <= runs[end].urx &&
         nextBelow(runs[end - 1], runs[end], kRowReach * largerOf(runs[end - 1].fontsize, runs[end].fontsize))) {
    ++end;
  }
  return end;
}

// Blocks the page draws whole, one after the other: a chain of lines, then
// back up to the row of one of its lines, right of them, another chain, and
// so on; the blocks run from that row down. A page holds one such row of
// blocks (author blocks under a title): rows of them, one under the other,
// are a grid of cells drawn one by one (mcf_example.pdf's molecules, each
// a name over its formula, read row by row). Weighs each group's lines as
// pieces, counted in `weighed`. Linear in the runs.
std::optional<rowRegion> blocksDrawnWhole(std::span<textWord* const> words, const std::vector<drawnRun>& runs,
                                          std::size_t& weighed) {
  std::vector<piece> pieces;
  std::vector<std::size_t> runOf;
  std::vector<std::pair<std::size_t, std::size_t>> blocks;  // [first, end) of the runs
  std::vector<rowRegion> found;
  for (std::size_t i = 0; i < runs.size();) {
    const std::size_t end = chainEnd(runs, i);
    if (end == runs.size()) break;
    // The line of the chain the next run goes back up level with, right of
    // the chain from there down.
    std::size_t top = end;
    double right = -kInfinity;
    for (std::size_t k = end; k-- > i;) {
      right = std::fmax(right, runs[k].urx);
      if (runs[end].llx > right && onOneBaseline(runs[k], runs[end])) {
        top = k;
        break;
      }
    }
    if (top == end) {
      i = end;
      continue;
    }
    blocks.assign(1, {top, end});
    std::size_t next = end;
    while (next < runs.size()) {
      const std::size_t stop = chainEnd(runs, next, right);
      blocks.emplace_back(next, stop);
      double reach = -kInfinity;
      for (std::size_t k = next; k < stop; ++k) reach = std::fmax(reach, runs[k].urx);
      right = reach;
      next = stop;
      if (!(next < runs.size() && runs[next].llx > reach && onOneBaseline(runs[top], runs[next]))) break;
    }
    i = next;
    pieces.clear();
    runOf.clear();
    for (const auto& [first, stop] : blocks) {
      for (std::size_t k = first; k < stop; ++k) {
        pieces.push_back(pieceOf(words, runs[k].first, runs[k].last));
        runOf.push_back(k);
      }
    }
    weighed += pieces.size();
    if (std::optional<rowRegion> region = stackedBlocks(pieces, runOf, true)) {
      region->firstDrawn = runs[blocks.front().first].first;
      region->endDrawn = runs[blocks.back().second - 1].last;
      found.push_back(std::move(*region));
    }
  }
  if (found.size() != 1) return std::nullopt;
  return std::move(found.front());
}

}  // namespace

std::vector<rowRegion> voteStackedBlocks(std::span<textWord* const> words, const drawnJumps& jumps,
                                         std::size_t* weighedOut) {
  if (jumps.size() != words.size()) return {};  // jumps of other words
  std::vector<drawnRun> runs;
  runs.reserve(words.size());  // a word a run at most
  // Each run measured in the one walk that finds its end (`drawnRunEnd`).
  // The walk keeps the run's measures apart and steps along its jumps
  // beside its words.
  for (std::size_t first = 0; first < words.size();) {
    double fontsize = 0, llx = kInfinity, urx = -kInfinity;
    bool jumpsAcross = false;
    std::size_t last = first;
    for (auto jump = jumps.begin() + static_cast<std::ptrdiff_t>(first);; ++jump) {
      const textWord& w = *words[last++];
      // The run's measures come first: a NaN size or edge of a word leaves
      // them be.
      fontsize = std::max(fontsize, w.fontsize);
      llx = std::min(llx, w.Llx);
      urx = std::max(urx, w.Urx);
      if (last == words.size() || w.drawnNext != words[last]) break;
      jumpsAcross = jumpsAcross || *jump;
    }
    runs.push_back(drawnRun{first, last, words[first]->depth, fontsize, jumpsAcross, llx, urx});
    first = last;
  }
  std::size_t weighed = 0;
  std::vector<rowRegion> regions;
  if (std::optional<rowRegion> region = blocksDrawnWhole(words, runs, weighed)) regions.push_back(std::move(*region));
  std::vector<piece> pieces;
  std::vector<std::size_t> runOf;
  for (std::size_t r = 0; r < runs.size();) {
    if (!runs[r].jumps) {
      ++r;
      continue;
    }
    // The rows drawn across, one under the other within kRowReach, then the
    // runs drawn alone under them no further down than the rows' widest
    // step (give or take a baseline's tolerance): a longer block's last
    // lines. No such tail fails the two-block cases of
    // DrawnRows.AuthorBlocksDrawnRowByRowReadWhole (the longer block's mail
    // address stands alone under the rows); a reach of three steps takes in
    // the abstract's heading, centred between them, and fails them too.
    std::size_t end = r + 1;
    double step = 0;
    while (end < runs.size() && runs[end].jumps &&
           nextBelow(runs[end - 1], runs[end], kRowReach * largerOf(runs[end - 1].fontsize, runs[end].fontsize))) {
      step = std::fmax(step, runs[end].depth - runs[end - 1].depth);
      ++end;
    }
    std::size_t tail = end;
    while (tail < runs.size() && !runs[tail].jumps &&
           nextBelow(runs[tail - 1], runs[tail],
                     step + kSameBaseline * largerOf(runs[tail - 1].fontsize, runs[tail].fontsize))) {
      ++tail;
    }
    // One row drawn across makes no stack: its pieces are not weighed.
    if (end - r < 2) {
      r = end;
      continue;
    }
    pieces.clear();
    runOf.clear();
    for (std::size_t k = r; k < tail; ++k) {
      std::size_t start = runs[k].first;
      for (std::size_t w = runs[k].first; w < runs[k].last; ++w) {
        if (w + 1 < runs[k].last && !jumps[w]) continue;
        pieces.push_back(pieceOf(words, start, w + 1));
        runOf.push_back(k);
        start = w + 1;
      }
    }
    weighed += pieces.size();
    if (std::optional<rowRegion> region = stackedBlocks(pieces, runOf, false)) {
      region->firstDrawn = runs[r].first;
      region->endDrawn = runs[tail - 1].last;
      regions.push_back(std::move(*region));
    }
    r = end;
  }
  if (weighedOut != nullptr) *weighedOut = weighed;
  return regions;
}

void addGuttersBetweenBlocks(std::span<const rowRegion> regions, columnGutters& gutters) {
  for (const rowRegion& r : regions) {
    if (r.mode != regionMode::downBlocks) continue;
    for (std::size_t s = 0; s + 1 < r.strips.size(); ++s) {
      gutters.push_back(columnGutter{.left = r.strips[s].Urx, .right = r.strips[s + 1].Llx, .bottom = r.bottom,
                                     .top = r.top, .fontsize = r.fontsize, .betweenBlocks = true});
    }
  }
}

}  // namespace paglex::extractor
