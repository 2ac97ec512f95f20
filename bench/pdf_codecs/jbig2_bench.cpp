// Our JBIG2 decoder against libjbig2dec in one process, on a letter page of
// text at 300 and 600 dpi coded as one MMR region (libtiff's G4 strip), as
// MQ template 0 with and without TPGDON, templates 2 and 3, and on a
// halftone region (jb2gen.py). Pages and streams are made on first run
// (make_pages.sh, jb2gen.py) and kept in bench_jbig2_pages/. Both outputs
// are compared before timing; each run reports the peak heap its decoder
// held, and a table of time ratios closes the run.
#include <benchmark/benchmark.h>
#include <jbig2.h>
#include <malloc.h>
#include <tiffio.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "jbig2_streams.h"
#include "paglex/internal/jbig2/jbig2.h"

// ---- heap accounting (this process's C++ heap and jbig2dec's allocator) ----

namespace {

// Bytes held by operator new and by jbig2dec's allocator together, in malloc_usable_size units.
// Allocation and release ask for the same measure, so a block takes away what it added even where
// malloc rounded the request up.
std::atomic<std::int64_t> heapNow{0};
std::atomic<std::int64_t> heapPeak{0};

// A failed exchange reloads peak, so a larger value stored by another thread ends the loop instead
// of being overwritten. Null is ignored, which lets callers pass on a failed allocation untested.
void noteAlloc(void* p) {
  if (p == nullptr) return;
  const std::int64_t now = heapNow += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}
// Has to run before the block is released, because malloc_usable_size needs a live block.
void noteFree(void* p) {
  if (p != nullptr) heapNow -= static_cast<std::int64_t>(malloc_usable_size(p));
}

}  // namespace

// The replacements below pair malloc with free themselves; GCC's check for
// mismatched new and delete cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  // A zero-size request asks for one byte: operator new must not return null, and malloc(0) may.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  noteAlloc(p);
  return p;
}
// The array and sized forms forward to the plain ones, so a block is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  noteFree(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
// The size argument is not needed, as noteFree asks malloc for the block's real size.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

void* jbAlloc(Jbig2Allocator*, std::size_t n) {
  void* p = std::malloc(n);
  noteAlloc(p);
  return p;
}
void jbFree(Jbig2Allocator*, void* p) {
  noteFree(p);
  std::free(p);
}
// The old block is uncounted first, since its size cannot be read once realloc has moved it. Then
// whatever is left is counted: the new block, the old one if realloc failed and left it in place,
// or nothing when n is 0 and null means it was freed.
void* jbRealloc(Jbig2Allocator*, void* p, std::size_t n) {
  noteFree(p);
  void* q = std::realloc(p, n);
  noteAlloc(q != nullptr ? q : (n == 0 ? nullptr : p));
  return q;
}
Jbig2Allocator countingAllocator = {jbAlloc, jbFree, jbRealloc};

// Resets the peak to the heap held now; returns the rise since.
struct PeakScope {
  // Set before the constructor body runs, which then pulls heapPeak down to it; without that, a
  // bigger earlier decode would hide this one's peak. Scopes share the one global peak, so they
  // must not overlap.
  std::int64_t base = heapNow.load();
  PeakScope() { heapPeak = base; }
  double mib() const { return static_cast<double>(heapPeak.load() - base) / (1 << 20); }
};

// Passed to jbig2_ctx_new as its message callback, so that decoder messages stay out of the
// benchmark output.
void quiet(void*, const char*, Jbig2Severity, uint32_t) {}

// ---- inputs ----

struct Input {
  std::string name;
  std::string stream;
  // Feeds the Mpixel/s counter; the decoders get the page size from the stream.
  std::size_t pixels = 0;
};

// A missing or unreadable file gives an empty string, which cached() and main() take as "not made
// yet".
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The G4 strip and the image of a one-strip min-is-white TIFF.
bool readG4(const std::string& path, std::string& strip, jbig2bench::Image& img) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) return false;
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (TIFFNumberOfStrips(tif) != 1) return false;
  const auto raw = static_cast<tmsize_t>(TIFFGetStrileByteCount(tif, 0));
  // The strip stays coded here, because mmrPage wraps the G4 data as it is. The second read below
  // decodes the same strip into pixels for the MQ encoder.
  strip.resize(static_cast<std::size_t>(raw));
  TIFFReadRawStrip(tif, 0, strip.data(), raw);
  std::string rows(static_cast<std::size_t>(TIFFStripSize(tif)), '\0');
  TIFFReadEncodedStrip(tif, 0, rows.data(), static_cast<tmsize_t>(rows.size()));
  TIFFClose(tif);
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  img.pixels.assign(static_cast<std::size_t>(w) * h, 0);
  const std::size_t stride = (w + 7) / 8;
  // The leftmost pixel is the high bit: x = 10 reads byte 1 of its row, shifted right by 5. Rows
  // start on whole bytes, hence the rounded-up stride.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      img.pixels[y * w + x] = (static_cast<std::uint8_t>(rows[y * stride + x / 8]) >> (7 - x % 8)) & 1;
  return true;
}

// A stream kept in the pages directory, made by `make` when missing.
template <typename Make>
std::string cached(const std::string& path, Make make) {
  // A non-empty file is used as it stands, so after a change to the encoder the old .jb2 must be
  // deleted before the change shows.
  std::string s = readFile(path);
  if (!s.empty()) return s;
  s = make();
  std::ofstream(path, std::ios::binary) << s;
  return s;
}

// ---- decoders ----

// Page 1, 1 for black, padding bits 0.
bool ours(const Input& in, std::string& page) {
  namespace jb = paglex::internal::jbig2;
  auto out = jb::DecodeBytes(common::AsBytes(in.stream), jb::DecodeParameters{}, nullptr);
  if (!out.ok()) return false;
  page = std::move(out).value();
  // Inverted to jbig2dec's polarity so that samePages can compare bytes. This loop is part of the
  // time measured for our side.
  for (char& c : page) c = static_cast<char>(~c);
  return true;
}

bool jbig2dec(const Input& in, std::string& page, int* width = nullptr) {
  // The embedded option takes bare segments without a file header, which is how these streams are
  // built. The allocator brings the library's C allocations into heapNow, where replacing operator
  // new alone would miss them.
  Jbig2Ctx* ctx = jbig2_ctx_new(&countingAllocator, JBIG2_OPTIONS_EMBEDDED, nullptr, quiet, nullptr);
  if (ctx == nullptr) return false;
  bool ok = jbig2_data_in(ctx, reinterpret_cast<const unsigned char*>(in.stream.data()), in.stream.size()) == 0;
  ok = ok && jbig2_complete_page(ctx) == 0;
  Jbig2Image* image = ok ? jbig2_page_out(ctx) : nullptr;
  if (image != nullptr) {
    // Copied before the release, after which the image data may no longer be read.
    page.assign(reinterpret_cast<const char*>(image->data), static_cast<std::size_t>(image->stride) * image->height);
    if (width != nullptr) *width = static_cast<int>(image->width);
    jbig2_release_page(ctx, image);
  }
  jbig2_ctx_free(ctx);
  // Only the pointer is tested here; the page itself is already released.
  return image != nullptr;
}

bool samePages(const Input& in) {
  std::string a, b;
  int width = 0;
  if (!ours(in, a) || !jbig2dec(in, b, &width) || a.size() != b.size()) return false;
  const std::size_t stride = static_cast<std::size_t>((width + 7) / 8);
  // Keeps the pixel bits of a row's last byte. At width 2550 the stride is 319 and 2550 % 8 is 6,
  // so 0xFF00 >> 6 gives 0x3FC, cut to 0xFC: six pixels are compared and two padding bits are not.
  const auto last = static_cast<std::uint8_t>(width % 8 != 0 ? 0xFF00u >> (width % 8) : 0xFFu);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint8_t mask = (i + 1) % stride == 0 ? last : 0xFF;
    if ((a[i] & mask) != (b[i] & mask)) return false;
  }
  return true;
}

template <bool kOurs>
void decode(benchmark::State& state, const Input* in) {
  // Declared outside the loop, so the previous result is still held when the next PeakScope takes
  // its base. The reported peak is that of the last iteration.
  std::string page;
  double peak = 0;
  for (auto _ : state) {
    PeakScope scope;
    const bool ok = kOurs ? ours(*in, page) : jbig2dec(*in, page);
    benchmark::DoNotOptimize(ok);
    peak = scope.mib();
  }
  state.counters["peak_MiB"] = peak;
  // The counter holds the pixels of all iterations, in millions; kIsRate divides that by the
  // measured time.
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(in->pixels) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

// Keeps the times of each run for the closing ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Keyed by name, so a later run with the same name replaces the earlier time.
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %14s\n", "input", "jbig2dec/ours");
    // A row needs both halves of a pair, so a filter that leaves out one decoder drops the row.
    // With 12 ms for jbig2dec and 4 ms for ours it prints 3.00; above 1, ours is faster.
    for (const auto& [name, t] : times_) {
      const auto slash = name.rfind("/ours");
      if (slash == std::string::npos) continue;
      auto peer = times_.find(name.substr(0, slash) + "/jbig2dec");
      if (peer != times_.end() && t > 0) std::printf("%-22s %14.2f\n", name.substr(0, slash).c_str(), peer->second / t);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = "bench_jbig2_pages";
  // This one file stands for the whole set: if it has content, the script is not run.
  if (readFile(dir + "/page600.g4.tif").empty() &&
      std::system(("sh " VOSTREL_BENCH_DIR "/make_pages.sh " + dir + " >/dev/null").c_str()) != 0) {
    std::fprintf(stderr, "bench_jbig2: make_pages.sh failed (needs gs and tiffcp)\n");
    return 1;
  }
  TIFFSetWarningHandler(nullptr);
  // Filled completely before a benchmark is registered, because the benchmarks keep pointers to
  // the elements and a later push_back could move them.
  static std::vector<Input> inputs;
  for (int dpi : {300, 600}) {
    const std::string tag = std::to_string(dpi);
    std::string strip;
    jbig2bench::Image img;
    if (!readG4(dir + "/page" + tag + ".g4.tif", strip, img)) {
      std::fprintf(stderr, "bench_jbig2: cannot read page%s.g4.tif\n", tag.c_str());
      return 1;
    }
    const std::size_t pixels = static_cast<std::size_t>(img.width) * img.height;
    inputs.push_back({"mmr" + tag, jbig2bench::mmrPage(img.width, img.height, strip), pixels});
    struct Variant {
      const char* name;
      int gbTemplate;
      bool tpgdon;
    } variants[] = {{"t0_", 0, false}, {"t0tp", 0, true}, {"t2_", 2, false}, {"t3_", 3, false}};
    for (const Variant& v : variants) {
      // Serves as both file name and benchmark name, for example t0_300 or t0tp600.
      const std::string name = std::string(v.name) + tag;
      inputs.push_back({name, cached(dir + "/" + name + ".jb2", [&] { return jbig2bench::mqPage(img, v.gbTemplate, v.tpgdon); }),
                        pixels});
    }
  }
  const std::string halftone = dir + "/halftone.jb2";
  if (readFile(halftone).empty() &&
      std::system(("/usr/bin/python3 " VOSTREL_FIXTURE_DIR "/jb2gen.py --bench-halftone " + halftone).c_str()) != 0) {
    std::fprintf(stderr, "bench_jbig2: jb2gen.py --bench-halftone failed\n");
    return 1;
  }
  // The pixel count is stated by hand, since the stream is not parsed for it here.
  inputs.push_back({"halftone", readFile(halftone), 2048u * 2048u});

  // Runs before Initialize reads the command line, so a mismatch in one input stops the program
  // even when a filter selects another.
  for (const Input& in : inputs) {
    if (!samePages(in)) {
      std::fprintf(stderr, "bench_jbig2: %s decodes differently from jbig2dec\n", in.name.c_str());
      return 1;
    }
  }
  for (const Input& in : inputs) {
    benchmark::RegisterBenchmark((in.name + "/ours").c_str(), decode<true>, &in)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((in.name + "/jbig2dec").c_str(), decode<false>, &in)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return 0;
}
