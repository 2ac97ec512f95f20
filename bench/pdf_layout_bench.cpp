// Cost of the ruling and grid search: a ruled n x n grid (up to 250 x 250,
// the most rulings searched for grids), n collinear dashes (up to 100,000)
// and blocks queries against n rulings (up to 10,000).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "paglex/extractor/tables/tiling.h"

namespace {

using namespace paglex::extractor;

// Generates synthetic rulings and times the table search over them at growing sizes, with a
// complexity fit for each benchmark. The two tiling benchmarks rebuild their list with the clock
// paused, so that only toTilings is measured. The blocks benchmark prepares its sorted rulings and
// queries once and then times the queries alone. Positions come from formulas or a fixed seed, so
// runs are repeatable.
rulingPtr make(rulingKind kind, double p, double lo, double hi) {
  auto r = std::make_shared<ruling>();
  r->kind = kind;
  r->primary = p;
  r->secMin = lo;
  r->secMax = hi;
  return r;
}

void BM_ToTilingsGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    rulingList list;
    // Each vertical ends at the last horizontal and the other way round, so the lines close into
    // one full grid: n = 31 gives verticals up to x = 300 and horizontals up to y = 240. That is
    // why exactly one tiling is expected.
    for (int i = 0; i < n; ++i) list.push_back(make(rulingKind::vertical, i * 10.0, 0, (n - 1) * 8.0));
    for (int j = 0; j < n; ++j) list.push_back(make(rulingKind::horizontal, j * 8.0, 0, (n - 1) * 10.0));
    state.ResumeTiming();
    auto result = toTilings(list);
    if (result.second.size() != 1) state.SkipWithError("no tiling");
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(n * n);  // tiles
}
BENCHMARK(BM_ToTilingsGrid)->Arg(31)->Arg(62)->Arg(125)->Arg(250)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ToTilingsDashes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    rulingList list;
    // Dashes are 10 long with gaps of 5, such as 0 to 10 and 15 to 25. Their positions cycle
    // through 300, 300.5 and 301, so they lie only nearly on one line.
    for (int i = 0; i < n; ++i) list.push_back(make(rulingKind::horizontal, 300 + (i % 3) * 0.5, i * 15.0, i * 15.0 + 10));
    state.ResumeTiming();
    auto result = toTilings(list);
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ToTilingsDashes)
    ->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_Blocks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(3);
  rulingList list;
  for (int i = 0; i < n; ++i) {
    double p = static_cast<double>(rng() % 8000) / 10;
    double lo = static_cast<double>(rng() % 6000) / 10;
    list.push_back(make(rulingKind::vertical, p, lo, lo + static_cast<double>(rng() % 400)));
  }
  // A dense stack of dashes on one line as well.
  for (int i = 0; i < n / 10; ++i) list.push_back(make(rulingKind::vertical, 400, i * 5.0, i * 5.0 + 1));
  // Built outside the loop, so the cost of sorting is not part of the measured time.
  const sortedRulings sorted(list);
  std::vector<std::pair<ruling, ruling>> edges;
  for (int i = 0; i < 1000; ++i) {
    double x = static_cast<double>(rng() % 8000) / 10, y = static_cast<double>(rng() % 8000) / 10;
    // The two edges are 15 apart and overlap for 8 units, from y + 2 to y + 10, leaving a gap in
    // which a ruling may stand.
    edges.emplace_back(*make(rulingKind::vertical, x, y, y + 10), *make(rulingKind::vertical, x + 15, y + 2, y + 12));
  }
  std::size_t hits = 0;
  for (auto _ : state) {
    // Adding up the answers gives the calls a used result, so they cannot be optimised away.
    for (const auto& [a, b] : edges) hits += sorted.blocks(a, b) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
  state.SetComplexityN(n);
}
BENCHMARK(BM_Blocks)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oLogN);

}  // namespace

BENCHMARK_MAIN();
