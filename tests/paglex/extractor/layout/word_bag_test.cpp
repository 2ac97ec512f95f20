// Word bags: depth bins, band queries, scans, blocking, duplicates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"
#include "paglex/extractor/ruling_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

// A word of font size 10 whose depth is `depth`, at x.
textWord* wordAt(layoutArena& arena, std::string_view text, double x, double depth, double fs = 10) {
  double lly = kPage.Ury - depth;
  return makeWord(arena, text, x, lly, x + 10, lly + fs, fs);
}

std::vector<std::string> texts(const wordBag& bag, int bin) {
  std::vector<std::string> t;
  for (const textWord* w : bag.depthBins.at(bin)) t.push_back(w->text);
  return t;
}

TEST(WordBag, BinIndex) {
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    double depth;
    int bin;
  };
  for (const row& r : std::vector<row>{{0, 0},
                                       {5.999, 0},
                                       {6, 1},
                                       {-0.5, -1},
                                       {-6, -2},
                                       {-7, -2},
                                       {1e300, INT_MAX},
                                       {-1e300, INT_MIN},
                                       {inf, INT_MAX},
                                       {-inf, INT_MIN},
                                       {std::nan(""), 0}}) {
    EXPECT_EQ(binIndex(r.depth), r.bin) << r.depth;
  }
}

TEST(WordBag, BuildAndBands) {
  layoutArena arena;
  std::vector<textWord*> words = {wordAt(arena, "c", 30, 20), wordAt(arena, "a", 10, 21), wordAt(arena, "x", 0, 55),
                                  wordAt(arena, "b", 20, 23.5)};
  wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
  EXPECT_EQ(bag.depthIndexes(), (std::vector<int>{3, 9}));
  EXPECT_EQ(texts(bag, 3), (std::vector<std::string>{"a", "b", "c"}));  // sorted by left edge
  EXPECT_EQ(bag.bbox(), (PdfRectangle{0, 945, 40, 990}));
  EXPECT_EQ(bag.fontsize, 10);
  // Band limits outside the bins are clamped.
  EXPECT_EQ(bag.depthBand(-100, -50), (std::vector<int>{3}));
  EXPECT_EQ(bag.depthBand(500, 900), (std::vector<int>{9}));
  EXPECT_EQ(bag.depthBand(0, 1000), (std::vector<int>{3, 9}));
  EXPECT_EQ(bag.depthRange(4, 8), (std::vector<int>{}));
  // Limits equal to a word's depth find it.
  ASSERT_NE(bag.highestWord(3, 23.5, 23.5), nullptr);
  EXPECT_EQ(bag.highestWord(3, 23.5, 23.5)->text, "b");
  EXPECT_EQ(bag.highestWord(3, 20, 30)->text, "a");
  EXPECT_EQ(bag.highestWord(3, 24, 30), nullptr);
  EXPECT_EQ(bag.highestWord(4, 0, 100), nullptr);
  EXPECT_EQ(bag.topDepth(), kPage.Ury - (990 - 10));
  EXPECT_EQ(bag.bottomDepth(), 55);
}

TEST(WordBag, FirstReadingIndex) {
  // The bin below within four font sizes whose first word starts further left.
  layoutArena arena;
  wordBag bag = buildWordBag({wordAt(arena, "indented", 40, 10), wordAt(arena, "left", 10, 22),
                              wordAt(arena, "lefter", 5, 60), wordAt(arena, "far", 0, 200)},
                             kPage.Ury, nullptr, nullptr);
  EXPECT_EQ(bag.firstReadingIndex(1), 3);   // depth 60 is beyond 12 + 40
  EXPECT_EQ(bag.firstReadingIndex(3), 10);  // and within 24 + 40
  EXPECT_EQ(bag.firstReadingIndex(33), 33);
}

TEST(WordBag, PullRemoveAbsorb) {
  layoutArena arena;
  textWord* a = wordAt(arena, "a", 10, 20);
  textWord* b = wordAt(arena, "b", 30, 20);
  textWord* c = wordAt(arena, "c", 50, 40, 12);
  wordBag page = buildWordBag({a, b, c}, kPage.Ury, nullptr, nullptr);
  wordBag para = buildWordBag({wordAt(arena, "p", 0, 20)}, kPage.Ury, nullptr, nullptr);
  removalSet removals = page.makeRemovals();
  EXPECT_EQ(removals.size(), 2u);
  para.pullWord(c, 6, removals);
  EXPECT_EQ(page.depthBins.count(6), 1u);  // deferred
  page.applyRemovals(removals);
  EXPECT_EQ(page.depthBins.count(6), 0u);
  EXPECT_EQ(para.fontsize, 12);
  EXPECT_EQ(para.Urx, 60);

  page.removeWord(a, 3);
  EXPECT_EQ(texts(page, 3), (std::vector<std::string>{"b"}));
  page.removeWord(a, 3);  // absent: logged, nothing changes
  EXPECT_EQ(texts(page, 3), (std::vector<std::string>{"b"}));

  wordBag empty = buildWordBag({}, kPage.Ury, nullptr, nullptr);
  PdfRectangle before = para.bbox();
  para.absorb(empty);
  EXPECT_EQ(para.bbox(), before);
  para.absorb(page);
  EXPECT_TRUE(page.empty());
  EXPECT_EQ(texts(para, 3), (std::vector<std::string>{"p", "b"}));
}

wordBag::overlapTest anyWord() {
  return [](const wordBag&, const textWord&) { return true; };
}

TEST(WordBag, ScanFontTolerance) {
  struct row {
    double fs, tol;
    int count;
  };
  for (const row& r : std::vector<row>{{10.5, 0.04, 0}, {10.3, 0.04, 1}, {30, 0, 1}, {0, 0.04, 0}, {0, 0, 1}}) {
    layoutArena arena;
    wordBag page = buildWordBag({wordAt(arena, "w", 20, 20, r.fs)}, kPage.Ury, nullptr, nullptr);
    wordBag para = buildWordBag({wordAt(arena, "p", 0, 20)}, kPage.Ury, nullptr, nullptr);
    EXPECT_EQ(page.scanBand(para, {anyWord(), 20, 20, r.tol, false, false}), r.count) << r.fs << " " << r.tol;
    EXPECT_EQ(page.empty(), r.count == 1);
  }
  // A bag of size 0 takes a word of size 0: the ratio is NaN, which no limit refuses.
  layoutArena arena;
  wordBag page = buildWordBag({wordAt(arena, "w", 20, 20, 0)}, kPage.Ury, nullptr, nullptr);
  wordBag para = buildWordBag({wordAt(arena, "p", 0, 20, 0)}, kPage.Ury, nullptr, nullptr);
  EXPECT_EQ(page.scanBand(para, {anyWord(), 20, 20, 0.04, false, false}), 1);
}

TEST(WordBag, ScanLimitsGrowUnlessFrozen) {
  // Words of one bin stepping down 0.9 at a time, each within the half font
  // size (1) that the scan adds: each one taken widens the range to reach
  // the next, unless the depths are frozen.
  for (bool freeze : {false, true}) {
    layoutArena arena;
    std::vector<textWord*> words;
    for (int i = 0; i < 5; ++i) words.push_back(wordAt(arena, "w", 20 + i, 24 + 0.9 * i));
    wordBag page = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    wordBag para = buildWordBag({wordAt(arena, "p", 0, 24, 2)}, kPage.Ury, nullptr, nullptr);
    EXPECT_EQ(page.scanBand(para, {anyWord(), 24, 24, 0, false, freeze}), freeze ? 2 : 5) << freeze;
  }
  // Detect-only counts the bins that hold a fitting word, and moves nothing.
  layoutArena arena;
  wordBag page = buildWordBag({wordAt(arena, "a", 20, 24), wordAt(arena, "b", 30, 24.5), wordAt(arena, "c", 40, 36)},
                              kPage.Ury, nullptr, nullptr);
  wordBag para = buildWordBag({wordAt(arena, "p", 0, 24, 2)}, kPage.Ury, nullptr, nullptr);
  EXPECT_EQ(page.scanBand(para, {anyWord(), 24, 36, 0, true, false}), 2);
  EXPECT_EQ(page.depthIndexes(), (std::vector<int>{4, 6}));
  EXPECT_EQ(para.depthIndexes(), (std::vector<int>{4}));
  EXPECT_EQ(texts(para, 4), (std::vector<std::string>{"p"}));
}

TEST(WordBag, BlockedByRulings) {
  // Two columns, a vertical ruling between them at x 100.
  layoutArena arena;
  rulingList verts{testing::V(100, 900, 1000)}, horzs{testing::H(950, 0, 300)};
  sortedRulings v(verts), h(horzs);
  wordBag left = buildWordBag({makeWord(arena, "l", 10, 960, 90, 970, 10)}, kPage.Ury, &v, &h);
  textWord* right = makeWord(arena, "r", 110, 960, 190, 970, 10);
  textWord* under = makeWord(arena, "u", 10, 930, 90, 940, 10);
  textWord* farRight = makeWord(arena, "f", 110, 700, 190, 710, 10);
  EXPECT_TRUE(left.blocked(*right));
  EXPECT_TRUE(left.blocked(*under));
  EXPECT_FALSE(left.blocked(*farRight));  // the ruling does not reach down there
  wordBag open = buildWordBag({makeWord(arena, "l", 10, 960, 90, 970, 10)}, kPage.Ury, nullptr, nullptr);
  EXPECT_FALSE(open.blocked(*right));
  // The scan refuses the blocked word.
  wordBag page = buildWordBag({right}, kPage.Ury, &v, &h);
  EXPECT_EQ(page.scanBand(left, {anyWord(), 30, 40, 0, false, false}), 0);
}

TEST(WordBag, RemoveDuplicates) {
  layoutArena arena;
  // Fake bold: the same word drawn three times within 0.2 fs; a different
  // word at the same place and a copy 2 units off stay.
  std::vector<textWord*> words = {
      makeWord(arena, "bold", 10, 500, 50, 510, 10),    makeWord(arena, "bold", 11.9, 500.5, 51.9, 510.5, 10),
      makeWord(arena, "bold", 10.3, 499.5, 50.3, 509.5, 10), makeWord(arena, "bolt", 10, 500, 50, 510, 10),
      makeWord(arena, "bold", 12, 500, 52, 510, 10)};
  wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
  bag.removeDuplicates();
  std::vector<std::string> got;
  std::vector<double> xs;
  for (const textWord* w : bag.depthBins.begin()->second) {
    got.push_back(w->text);
    xs.push_back(w->Llx);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"bold", "bolt", "bold"}));
  EXPECT_EQ(xs, (std::vector<double>{10, 10, 12}));
}

}  // namespace
}  // namespace paglex::extractor
