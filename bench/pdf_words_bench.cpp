// Words and lines from synthetic marks: a page of n/50 lines of 50 marks
// (10 words of 5 letters; 10^5 marks in 2,000 lines at the largest size),
// and one dense line of n words; time per mark should stay flat.
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/words_from_marks.h"

namespace {

using namespace paglex::extractor;

struct page {
  std::deque<textMark> store;
  std::vector<textMark*> marks;
  PdfRectangle box;
};

void addMark(page& p, double x, double y, double w, double fs) {
  textMark& m = p.store.emplace_back();
  static_cast<PdfRectangle&>(m) = PdfRectangle{x, y, x + w, y + fs};
  m.text = "x";
  m.fontsize = fs;
  p.marks.push_back(&m);
}

// Lines of `perLine` marks in words of 5, 12 units apart.
page linesOf(int marks, int perLine) {
  page p;
  const int lines = marks / perLine;
  p.box = PdfRectangle{0, 0, 1000, 12.0 * lines + 20};
  for (int l = 0; l < lines; ++l) {
    double y = p.box.Ury - 12.0 * (l + 1);
    for (int i = 0; i < perLine; ++i) addMark(p, (i / 5) * 35.0 + (i % 5) * 5.0, y, 5, 10);
  }
  return p;
}

void layout(benchmark::State& state, const page& p) {
  std::size_t lines = 0;
  for (auto _ : state) {
    layoutArena arena;
    std::vector<textWord*> words = groupMarksIntoWords(arena, p.marks, p.box);
    wordBag bag = buildWordBag(words, p.box.Ury, nullptr, nullptr);
    textPara* para = arrangeText(arena, bag);
    lines += para != nullptr ? para->lines.size() : 0;
  }
  benchmark::DoNotOptimize(lines);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(p.marks.size()));
  state.SetComplexityN(static_cast<std::int64_t>(p.marks.size()));
}

void BM_PageOfLines(benchmark::State& state) { layout(state, linesOf(static_cast<int>(state.range(0)), 50)); }
BENCHMARK(BM_PageOfLines)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_DenseLine(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  layout(state, linesOf(words * 5, words * 5));
}
BENCHMARK(BM_DenseLine)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
