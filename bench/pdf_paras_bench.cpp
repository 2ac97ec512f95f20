// Paragraphs and their reading order: n scattered one-word paragraphs, and
// one column of n short paragraphs, at n = 250 to 4,000 (the most the
// reading order searches). Each laid out from marks (makeTextPage, where the
// scattered words also form text tables), and the reading order alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/words_from_marks.h"
#include "paglex/extractor/text_page.h"

namespace {

using namespace paglex::extractor;

struct page {
  std::deque<textMark> store;
  std::vector<textMark*> marks;
  PdfRectangle box;
};

// A word of `letters` marks 5 wide and 10 high from (x, y).
void addWord(page& p, double x, double y, int letters) {
  for (int i = 0; i < letters; ++i) {
    textMark& m = p.store.emplace_back();
    static_cast<PdfRectangle&>(m) = PdfRectangle{x + 5.0 * i, y, x + 5.0 * (i + 1), y + 10};
    m.text = "x";
    m.fontsize = 10;
    p.marks.push_back(&m);
  }
}

// One 4-letter word in each of n cells of a square grid of cells 60 by 40,
// placed at random inside its cell.
page scattered(int n) {
  page p;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  p.box = PdfRectangle{0, 0, 60.0 * side, 40.0 * side};
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> jitter(0, 15);
  for (int i = 0; i < n; ++i) addWord(p, 60.0 * (i % side) + jitter(rng), 40.0 * (i / side) + jitter(rng), 4);
  return p;
}

// n paragraphs of two lines of two words, 40 units apart, one under another.
page column(int n) {
  page p;
  p.box = PdfRectangle{0, 0, 200, 64.0 * n + 20};
  for (int i = 0; i < n; ++i) {
    const double y = p.box.Ury - 64.0 * (i + 1);
    for (int l = 0; l < 2; ++l) {
      addWord(p, 10, y - 12 * l, 5);
      addWord(p, 38, y - 12 * l, 4);
    }
  }
  return p;
}

void layOut(benchmark::State& state, const page& p) {
  std::size_t paras = 0;
  for (auto _ : state) {
    layoutArena arena;
    paras += makeTextPage(arena, p.marks, p.box, {}, {}).size();
  }
  benchmark::DoNotOptimize(paras);
  state.counters["paras"] = static_cast<double>(paras) / static_cast<double>(state.iterations());
  state.SetComplexityN(state.range(0));
}

// The reading order alone: on the page's paragraphs, or on one paragraph
// per word (the scattered page, whose table search would fold the words
// into tables).
void readingOrder(benchmark::State& state, const page& p, bool perWord) {
  layoutArena arena;
  paraList laidOut;
  if (!perWord) laidOut = makeTextPage(arena, p.marks, p.box, {}, {});
  for (textWord* w : perWord ? groupMarksIntoWords(arena, p.marks, p.box) : std::vector<textWord*>{}) {
    textLine* line = arena.newLine();
    line->appendWord(w);
    textPara* para = arena.newPara();
    static_cast<PdfRectangle&>(*para) = w->bbox();
    para->lines.push_back(line);
    laidOut.push_back(para);
  }
  for (auto _ : state) {
    paraList paras = laidOut;
    paras.sortReadingOrder();
    benchmark::DoNotOptimize(paras.data());
  }
  state.counters["paras"] = static_cast<double>(laidOut.size());
  state.SetComplexityN(state.range(0));
}

void BM_ScatteredPage(benchmark::State& state) { layOut(state, scattered(static_cast<int>(state.range(0)))); }
void BM_ColumnPage(benchmark::State& state) { layOut(state, column(static_cast<int>(state.range(0)))); }
void BM_ScatteredOrder(benchmark::State& state) { readingOrder(state, scattered(static_cast<int>(state.range(0))), true); }
void BM_ColumnOrder(benchmark::State& state) { readingOrder(state, column(static_cast<int>(state.range(0))), false); }

#define SIZES ->Arg(250)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_ScatteredPage) SIZES;
BENCHMARK(BM_ColumnPage) SIZES;
BENCHMARK(BM_ScatteredOrder) SIZES;
BENCHMARK(BM_ColumnOrder) SIZES;

}  // namespace

BENCHMARK_MAIN();
