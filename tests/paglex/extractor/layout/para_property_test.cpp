// Neighbour links and reading order against the plain versions on random
// layouts: columns, grids with touching cells, identical boxes, boxes of
// zero width or height, and boxes whose edges are upside down.
#include <gtest/gtest.h>

#include <random>

#include "paglex/extractor/layout/reading_order.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/para_reference.h"

namespace paglex::extractor {
namespace {

using testing::makePara;

// Random paragraph lists go through the fast layout code and through a plain reference version,
// and the two results must be equal. randomLayout builds a shuffled list of one shape, and linksOf
// reads the neighbour links out and blanks them between runs. The first test then compares the
// eBBox values, the pairwise reading order and the full order on the same paragraphs, in that
// sequence. The second checks llyRange against a linear filter. Fixed seeds let the round number
// in a failure message lead back to the same case.
enum class shape { columns, grid, scattered, inverted };

// Coordinates on a coarse lattice, so that edges touch and coincide often.
paraList randomLayout(layoutArena& arena, std::mt19937& rng, shape kind) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double fonts[] = {5, 10, 10, 12};
  auto fs = [&] { return fonts[pick(0, 3)]; };
  paraList paras;
  switch (kind) {
    case shape::columns: {
      const int cols = pick(1, 4);
      for (int c = 0; c < cols; ++c) {
        // Boxes stack downwards from y. A height of 0 gives a flat box and a gap of 0 makes two
        // paragraphs share an edge. Columns start about 200 apart and a box can reach 200 right of
        // x, so neighbouring columns can touch or overlap.
        double y = 900 - pick(0, 4) * 10;
        const double x = c * 200 + pick(-2, 2) * 5;
        for (int k = pick(1, 6); k > 0; --k) {
          const double h = pick(0, 6) * 10;
          paras.push_back(makePara(arena, x + pick(-1, 1) * 5, y - h, x + 150 + pick(-1, 1) * 50, y, fs()));
          y -= h + pick(0, 2) * 5;
        }
      }
      if (pick(0, 1) == 1) paras.push_back(makePara(arena, 0, 950, 150 * cols, 980, fs()));  // heading
      break;
    }
    case shape::grid: {
      const int rows = pick(1, 5), cols = pick(1, 5);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          // About one cell in ten is left out, so the grid has holes, and a small grid can come
          // out empty.
          if (pick(0, 9) == 0) continue;
          // Cells are 50 by 20. A right edge at x + 50 touches a next cell that starts at its own
          // x, and a bottom at y - 20 touches the row below, or overlaps it by 0.1 where that
          // row's top is raised.
          const double x = c * 50, y = 800 - r * 20;
          paras.push_back(makePara(arena, x + pick(0, 2) * 5, y - 10 - pick(0, 1) * 10, x + 40 + pick(0, 2) * 5,
                                   y + pick(0, 1) * 0.1, fs()));
        }
      }
      break;
    }
    case shape::scattered:
    case shape::inverted: {
      for (int k = pick(1, 40); k > 0; --k) {
        // About one time in six an earlier box is repeated exactly, so ties between identical
        // boxes have to be settled the same way by both versions; the font size is drawn afresh.
        if (!paras.empty() && pick(0, 5) == 0) {
          const textPara& twin = *paras[static_cast<std::size_t>(pick(0, static_cast<int>(paras.size()) - 1))];
          paras.push_back(makePara(arena, twin.Llx, twin.Lly, twin.Urx, twin.Ury, fs()));
          continue;
        }
        const double x = pick(0, 20) * 10, y = pick(0, 20) * 10;
        double w = pick(0, 8) * 10, h = pick(0, 4) * 5;
        // Width and height flip independently, so a box can have its left edge right of its right
        // edge, its bottom above its top, or both.
        if (kind == shape::inverted && pick(0, 3) == 0) w = -w;
        if (kind == shape::inverted && pick(0, 3) == 0) h = -h;
        paras.push_back(makePara(arena, x, y, x + w, y + h, fs()));
      }
      break;
    }
  }
  // The building order runs down columns and along rows; shuffling keeps the results from leaning
  // on a list already near reading order.
  std::shuffle(paras.begin(), paras.end(), rng);
  return paras;
}

struct links {
  textPara *left, *right, *above, *below;
  bool operator==(const links&) const = default;
};

// Blanking the links after reading them means the next version starts from nothing: a link it
// fails to set shows up as null instead of passing on the other version's value.
std::vector<links> linksOf(const paraList& paras) {
  std::vector<links> out;
  for (textPara* p : paras) {
    out.push_back({p->left, p->right, p->above, p->below});
    p->left = p->right = p->above = p->below = nullptr;
  }
  return out;
}

TEST(ParaProperty, FastVersionsAgreeWithPlainOnes) {
  std::mt19937 rng(20261214);
  const shape kinds[] = {shape::columns, shape::grid, shape::scattered, shape::inverted};
  int linked = 0, ruled3 = 0;
  for (int round = 0; round < 1600; ++round) {
    const shape kind = kinds[round % 4];
    layoutArena arena;
    paraList paras = randomLayout(arena, rng, kind);

    paras.addNeighbours();
    const std::vector<links> fast = linksOf(paras);
    reference::addNeighbours(paras);
    const std::vector<links> plain = linksOf(paras);
    ASSERT_EQ(fast, plain) << "round " << round;
    // Counted so that the floor at the end fails if the layouts stop producing neighbours and the
    // comparisons become empty.
    for (const links& l : fast) linked += l.left != nullptr || l.below != nullptr;

    // Both versions write the same eBBox field, so the plain results are copied out before the
    // fast run overwrites them.
    reference::computeEBBoxes(paras);
    std::vector<PdfRectangle> plainBoxes;
    for (const textPara* p : paras) plainBoxes.push_back(p->eBBox);
    paras.computeEBBoxes();
    for (std::size_t i = 0; i < paras.size(); ++i) ASSERT_EQ(paras[i]->eBBox, plainBoxes[i]) << "round " << round;

    const std::vector<int> ordering = paras.llyOrdering();
    readBeforeIndex index(paras, ordering);
    for (int a = 0; a < static_cast<int>(paras.size()); ++a) {
      for (int b = 0; b < static_cast<int>(paras.size()); ++b) {
        if (a == b) continue;
        // Both orders of a pair are asked, since a before b says nothing by itself about b before
        // a.
        const bool want = reference::readBefore(paras, ordering, a, b);
        ASSERT_EQ(index.readBefore(a, b), want) << "round " << round << " a=" << a << " b=" << b;
        ruled3 += paras[static_cast<std::size_t>(a)]->eBBox.Urx < paras[static_cast<std::size_t>(b)]->eBBox.Llx;
      }
    }
    // The whole sequence must match, including the places of paragraphs that neither order rule
    // separates.
    ASSERT_EQ(paras.topoOrder(), reference::topoOrder(paras)) << "round " << round;
  }
  // The layouts reach the cases compared.
  EXPECT_GT(linked, 1000);
  EXPECT_GT(ruled3, 10000);
}

TEST(ParaProperty, LlyRangeAgainstAFilter) {
  std::mt19937 rng(7);
  for (int round = 0; round < 500; ++round) {
    layoutArena arena;
    paraList paras;
    for (int k = std::uniform_int_distribution<int>(0, 12)(rng); k > 0; --k) {
      // With up to 12 paragraphs on 9 integer heights, equal Lly values are common, and a bound
      // often falls exactly on one.
      const double y = std::uniform_int_distribution<int>(0, 8)(rng);
      paras.push_back(makePara(arena, 0, y, 1, y + 1));
    }
    const std::vector<int> ordering = paras.llyOrdering();
    const double lo = std::uniform_int_distribution<int>(-1, 9)(rng);
    const double hi = lo + std::uniform_int_distribution<int>(0, 3)(rng);
    // from and to are positions in ordering, to being one past the last. Both height bounds are
    // inclusive: with lo = hi = 3, the paragraphs at exactly 3 are wanted. With lo = 9 the range
    // is empty, as the heights end at 8.
    const auto [from, to] = paras.llyRange(ordering, lo, hi);
    std::vector<int> got(ordering.begin() + static_cast<std::ptrdiff_t>(from),
                         ordering.begin() + static_cast<std::ptrdiff_t>(to));
    std::vector<int> want;
    // Filtering in the sequence of ordering makes the expected list comparable with the slice
    // entry by entry, ties included.
    for (int i : ordering) {
      if (lo <= paras[static_cast<std::size_t>(i)]->Lly && paras[static_cast<std::size_t>(i)]->Lly <= hi) {
        want.push_back(i);
      }
    }
    ASSERT_EQ(got, want) << lo << " " << hi;
  }
}

}  // namespace
}  // namespace paglex::extractor
