// Throughput of the object lexer over 50 MB of synthetic objects: page-like
// dictionaries, number arrays, names with escapes, strings and references.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "paglex/core/arena.h"
#include "paglex/core/lexer.h"

namespace {

using namespace paglex::core;

// Builds PDF-like text once, on first use, and lexes it from start to end in each timed pass. The
// fixed seed gives the same bytes on every run. The benchmark fetches the text before its loop, so
// generating it is not timed, and then pulls objects until a result fails, with a new arena,
// source and lexer per pass.
const std::string& syntheticObjects() {
  static const std::string text = [] {
    std::mt19937 rng(7);
    std::string s;
    // One MiB more than the 50 MiB at which the loop stops, so the record that crosses the limit
    // is appended without a reallocation.
    s.reserve(51 << 20);
    char buf[512];
    for (int i = 0; s.size() < (50u << 20); ++i) {
      unsigned r = rng();
      int n = std::snprintf(buf, sizeof buf,
                            "<</Type /Page /Parent %u 0 R /MediaBox [0 0 612.%u 792] /Resources <</Font <</F%u %u 0 R>> "
                            "/ProcSet [/PDF /Text]>> /Contents %u 0 R /Rotate %d /Name /A#20B%u /T (str %u\\) x)>>\n"
                            "[%u %d.%u -%u.5 %u 0 R /N%u <%08x> true null]\n%d %u.%u\n",
                            r % 1000, r % 10, r % 7, r % 5000, r % 9000, (i % 4) * 90, r % 100, r % 1000, r % 100000,
                            r % 100, -static_cast<int>(r % 1000), r % 1000, r % 50, r % 4000, r % 30, r,
                            static_cast<int>(r % 100000) - 50000, r % 1000);
      s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
  }();
  return text;
}

void BM_LexObjects(benchmark::State& state) {
  const std::string& text = syntheticObjects();
  std::int64_t objects = 0;
  for (auto _ : state) {
    PdfArena arena;
    MemorySource source(text);
    PdfLexer lexer(&source, &arena);
    for (;;) {
      auto obj = lexer.parseObject();
      if (!obj.ok()) break;
      benchmark::DoNotOptimize(*obj);
      ++objects;
    }
    // The inner loop ends in the same way at the end of the input and on a lexing error; the
    // reader's position tells the two apart.
    if (!lexer.Reader().AtEof()) state.SkipWithError("lexing stopped before the end");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexObjects)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
