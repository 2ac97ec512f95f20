// Function evaluations and colour conversions per second, a million per
// iteration, over the spaces of tests/fixtures/colorspace/spaces_writer.pdf:
// S0 (sampled, three outputs), SP (exponential), SS (stitching), DN (type 4),
// LB (Lab) and DeviceCMYK.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "paglex/core/byte_source.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/colorspace_special.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"
#include "paglex/model/resources.h"

namespace {

using namespace paglex::model;

// Times single function evaluations and colour conversions in batches of this many, so that loop
// overhead stays small against the work. The functions are the tint transforms of colour spaces
// found by name on page 1 of the fixture, which is loaded once and shared. A missing fixture or
// space shows up as a null pointer and turns into a skipped benchmark with a message.
constexpr int kRounds = 1000000;

// The source views the bytes in data and the reader is given a pointer to the source, so the
// member order matters: destruction runs in reverse, reader first and bytes last. resources stays
// null when opening or page 1 fails.
struct Fixture {
  std::string data;
  std::unique_ptr<paglex::core::MemorySource> source;
  std::unique_ptr<PdfReader> reader;
  PdfPageResources* resources = nullptr;

  Fixture() {
    std::ifstream in(VOSTREL_COLORSPACE_FIXTURE, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    data = ss.str();
    source = std::make_unique<paglex::core::MemorySource>(std::string_view(data));
    auto r = PdfReader::NewPdfReader(source.get());
    if (!r.ok()) return;
    reader = std::move(*r);
    if (auto page = reader->GetPage(1); page.ok()) resources = (*page)->Resources.get();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Returns null when the fixture did not load or when the space is neither Separation nor DeviceN;
// a dynamic_cast of a null pointer gives null too.
PdfFunction* tintOf(const char* name) {
  if (fixture().resources == nullptr) return nullptr;
  auto cs = fixture().resources->GetColorspaceByName(name);
  if (auto* sep = dynamic_cast<PdfColorspaceSpecialSeparation*>(cs.get())) return sep->TintTransform.get();
  if (auto* devn = dynamic_cast<PdfColorspaceDeviceN*>(cs.get())) return devn->TintTransform.get();
  return nullptr;
}

void evaluate(benchmark::State& state, const char* name, int inputs) {
  PdfFunction* fn = tintOf(name);
  if (fn == nullptr) {
    state.SkipWithError("the fixture's function is missing");
    return;
  }
  std::vector<double> in(inputs), out;
  std::int64_t done = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      // Sweeps the first input over 1,024 even steps from 0 to 1 inclusive: i = 1023 gives 1.0 and
      // i = 1024 starts again at 0. Further inputs, as for DN, stay 0.
      in[0] = (i & 1023) / 1023.0;
      if (!fn->Evaluate(in, out).ok()) {
        state.SkipWithError("an evaluation failed");
        return;
      }
      benchmark::DoNotOptimize(out.data());
    }
    done += kRounds;
  }
  // kIsRate divides the total by the elapsed time, giving evaluations per second whatever the
  // iteration count.
  state.counters["evaluations"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void BM_Type0ThreeOutputs(benchmark::State& state) { evaluate(state, "S0", 1); }
void BM_Type2(benchmark::State& state) { evaluate(state, "SP", 1); }
void BM_Type3(benchmark::State& state) { evaluate(state, "SS", 1); }
void BM_Type4(benchmark::State& state) { evaluate(state, "DN", 2); }

// values is taken by copy because its second component is overwritten in each round, so it must
// hold at least two.
void convert(benchmark::State& state, const PdfColorspacePtr& cs, std::vector<double> values) {
  if (cs == nullptr) {
    state.SkipWithError("the fixture's space is missing");
    return;
  }
  std::int64_t done = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      values[1] = (i & 255) / 255.0;
      auto color = cs->ColorFromFloats(values);
      // A failed first step is passed on as the result, so the one check below covers both steps.
      auto rgb = color.ok() ? cs->ColorToRGB(*color) : color;
      if (!rgb.ok()) {
        state.SkipWithError("a conversion failed");
        return;
      }
      benchmark::DoNotOptimize(rgb->Values.data());
    }
    done += kRounds;
  }
  state.counters["conversions"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void BM_Lab(benchmark::State& state) {
  convert(state, fixture().resources ? fixture().resources->GetColorspaceByName("LB") : nullptr, {50, 0, 20});
}
void BM_CMYK(benchmark::State& state) { convert(state, NewPdfColorspaceDeviceCMYK(), {0.1, 0, 0.3, 0.2}); }

BENCHMARK(BM_Type0ThreeOutputs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Type2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Type3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Type4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CMYK)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
