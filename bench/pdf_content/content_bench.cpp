// Parsing speed of the content-stream parser, in MB/s at 12.5, 25 and 50 MB
// of the same kind of content (equal rates mean time linear in size), and
// the memory its operations take per content byte. Every iteration parses
// into fresh memory; to see the parse alone, with the memory of earlier
// iterations kept warm by malloc, run it with
//   GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4294967295:glibc.malloc.trim_threshold=4294967295
#include <benchmark/benchmark.h>

#include <map>

#include "paglex/contentstream/parser.h"
#include "synthetic_content.h"

namespace {

using namespace paglex::contentstream;

const std::string& content(std::size_t megabytes8) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(megabytes8);
  if (it == cache.end()) it = cache.emplace(megabytes8, pdfcontentbench::SyntheticContent(megabytes8 << 17)).first;
  return it->second;
}

// The argument is the size in eighths of a megabyte.
void BM_ParseContent(benchmark::State& state) {
  const std::string& text = content(static_cast<std::size_t>(state.range(0)));
  std::uint64_t memory = 0;
  std::size_t operations = 0;
  for (auto _ : state) {
    ContentStreamOperations ops;
    ContentStreamParser parser(text);
    if (!parser.Parse(ops).ok()) state.SkipWithError("parse failed");
    memory = ops.MemoryBytes();
    operations = ops.size();
    benchmark::DoNotOptimize(ops);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["operations"] = static_cast<double>(operations);
  state.counters["memory_per_byte"] = static_cast<double>(memory) / static_cast<double>(text.size());
}
BENCHMARK(BM_ParseContent)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
