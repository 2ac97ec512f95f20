// The JBIG2 decoder against libjbig2dec on a 300 dpi page of text coded as
// one symbol dictionary and one text region, MQ and Huffman (made by
// make_jbig2_text.py on first run): DecodeBytes (what the filter runs)
// against jbig2_data_in + jbig2_page_out on the same embedded stream in the
// same process. Pages are compared before timing.
//
// Both decoders allocate a page of about 1 MB per call. With glibc's
// defaults whether that memory comes back from the heap or fresh from the
// kernel (a page fault per 4 KiB) depends on what ran before in the
// process, which swings jbig2dec's times by 5x on a loaded machine.
// VOSTREL_BENCH_HEAP=default keeps the defaults; otherwise the heap keeps
// its memory (no mmap, no trim) and both are timed in steady state.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <jbig2.h>
}

#include "paglex/internal/jbig2/jbig2.h"

namespace {

using namespace paglex::internal::jbig2;

struct Stream {
  std::string name;
  std::string data;
};

// libjbig2dec's page, rows of 1 for black; empty on failure.
std::string peerPage(const std::string& data, int& width) {
  Jbig2Ctx* ctx = jbig2_ctx_new(nullptr, JBIG2_OPTIONS_EMBEDDED, nullptr, nullptr, nullptr);
  std::string out;
  if (jbig2_data_in(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 0 &&
      jbig2_complete_page(ctx) == 0) {
    if (Jbig2Image* img = jbig2_page_out(ctx)) {
      width = static_cast<int>(img->width);
      out.assign(reinterpret_cast<const char*>(img->data), img->stride * img->height);
      jbig2_release_page(ctx, img);
    }
  }
  jbig2_ctx_free(ctx);
  return out;
}

void ours(benchmark::State& state, const Stream* s) {
  for (auto _ : state) {
    auto page = DecodeBytes(common::AsBytes(s->data), DecodeParameters{}, nullptr);
    benchmark::DoNotOptimize(page);
  }
}

void jbig2dec(benchmark::State& state, const Stream* s) {
  for (auto _ : state) {
    int width = 0;
    auto page = peerPage(s->data, width);
    benchmark::DoNotOptimize(page);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* heap = std::getenv("VOSTREL_BENCH_HEAP");
  if (heap == nullptr || std::string(heap) != "default") {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
  }
  const std::string dir = "bench_jbig2_text_pages";
  std::FILE* probe = std::fopen((dir + "/text300.huff.jb2").c_str(), "rb");
  if (probe != nullptr) {
    std::fclose(probe);
  } else if (std::system(("/usr/bin/python3 " VOSTREL_BENCH_DIR "/make_jbig2_text.py " + dir).c_str()) != 0) {
    std::fprintf(stderr, "bench_jbig2_text: make_jbig2_text.py failed (needs gs)\n");
    return 1;
  }
  static std::vector<Stream> streams;
  for (const char* name : {"text300.mq", "text300.huff"}) {
    std::ifstream in(dir + "/" + name + ".jb2", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    streams.push_back({name, ss.str()});
  }
  for (const Stream& s : streams) {
    int width = 0;
    const std::string peer = peerPage(s.data, width);
    auto mine = DecodeBytes(common::AsBytes(s.data), DecodeParameters{}, nullptr);
    // Ours has 0 for black; both pad rows to whole bytes (padding ignored).
    bool same = mine.ok() && mine->size() == peer.size() && width > 0;
    const std::size_t stride = static_cast<std::size_t>((width + 7) / 8);
    const unsigned lastMask = width % 8 != 0 ? (0xFF00u >> (width % 8)) & 0xFF : 0xFF;
    for (std::size_t i = 0; same && i < peer.size(); ++i) {
      const unsigned mask = (i + 1) % stride == 0 ? lastMask : 0xFF;
      same = ((~static_cast<unsigned>((*mine)[i]) ^ static_cast<unsigned>(peer[i])) & mask) == 0;
    }
    if (!same) {
      std::fprintf(stderr, "bench_jbig2_text: %s decodes differently from libjbig2dec\n", s.name.c_str());
      return 1;
    }
  }
  for (const Stream& s : streams) {
    benchmark::RegisterBenchmark((s.name + "/ours").c_str(), ours, &s);
    benchmark::RegisterBenchmark((s.name + "/jbig2dec").c_str(), jbig2dec, &s);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
