// The gutter tests that work each gutter's edges once for two boxes, checked
// against the sides as column_gutters.h says them, one box at a time, on
// random gutters and boxes (infinite and NaN edges among them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "paglex/extractor/layout/column_gutters.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {
namespace {

enum class side { left, right, across };

// Right: from the right column's edge on. Left: ending before the gutter's
// right side, or overshooting it as far as a left overfull line may.
side sideOf(double llx, double urx, const columnGutter& g) {
  if (llx >= g.rightColumnEdge()) return side::right;
  if (urx <= g.right + std::max(kMaxOvershoot * g.fontsize, g.overfullBelow)) return side::left;
  return side::across;
}

bool beside(double lly, double ury, const columnGutter& g) { return lly <= g.top && g.bottom <= ury; }

bool separatedReference(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  return std::any_of(gutters.begin(), gutters.end(), [&](const columnGutter& g) {
    return (beside(a.Lly, a.Ury, g) || beside(b.Lly, b.Ury, g)) && sideOf(a.Llx, a.Urx, g) != sideOf(b.Llx, b.Urx, g);
  });
}

bool oppositeReference(const columnGutters& gutters, const PdfRectangle& a, const PdfRectangle& b) {
  return std::any_of(gutters.begin(), gutters.end(), [&](const columnGutter& g) {
    if (!beside(a.Lly, a.Ury, g) || !beside(b.Lly, b.Ury, g)) return false;
    const side sa = sideOf(a.Llx, a.Urx, g), sb = sideOf(b.Llx, b.Urx, g);
    return sa != side::across && sb != side::across && sa != sb;
  });
}

TEST(GutterSides, EachGutterWorkedOnceAgreesWithTheSidesOfEachBox) {
  std::mt19937 rng(11);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Mostly near two gutters at 100 and 200, so that starts fall on every
  // edge: the flush edge, the white's middle, the overshoot.
  auto x = [&] {
    const double odd[] = {nan, inf, -inf, 100, 99, 200, 199.9, 101};
    return rng() % 16 == 0 ? odd[rng() % 8] : static_cast<double>(rng() % 2400) / 8.0;
  };
  auto y = [&] { return rng() % 32 == 0 ? nan : static_cast<double>(rng() % 100); };
  int separated = 0, opposite = 0;
  for (int round = 0; round < 20000; ++round) {
    columnGutters gutters;
    for (unsigned k = rng() % 4; k-- > 0;) {
      columnGutter g;
      g.right = (rng() % 2 == 0 ? 100 : 200) + static_cast<double>(rng() % 5);
      g.left = rng() % 8 == 0 ? -inf : g.right - static_cast<double>(rng() % 30);
      g.bottom = static_cast<double>(rng() % 50);
      g.top = g.bottom + static_cast<double>(rng() % 50);
      g.fontsize = rng() % 16 == 0 ? nan : static_cast<double>(rng() % 20);
      g.overfullBelow = rng() % 4 == 0 ? static_cast<double>(rng() % 40) : 0;
      gutters.push_back(g);
    }
    auto box = [&] {
      const double llx = x(), lly = y();
      return PdfRectangle{llx, lly, rng() % 16 == 0 ? x() : llx + static_cast<double>(rng() % 120),
                          rng() % 16 == 0 ? y() : lly + static_cast<double>(rng() % 40)};
    };
    const PdfRectangle a = box(), b = box();
    const bool expected = separatedReference(gutters, a, b);
    ASSERT_EQ(separatedByGutter(gutters, a, b), expected) << "round " << round;
    ASSERT_EQ(inOppositeColumns(gutters, a, b), oppositeReference(gutters, a, b)) << "round " << round;
    separated += expected;
    opposite += oppositeReference(gutters, a, b);
    // A word goes by its phrase where it has one.
    textWord word;
    static_cast<PdfRectangle&>(word) = b;
    ASSERT_EQ(separatedByGutter(gutters, a, word), expected) << "round " << round;
    word.phraseLlx = x();
    word.phraseUrx = word.phraseLlx + static_cast<double>(rng() % 200);
    const PdfRectangle phrase{word.phraseLlx, b.Lly, word.phraseUrx, b.Ury};
    const bool byPhrase = std::isnan(word.phraseLlx) ? expected : separatedReference(gutters, a, phrase);
    ASSERT_EQ(separatedByGutter(gutters, a, word), byPhrase) << "round " << round;
  }
  // Both answers come up often enough for the comparison to mean something.
  EXPECT_GT(separated, 2000);
  EXPECT_GT(opposite, 500);
}

}  // namespace
}  // namespace paglex::extractor
