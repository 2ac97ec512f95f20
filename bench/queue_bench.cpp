// Throughput of the background queue through the C interface: 1,000 small
// text files per run, converted by 1, 2 and 8 workers.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "vostrel.h"

namespace {

// Converts the same set of small files through the queue and, for comparison, by direct calls on
// one thread. The files are written once, on first use, and shared by both benchmarks; the
// directory is removed at program exit. Each benchmark brackets its loop with Load and Unload.
constexpr int kFiles = 1000;

struct Corpus {
  std::string dir;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;

  Corpus() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vostrel-queue-bench-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directory(dir + "/out");
    for (int i = 0; i < kFiles; ++i) {
      inputs.push_back(dir + "/in" + std::to_string(i) + ".txt");
      outputs.push_back(dir + "/out/" + std::to_string(i) + ".txt");
      // The temporary stream closes at the end of the statement, so the file is complete before
      // the next one starts.
      std::ofstream(inputs.back()) << "line one of file " << i << "\nline two, a little longer than the first\n";
    }
  }
  ~Corpus() { std::filesystem::remove_all(dir); }
};

Corpus& sharedCorpus() {
  static Corpus corpus;
  return corpus;
}

void BM_QueueThroughput(benchmark::State& state) {
  Corpus& corpus = sharedCorpus();
  Load((corpus.dir + "/tmp").c_str());
  for (auto _ : state) {
    // The whole batch is queued and the worker count set before the start, so adding tasks is part
    // of the measured time.
    for (int i = 0; i < kFiles; ++i) AddTask(corpus.inputs[i].c_str(), corpus.outputs[i].c_str());
    AsyncMaxProcs(static_cast<int>(state.range(0)));
    if (AsyncStart() != 1) {
      state.SkipWithError("the queue did not start");
      break;
    }
    AsyncWait();
    while (AsyncState() != 99) std::this_thread::yield();
  }
  Unload();
  // An iteration-invariant rate multiplies by the number of passes before dividing by time: 10
  // passes in 2 seconds give 5,000 files per second.
  state.counters["files_per_second"] =
      benchmark::Counter(static_cast<double>(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}

// The same work without the queue: ToTextFile on the calling thread. The
// ratio to the one-worker queue is the queue's own cost.
void BM_SerialToTextFile(benchmark::State& state) {
  Corpus& corpus = sharedCorpus();
  Load((corpus.dir + "/tmp").c_str());
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) ToTextFile(corpus.inputs[i].c_str(), corpus.outputs[i].c_str());
  }
  Unload();
  state.counters["files_per_second"] =
      benchmark::Counter(static_cast<double>(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SerialToTextFile)->UseRealTime()->Unit(benchmark::kMillisecond);
// Wall time, since the calling thread's CPU time would miss work done by the workers.
BENCHMARK(BM_QueueThroughput)->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
