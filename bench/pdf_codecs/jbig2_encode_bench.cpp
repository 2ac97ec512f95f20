// JBIG2 encoding speed on a letter page of text at 300 and 600 dpi (made by
// make_jbig2_pages.sh on first run): one generic-region page, template 0
// with and without typical prediction, and template 2. Debian has no JBIG2
// encoder to compare with; each stream is decoded and checked against the
// page before timing.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/document.h"
#include "paglex/internal/jbig2/jbig2.h"

namespace {

namespace jb = paglex::internal::jbig2;

struct Page {
  std::string name;
  int width = 0, height = 0;
  std::string rows;  // 0 black, as the filter hands them over
};

// A raw PBM (header comments allowed) as rows with 0 for black.
bool readPbm(const std::string& path, Page& p) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Starts past the two magic bytes, which are checked before the first token is read.
  std::size_t pos = 2;
  // Skips whitespace and comment lines, then reads a decimal number. Digits stop once v reaches 1
  // << 20, so the largest result is 1048575 * 10 + 9, well within int. Without a digit it returns
  // 0, which the size check below rejects.
  auto token = [&]() {
    for (;;) {
      while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
      if (pos >= data.size() || data[pos] != '#') break;
      while (pos < data.size() && data[pos] != '\n') ++pos;
    }
    int v = 0;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && v < (1 << 20))
      v = v * 10 + (data[pos++] - '0');
    return v;
  };
  if (data.compare(0, 2, "P4") != 0) return false;
  p.width = token();
  p.height = token();
  // Exactly one whitespace byte separates the height from the pixels. Skipping more could swallow
  // pixel bytes that happen to look like whitespace.
  ++pos;
  const std::size_t size = static_cast<std::size_t>((p.width + 7) / 8) * static_cast<std::size_t>(p.height);
  // The position is tested before the subtraction, which would wrap round in unsigned arithmetic
  // if pos were past the end.
  if (p.width <= 0 || p.height <= 0 || pos > data.size() || data.size() - pos < size) return false;
  p.rows = data.substr(pos, size);
  // A raw PBM has 1 for black, the reverse of what Page holds.
  for (char& c : p.rows) c = static_cast<char>(~c);
  // Padding bits 0, as the decoder gives them back.
  const std::size_t stride = static_cast<std::size_t>((p.width + 7) / 8);
  // Width 2550 leaves 6 pixels in the last byte, giving 0xFC. The inversion above turned zero
  // padding into ones, and main() compares whole bytes with the decoded page, so they must be
  // cleared.
  const auto mask = static_cast<char>(p.width % 8 == 0 ? 0xFF : 0xFF00 >> (p.width % 8));
  for (std::size_t i = stride - 1; i < p.rows.size(); i += stride) p.rows[i] = static_cast<char>(p.rows[i] & mask);
  return true;
}

struct Setting {
  const char* name;
  int gbTemplate;
  bool tpgdon;
};

// Builds a new bitmap and document on each call, so the timing covers that setup as well as the
// coding. TRY returns the first error to the caller.
common::Result<std::vector<std::uint8_t>> encode(const Page& p, const Setting& s) {
  auto bm = TRY(jb::Bitmap::NewWithData(p.width, p.height, p.rows));
  auto doc = jb::Document::InitEncodeDocument(false);
  TRY(doc->AddGenericPage(bm, s.tpgdon, s.gbTemplate));
  return doc->Encode();
}

void encodeBench(benchmark::State& state, const Page* p, Setting s) {
  std::size_t size = 0;
  for (auto _ : state) {
    auto out = encode(*p, s);
    size = out.ok() ? out->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  // The rate counts packed input rows, not coded output. The coded size comes from the last
  // iteration and is 0 if that one failed.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->rows.size()));
  state.counters["coded_bytes"] = static_cast<double>(size);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = "bench_jbig2_pages";
  // Only the 600 dpi page is probed; if it opens, the script is not run.
  std::FILE* probe = std::fopen((dir + "/page600.pbm").c_str(), "rb");
  if (probe != nullptr) {
    std::fclose(probe);
  } else if (std::system(("sh " VOSTREL_BENCH_DIR "/make_jbig2_pages.sh " + dir).c_str()) != 0) {
    std::fprintf(stderr, "bench_jbig2: make_jbig2_pages.sh failed (needs gs)\n");
    return 1;
  }
  static std::vector<Page> pages;
  for (const char* name : {"page300", "page600"}) {
    Page p;
    p.name = name;
    if (!readPbm(dir + "/" + name + ".pbm", p)) {
      std::fprintf(stderr, "bench_jbig2: cannot read %s.pbm\n", name);
      return 1;
    }
    pages.push_back(std::move(p));
  }
  const Setting settings[] = {{"t0", 0, false}, {"t0_tpgdon", 0, true}, {"t2", 2, false}};
  for (const Page& p : pages) {
    for (const Setting& s : settings) {
      auto out = encode(p, s);
      // A failed encode passes its error on as the decode result, so the one test below covers
      // encoding, decoding and a differing page.
      auto back = out.ok() ? jb::DecodeBytes(common::Bytes(out->data(), out->size()), jb::DecodeParameters{}, nullptr)
                           : common::Result<std::string>(out.error());
      if (!back.ok() || *back != p.rows) {
        std::fprintf(stderr, "bench_jbig2: %s %s does not decode to the page\n", p.name.c_str(), s.name);
        return 1;
      }
      // The page goes in by address, which holds because pages is static and no longer grows; the
      // setting is passed by value.
      benchmark::RegisterBenchmark((p.name + "/encode_" + s.name).c_str(), encodeBench, &p, s);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
