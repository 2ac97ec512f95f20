// The predefined CMaps: decompressing and parsing every one of them, the
// cached load that documents see after the first, and splitting plus CID
// lookup of a 10 MB shown string of two-byte codes through UniGB-UCS2-H.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "paglex/internal/cmap/bcmaps/bcmaps.h"
#include "paglex/internal/cmap/cmap.h"

namespace {

using namespace paglex::internal::cmap;

// Every file parsed afresh (what the first load of each costs, parents
// included once).
void BM_ParseAllPredefined(benchmark::State& state) {
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < bcmaps::AssetCount(); ++i) {
      auto text = bcmaps::Asset(bcmaps::AssetName(i));
      if (!text.ok()) state.SkipWithError("asset");
      auto cm = LoadCmapFromDataCID(*text);
      if (!cm.ok()) state.SkipWithError("parse");
      benchmark::DoNotOptimize(cm);
      bytes += static_cast<std::int64_t>(text->size());
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ParseAllPredefined)->Unit(benchmark::kMillisecond);

// After the first call every load is a shared, cached CMap.
void BM_LoadAllCached(benchmark::State& state) {
  for (auto _ : state) {
    for (std::size_t i = 0; i < bcmaps::AssetCount(); ++i) {
      auto cm = LoadPredefinedCMap(bcmaps::AssetName(i));
      if (!cm.ok()) state.SkipWithError("load");
      benchmark::DoNotOptimize(cm);
    }
  }
}
BENCHMARK(BM_LoadAllCached)->Unit(benchmark::kMicrosecond);

void BM_DecodeUniGB(benchmark::State& state) {
  auto cm = LoadPredefinedCMap("UniGB-UCS2-H");
  if (!cm.ok()) {
    state.SkipWithError("load");
    return;
  }
  std::mt19937 rng(5);
  std::string data;
  data.reserve(10 << 20);
  while (data.size() < (10u << 20)) {
    unsigned code = 0x4E00 + rng() % 0x5000;  // CJK unified ideographs
    data.push_back(static_cast<char>(code >> 8));
    data.push_back(static_cast<char>(code & 0xFF));
  }
  std::uint64_t found = 0;
  for (auto _ : state) {
    auto [codes, ok] = (*cm)->BytesToCharcodes(data);
    if (!ok) state.SkipWithError("split");
    for (CharCode c : codes) found += (*cm)->CharcodeToCID(c).found;
  }
  benchmark::DoNotOptimize(found);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_DecodeUniGB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
