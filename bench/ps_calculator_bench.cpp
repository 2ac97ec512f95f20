// Evaluations per second of a two-input, four-output tint transform through
// one executor, as a type 4 function runs it for every sample; counts the
// heap allocations per evaluation (the returned list should be the only one).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "paglex/ps/executor.h"
#include "paglex/ps/parser.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

// Replacing the global allocation functions pairs new with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace paglex::ps;

constexpr const char* kTintTransform =
    "{ 2 copy gt { exch pop dup 0.5 mul exch 0.3 mul } { pop dup 0.2 mul exch 0.9 mul } ifelse"
    "  2 copy add 1 gt { 0.5 mul exch 0.5 mul exch } if 0 0 4 2 roll }";

void BM_TintTransform(benchmark::State& state) {
  auto program = NewPSParser(kTintTransform).Parse();
  if (!program.ok()) {
    state.SkipWithError("the program does not parse");
    return;
  }
  PSExecutor executor = NewPSExecutor(*program);
  std::vector<PSObject> inputs{MakeReal(0.25), MakeReal(0.75)};
  std::uint64_t evaluations = 0;
  std::uint64_t before = allocations.load();
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) {
      inputs[0] = MakeReal((i & 1023) / 1023.0);
      auto results = executor.Execute(inputs);
      if (!results.ok() || results->size() != 4) {
        state.SkipWithError("the evaluation failed");
        return;
      }
      benchmark::DoNotOptimize(results->data());
    }
    evaluations += 1000000;
  }
  state.counters["evaluations"] = benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
  state.counters["allocs/eval"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(evaluations);
}
BENCHMARK(BM_TintTransform)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
