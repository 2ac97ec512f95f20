// The fax decoder against libtiff's on one-strip pages of text at 300 and
// 600 dpi, group 4 and group 3 2-D (made by make_pages.sh on first run):
// ours packed (DecodePacked, what the filter runs) and unpacked (Decode),
// libtiff's TIFFReadEncodedStrip (what tiffcp -c none runs) on the same
// strip in the same process. Outputs are compared before timing.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/internal/ccittfax/ccittfax.h"

namespace {

using paglex::internal::ccittfax::Encoder;

struct Page {
  std::string path;
  Encoder options;
  std::string strip;     // the raw strip
  std::string expected;  // libtiff's decoded strip
};

// The raw and decoded strip of a one-strip bilevel TIFF; false on failure.
bool readPage(Page& p) {
  TIFF* tif = TIFFOpen(p.path.c_str(), "r");
  if (tif == nullptr) return false;
  std::uint32_t width = 0;
  std::uint16_t compression = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
  if (TIFFNumberOfStrips(tif) != 1) return false;
  tmsize_t rawSize = static_cast<tmsize_t>(TIFFGetStrileByteCount(tif, 0));
  p.strip.resize(static_cast<std::size_t>(rawSize));
  TIFFReadRawStrip(tif, 0, p.strip.data(), rawSize);
  p.expected.resize(static_cast<std::size_t>(TIFFStripSize(tif)));
  tmsize_t got = TIFFReadEncodedStrip(tif, 0, p.expected.data(), static_cast<tmsize_t>(p.expected.size()));
  p.expected.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  p.options.Columns = static_cast<std::int32_t>(width);
  p.options.BlackIs1 = true;  // min-is-white: libtiff's 1 bits are black
  p.options.K = compression == COMPRESSION_CCITTFAX4 ? -1 : 4;
  p.options.EndOfLine = compression != COMPRESSION_CCITTFAX4;
  TIFFClose(tif);
  return true;
}

void oursPacked(benchmark::State& state, const Page* p) {
  common::Bytes data = common::AsBytes(p->strip);
  for (auto _ : state) {
    auto out = p->options.DecodePacked(data, common::limits::kMaxDecodedStream);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->expected.size()));
}

void oursRows(benchmark::State& state, const Page* p) {
  common::Bytes data = common::AsBytes(p->strip);
  for (auto _ : state) {
    auto out = p->options.Decode(data);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->expected.size()));
}

void libtiff(benchmark::State& state, const Page* p) {
  TIFF* tif = TIFFOpen(p->path.c_str(), "r");
  std::string out(p->expected.size(), '\0');
  for (auto _ : state) {
    tmsize_t n = TIFFReadEncodedStrip(tif, 0, out.data(), static_cast<tmsize_t>(out.size()));
    benchmark::DoNotOptimize(n);
  }
  TIFFClose(tif);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->expected.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = "bench_ccitt_pages";
  const char* names[] = {"page300.g4", "page300.g32d", "page600.g4", "page600.g32d"};
  std::FILE* probe = std::fopen((dir + "/page600.g32d.tif").c_str(), "rb");
  if (probe != nullptr) {
    std::fclose(probe);
  } else if (std::system(("sh " VOSTREL_BENCH_DIR "/make_pages.sh " + dir).c_str()) != 0) {
    std::fprintf(stderr, "bench_ccitt: make_pages.sh failed (needs gs and tiffcp)\n");
    return 1;
  }
  TIFFSetWarningHandler(nullptr);
  static std::vector<Page> pages;
  for (const char* name : names) {
    Page p;
    p.path = dir + "/" + name + ".tif";
    if (!readPage(p)) {
      std::fprintf(stderr, "bench_ccitt: cannot read %s\n", p.path.c_str());
      return 1;
    }
    pages.push_back(std::move(p));
  }
  for (Page& p : pages) {
    // libtiff's K for 2-D data follows the resolution: find it from the output.
    bool same = false;
    for (std::int32_t k : {p.options.K, 2}) {
      p.options.K = p.options.K < 0 ? p.options.K : k;
      auto out = p.options.DecodePacked(common::AsBytes(p.strip), common::limits::kMaxDecodedStream);
      auto rows = p.options.Decode(common::AsBytes(p.strip));
      if (out.ok() && *out == p.expected && rows.ok()) {
        same = true;
        break;
      }
    }
    if (!same) {
      std::fprintf(stderr, "bench_ccitt: %s decodes differently from libtiff\n", p.path.c_str());
      return 1;
    }
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string name = names[i];
    benchmark::RegisterBenchmark((name + "/ours_packed").c_str(), oursPacked, &pages[i]);
    benchmark::RegisterBenchmark((name + "/ours_rows").c_str(), oursRows, &pages[i]);
    benchmark::RegisterBenchmark((name + "/libtiff").c_str(), libtiff, &pages[i]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
