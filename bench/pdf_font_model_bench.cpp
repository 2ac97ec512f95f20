// CharcodesToStrings over 10 million codes: a WinAnsi font (encoder only)
// and a Symbol-encoded font with a ToUnicode CMap (CMap, then encoder).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paglex/core/arena.h"
#include "paglex/model/font.h"

namespace {

using namespace paglex;

// Loads a small TrueType font dictionary built in memory and times how fast its codes turn into
// text. Both benchmarks go through run, which differs between them only in the encoding name and
// the presence of a CMap. Font loading and input building happen before the timed loop.
constexpr std::size_t kCodes = 10'000'000;

// The codes cycle through 32 to 126, exactly the range <20> to <7E> that the CMap in fontDict
// covers.
std::vector<std::uint32_t> codes() {
  std::vector<std::uint32_t> out(kCodes);
  for (std::size_t i = 0; i < kCodes; ++i) out[i] = 32 + static_cast<std::uint32_t>(i % 95);
  return out;
}

core::PdfObject* fontDict(core::PdfArena& arena, bool withToUnicode) {
  core::PdfObjectDictionary* d = arena.MakeDict();
  d->Set("Type", arena.MakeName("Font"));
  d->Set("Subtype", arena.MakeName("TrueType"));
  d->Set("BaseFont", arena.MakeName("Bench"));
  d->Set("Encoding", arena.MakeName(withToUnicode ? "SymbolEncoding" : "WinAnsiEncoding"));
  if (withToUnicode) {
    // The single range maps consecutive codes to consecutive characters from U+0041: 0x20 gives
    // U+0041 and 0x7E gives U+009F.
    std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
        "endcodespacerange 1 beginbfrange <20> <7E> <0041> endbfrange endcmap end end";
    d->Set("ToUnicode", arena.MakeStreamObject(core::PdfReferencePart{}, arena.MakeDict(), cmap));
  }
  return d;
}

void run(benchmark::State& state, bool withToUnicode) {
  // Declared before the loaded font, so the arena that holds the dictionary is destroyed after it.
  core::PdfArena arena;
  model::PdfFontLoad load = model::NewPdfFontFromPdfObject(fontDict(arena, withToUnicode));
  if (!load.ok()) {
    state.SkipWithError("font did not load");
    return;
  }
  std::vector<std::uint32_t> input = codes();
  for (auto _ : state) {
    model::CharcodeTexts t = load.font.CharcodesToStrings(input);
    benchmark::DoNotOptimize(t.text.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCodes));
}

void BM_WinAnsi(benchmark::State& state) { run(state, false); }
void BM_ToUnicode(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_WinAnsi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToUnicode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
