// Word bags against plain lists: bins after random pulls and removals, band
// queries and highestWord against scans of all words, and duplicate removal
// against the double loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::makeWord;

using plainBins = std::map<int, std::vector<textWord*>>;

plainBins binsOf(const wordBag& bag) {
  plainBins bins;
  for (const auto& [k, bin] : bag.depthBins) bins[k] = bin.words();
  return bins;
}

// The band of a plain bag, from the words themselves.
std::vector<int> plainBand(const plainBins& bins, double minDepth, double maxDepth) {
  if (bins.empty()) return {};
  int lo = bins.begin()->first, hi = bins.rbegin()->first;
  for (const auto& [k, words] : bins) {
    for (const textWord* w : words) {
      lo = std::min(lo, binIndex(w->depth));
      hi = std::max(hi, binIndex(w->depth));
    }
  }
  int from = std::clamp(binIndex(minDepth), lo, hi), to = std::clamp(binIndex(maxDepth), lo, hi);
  std::vector<int> band;
  for (const auto& [k, words] : bins) {
    if (from <= k && k <= to) band.push_back(k);
  }
  return band;
}

// Each word, in bin order, marks every other unmarked word of the bin with
// its text and all four edges within tol.
void plainRemoveDuplicates(plainBins& bins) {
  std::vector<int> start;
  for (const auto& [k, words] : bins) start.push_back(k);
  for (int b : start) {
    if (bins.count(b) == 0) continue;
    const textWord* w0 = bins[b].front();
    const double tol = 0.2 * w0->fontsize;
    for (int d : plainBand(bins, w0->depth, w0->depth + tol)) {
      std::vector<textWord*>& words = bins[d];
      std::vector<bool> marked(words.size(), false);
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (marked[i]) continue;
        const textWord& w = *words[i];
        for (std::size_t j = 0; j < words.size(); ++j) {
          if (j == i || marked[j]) continue;
          const textWord& e = *words[j];
          if (e.text == w.text && std::fabs(e.Llx - w.Llx) < tol && std::fabs(e.Urx - w.Urx) < tol &&
              std::fabs(e.Lly - w.Lly) < tol && std::fabs(e.Ury - w.Ury) < tol) {
            marked[j] = true;
          }
        }
      }
      std::vector<textWord*> kept;
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (!marked[i]) kept.push_back(words[i]);
      }
      if (kept.empty()) {
        bins.erase(d);
      } else {
        words = kept;
      }
    }
  }
}

class wordMaker {
 public:
  explicit wordMaker(unsigned seed) : rng_(seed) {}
  double pick(std::initializer_list<double> v) { return v.begin()[rng_() % v.size()]; }
  // Dense, overprinted words: few texts, positions on a coarse grid moved by
  // amounts around the 0.2 fs tolerance.
  textWord* word(layoutArena& arena, double depthSpread) {
    const double fs = pick({10, 10, 12, 0, 5});
    const double x = pick({0, 10, 20}) + pick({0, 0, 1, 1.9, 2, 2.1, -1.5});
    const double depth = static_cast<double>(rng_() % 1000) / 1000 * depthSpread - depthSpread / 4 +
                         pick({0, 0, 1.9, 2.1});
    const double lly = kPage.Ury - depth;
    const double width = 30 + pick({0, 0, 1, 2.5});
    static const char* texts[] = {"a", "a", "b", "ab"};
    return makeWord(arena, texts[rng_() % 4], x, lly, x + width, lly + fs + pick({0, 0, 1, 3}), fs);
  }
  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
};

// The first word of a bin, in its order, whose depth lies in [lo, hi].
const textWord* plainHighest(const std::vector<textWord*>& ws, double lo, double hi) {
  for (const textWord* w : ws) {
    if (lo <= w->depth && w->depth <= hi) return w;
  }
  return nullptr;
}

TEST(WordBagProperties, BinsBandsAndHighestWords) {
  wordMaker make(7);
  for (int round = 0; round < 300; ++round) {
    layoutArena arena;
    std::vector<textWord*> words;
    const std::size_t n = 1 + make.rng()() % 60;
    for (std::size_t i = 0; i < n; ++i) words.push_back(make.word(arena, 80));
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    plainBins plain;
    for (textWord* w : words) plain[binIndex(w->depth)].push_back(w);
    for (auto& [k, ws] : plain) {
      std::stable_sort(ws.begin(), ws.end(), [](const textWord* a, const textWord* b) { return a->Llx < b->Llx; });
    }
    for (int step = 0; step < 40 && !bag.empty(); ++step) {
      ASSERT_EQ(binsOf(bag), plain) << "round " << round << " step " << step;
      double lo = make.pick({-30, -6, 0, 5.999, 6, 20, 50, 100}) + make.pick({0, 0.5});
      double hi = lo + make.pick({0, 3, 6, 12, 60});
      ASSERT_EQ(bag.depthBand(lo, hi), plainBand(plain, lo, hi)) << lo << " " << hi;
      for (const auto& [k, ws] : plain) ASSERT_EQ(bag.highestWord(k, lo, hi), plainHighest(ws, lo, hi));
      // Take words out: one at a time, or several through a removal set.
      auto it = std::next(plain.begin(), static_cast<std::ptrdiff_t>(make.rng()() % plain.size()));
      const int k = it->first;
      if (make.rng()() % 2 == 0) {
        textWord* w = it->second[make.rng()() % it->second.size()];
        bag.removeWord(w, k);
        it->second.erase(std::find(it->second.begin(), it->second.end(), w));
      } else {
        wordBag para = buildWordBag({words.front()}, kPage.Ury, nullptr, nullptr);
        removalSet removals = bag.makeRemovals();
        std::vector<textWord*> kept;
        for (textWord* w : it->second) {
          if (make.rng()() % 3 == 0) {
            para.pullWord(w, k, removals);
          } else {
            kept.push_back(w);
          }
        }
        bag.applyRemovals(removals);
        it->second = kept;
      }
      if (it->second.empty()) plain.erase(it);
    }
  }
}

// A line asks each bin of its band for its first word in range again and
// again, taking out some: the resumed search finds what a fresh one does,
// across compactions and removals from elsewhere in the bin.
TEST(WordBagProperties, ResumedSearchesMatchPlainScans) {
  wordMaker make(9);
  for (int round = 0; round < 300; ++round) {
    layoutArena arena;
    std::vector<textWord*> words;
    // Up to 200 words in a few bins: enough taken out to compact a bin.
    const std::size_t n = 1 + make.rng()() % 200;
    for (std::size_t i = 0; i < n; ++i) words.push_back(make.word(arena, 16));
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    plainBins plain = binsOf(bag);
    const double lo = make.pick({-10, 0, 3, 6, 12}), hi = lo + make.pick({0, 2, 5, 12});
    std::map<int, binCursor> cursors;
    while (!plain.empty()) {
      for (const auto& [k, ws] : plain) {
        ASSERT_EQ(bag.highestWord(k, lo, hi, cursors[k]), plainHighest(ws, lo, hi)) << "round " << round;
      }
      auto it = std::next(plain.begin(), static_cast<std::ptrdiff_t>(make.rng()() % plain.size()));
      const int k = it->first;
      textWord* found = bag.highestWord(k, lo, hi, cursors[k]);
      textWord* w = found != nullptr && make.rng()() % 3 != 0 ? found : it->second[make.rng()() % it->second.size()];
      bag.removeWord(w, k, cursors[k]);
      it->second.erase(std::find(it->second.begin(), it->second.end(), w));
      if (it->second.empty()) plain.erase(it);
      ASSERT_EQ(binsOf(bag), plain) << "round " << round;
    }
  }
}

// A band scan told how far right its test reaches stops early in bins
// ordered by left edge; it takes the same words as the full walk.
TEST(WordBagProperties, ScansStoppingAtTheirReachMatchFullScans) {
  wordMaker make(10);
  for (int round = 0; round < 300; ++round) {
    layoutArena arena;
    std::vector<textWord*> words;
    // Short words along a few lines, so that some start just right of the
    // bag (within the gap) and more further right.
    const std::size_t n = 2 + make.rng()() % 60;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = static_cast<double>(make.rng()() % 40) * 2.5, width = make.pick({0, 1, 2.5, 5});
      const double lly = kPage.Ury - make.pick({10, 12, 20, 24, 30}) + make.pick({0, 0, 1.5});
      words.push_back(makeWord(arena, "w", x, lly, x + width, lly + 10, make.pick({10, 10, 12, 5})));
    }
    const double gap = make.pick({0, 1, 4, 12});
    const bool continuation = make.rng()() % 2 == 0;
    const bool detectOnly = make.rng()() % 4 == 0, freeze = make.rng()() % 2 == 0;
    const double minDepth = make.pick({0, 10, 20}), maxDepth = minDepth + make.pick({0, 5, 30});
    wordBag::overlapTest test = [&](const wordBag& p, const textWord& w) {
      return continuation ? p.Urx <= w.Llx && w.Llx < p.Urx + gap : w.Llx < p.Urx + gap && w.Urx > p.Llx - gap;
    };
    std::vector<plainBins> pages, paras;
    std::vector<int> counts;
    for (bool stops : {false, true}) {
      wordBag page = buildWordBag(std::vector<textWord*>(words.begin() + 1, words.end()), kPage.Ury, nullptr, nullptr);
      wordBag para = buildWordBag({words.front()}, kPage.Ury, nullptr, nullptr);
      std::optional<double> reach;
      if (stops) reach = gap;
      counts.push_back(page.scanBand(para, {test, minDepth, maxDepth, 0.5, detectOnly, freeze, reach}));
      pages.push_back(binsOf(page));
      paras.push_back(binsOf(para));
    }
    ASSERT_EQ(counts[0], counts[1]) << "round " << round;
    ASSERT_EQ(pages[0], pages[1]) << "round " << round;
    ASSERT_EQ(paras[0], paras[1]) << "round " << round;
  }
}

TEST(WordBagProperties, RemoveDuplicatesMatchesDoubleLoop) {
  wordMaker make(8);
  int removedSome = 0;
  for (int round = 0; round < 1500; ++round) {
    layoutArena arena;
    std::vector<textWord*> words;
    const std::size_t n = 2 + make.rng()() % 40;
    const double spread = make.pick({2, 8, 30});
    for (std::size_t i = 0; i < n; ++i) words.push_back(make.word(arena, spread));
    wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    plainBins plain = binsOf(bag);
    bag.removeDuplicates();
    plainRemoveDuplicates(plain);
    ASSERT_EQ(binsOf(bag), plain) << "round " << round << "\n" << bag.String();
    std::size_t left = 0;
    for (const auto& [k, ws] : plain) left += ws.size();
    removedSome += left < n ? 1 : 0;
  }
  EXPECT_GT(removedSome, 500);
}

TEST(WordBagProperties, OverprintedCopies) {
  // 10^5 copies of one word in one band reduce to one.
  layoutArena arena;
  std::vector<textWord*> words;
  for (int i = 0; i < 100000; ++i) {
    double d = (i % 7) * 0.1;
    words.push_back(makeWord(arena, "copy", 100 + d, 500 + d, 140 + d, 510 + d, 10));
  }
  wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
  bag.removeDuplicates();
  std::size_t left = 0;
  for (const auto& [k, bin] : bag.depthBins) left += bin.size();
  EXPECT_EQ(left, 1u);
}

TEST(WordBagProperties, PiledWordsOfOneTextAmongOthers) {
  // 20,000 words of distinct texts piled at one place, and two copies of
  // one more at the far end of the pile: only the copy goes, whether the
  // quick look for copies reaches it or gives up on the pile.
  layoutArena arena;
  std::vector<textWord*> words;
  for (int i = 0; i < 20000; ++i) words.push_back(makeWord(arena, "w" + std::to_string(i), 100, 500, 140, 510, 10));
  words.push_back(makeWord(arena, "last", 100, 500, 140, 510, 10));
  words.push_back(makeWord(arena, "last", 100.5, 500, 140.5, 510, 10));
  wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
  bag.removeDuplicates();
  std::size_t left = 0, last = 0;
  for (const auto& [k, bin] : bag.depthBins) {
    for (const textWord* w : bin) {
      ++left;
      last += w->text == "last" ? 1 : 0;
    }
  }
  EXPECT_EQ(left, 20001u);
  EXPECT_EQ(last, 1u);
}

}  // namespace
}  // namespace paglex::extractor
