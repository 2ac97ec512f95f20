// Neighbour links of paragraphs: the nearest on each side, alone in its
// lane, linking back.
#include <gtest/gtest.h>

#include "paglex/extractor/layout/neighbours.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::makePara;

struct linkCase {
  const char* name;
  std::vector<PdfRectangle> boxes;  // font size 10
  // Links as indexes into boxes, -1 for none: left, right, above, below.
  std::vector<std::array<int, 4>> links;
};

TEST(Neighbours, Links) {
  const std::vector<linkCase> cases = {
      {"alone", {{0, 0, 10, 10}}, {{-1, -1, -1, -1}}},
      {"side by side", {{0, 0, 10, 10}, {20, 5, 30, 15}}, {{-1, 1, -1, -1}, {0, -1, -1, -1}}},
      {"touching vertically", {{0, 100, 50, 110}, {0, 90, 50, 100}}, {{-1, -1, -1, 1}, {-1, -1, 0, -1}}},
      {"touching horizontally", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{-1, 1, -1, -1}, {0, -1, -1, -1}}},
      {"a gap of 0.01 font sizes: candidates, not linked",
       {{0, 100, 50, 110}, {60, 89.9, 100, 99.9}},
       {{-1, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"a farther paragraph reaching under the nearer",
       {{0, 0, 10, 10}, {20, 5, 30, 10}, {25, 0, 60, 4}},
       {{-1, -1, -1, -1}, {-1, -1, -1, 2}, {-1, -1, 1, -1}}},
      {"a farther paragraph clear of the nearer",
       {{0, 0, 10, 10}, {20, 5, 30, 10}, {35, 0, 60, 4}},
       {{-1, 1, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"the nearest left links right to another",
       {{0, 0, 10, 30}, {12, 20, 14, 30}, {20, 0, 30, 10}},
       {{-1, 1, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"two at the nearest edge: no link", {{0, 0, 10, 10}, {20, 0, 30, 5}, {20, 5, 30, 10}},
       {{-1, -1, -1, -1}, {-1, -1, 2, -1}, {-1, -1, -1, 1}}},
      // Two zero-width paragraphs at one edge, out of each other's band:
      // the later one is taken; the other one's link is not returned.
      {"zero width at the nearest edge", {{0, 0, 10, 10}, {20, 0, 20, 5}, {20, 5.5, 20, 10}},
       {{-1, 2, -1, -1}, {-1, -1, 2, -1}, {0, -1, -1, 1}}},
      {"a 3 by 1 row", {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}},
       {{-1, 1, -1, -1}, {0, 2, -1, -1}, {1, -1, -1, -1}}},
  };
  for (const linkCase& c : cases) {
    layoutArena arena;
    paraList paras;
    for (const PdfRectangle& b : c.boxes) paras.push_back(makePara(arena, b.Llx, b.Lly, b.Urx, b.Ury));
    paras.addNeighbours();
    auto index = [&](const textPara* p) {
      for (std::size_t i = 0; i < paras.size(); ++i) {
        if (paras[i] == p) return static_cast<int>(i);
      }
      return -1;
    };
    for (std::size_t i = 0; i < paras.size(); ++i) {
      const textPara& p = *paras[i];
      std::array<int, 4> got{index(p.left), index(p.right), index(p.above), index(p.below)};
      EXPECT_EQ(got, c.links[i]) << c.name << " paragraph " << i;
    }
  }
}

TEST(Neighbours, SweepPairsAndMargins) {
  layoutArena arena;
  // Paragraphs without lines: margin 0 reads only the boxes.
  paraList paras{makePara(arena, 0, 0, 10, 10, -1), makePara(arena, 0, 10, 10, 20, -1),
                 makePara(arena, 0, 21, 10, 30, -1)};
  std::vector<std::pair<int, int>> pairs;
  const std::vector<event> events = sweepEvents(paras, sweepAxis::vertical, 0);
  eventNeighbours(events, paras.size(), [&](int i, int a) { pairs.emplace_back(i, a); });
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(countOverlaps(events, paras.size()), 1u);

  // With lines of size 10 a margin of 0.1 closes the gap of 1.
  paraList lined{makePara(arena, 0, 10, 10, 20), makePara(arena, 0, 21, 10, 30)};
  EXPECT_EQ(countOverlaps(sweepEvents(lined, sweepAxis::vertical, 0.1), 2), 1u);
  EXPECT_EQ(countOverlaps(sweepEvents(lined, sweepAxis::vertical, 0.04), 2), 0u);
}

TEST(Neighbours, TooManyPairsGiveNoLinks) {
  // 6,000 paragraphs in one band: 18 million pairs, more than are visited.
  layoutArena arena;
  paraList row;
  for (int i = 0; i < 6000; ++i) row.push_back(makePara(arena, 20.0 * i, 0, 20.0 * i + 10, 10));
  row.addNeighbours();
  for (const textPara* p : row) ASSERT_TRUE(p->left == nullptr && p->right == nullptr);
  // A fifth of them are linked.
  row.resize(1200);
  row.addNeighbours();
  EXPECT_EQ(row[5]->right, row[6]);
}

}  // namespace
}  // namespace paglex::extractor
