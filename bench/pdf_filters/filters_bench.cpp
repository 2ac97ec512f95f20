// Flate + PNG predictor decoding of 200 MB against zlib's plain inflate loop
// into a buffer of the known size; LZW decoding against a textbook decoder.
// Compare the times of each pair (ours / reference) in one run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/limits.h"
#include "paglex/core/filters/flate_codec.h"
#include "paglex/core/filters/lzw_codec.h"
#include "paglex/core/filters/predictor.h"

namespace {

using paglex::core::ByteBuffer;

// Builds compressed inputs in memory, then times decoders over them. The image data goes through
// makePng once per row filter type, and the reference and library decoders both read the same
// cached PngData, so a pair differs only in its decoder. The LZW half works the same way:
// lzwEncode makes the input that referenceLzw and the library both decode. Inputs are built on
// first use, before a timed loop starts, and stay in function-local statics for later benchmarks.
// The timed loops check decoded sizes rather than contents; only the LZW benchmark compares full
// output, once, before timing.
constexpr int kColumns = 3000, kColors = 3;
constexpr std::size_t kRowBytes = kColumns * kColors;
constexpr std::size_t kRows = 200'000'000 / kRowBytes;  // about 200 MB of pixels

// compress2 takes the buffer's capacity through len and writes back the real compressed length.
// The buffer therefore starts at zlib's worst-case bound and is cut down afterwards.
std::string deflate(const std::string& data) {
  uLongf len = compressBound(data.size());
  std::string out(len, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.data()), data.size(), 6);
  out.resize(len);
  return out;
}

// A smooth image with a little noise, PNG-filtered row by row with the given
// type (1 Sub, 2 Up, 3 Average, 4 Paeth), then deflated.
struct PngData {
  std::string compressed;
  std::size_t filteredSize = 0;
};

// prev starts as zeros because PNG treats the row above the first one as zero, and it holds
// unfiltered pixels, since a decoder predicts from rows it has already restored. Each row gains
// one leading tag byte, so the 22,222 rows of 9,000 bytes become 200,020,222 filtered bytes.
PngData makePng(std::uint8_t type) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> prev(kRowBytes, 0), row(kRowBytes);
  std::string filtered;
  filtered.reserve(kRows * (kRowBytes + 1));
  for (std::size_t y = 0; y < kRows; ++y) {
    for (std::size_t x = 0; x < kRowBytes; ++x)
      row[x] = static_cast<std::uint8_t>((x / 3 + y / 4 + (x % 3) * 40) / 3 + (rng() & 3));
    filtered.push_back(static_cast<char>(type));
    for (std::size_t x = 0; x < kRowBytes; ++x) {
      // The left neighbour is the same colour channel one pixel back, hence kColors bytes and not
      // one. The first pixel of a row has no left neighbour and uses 0.
      int left = x >= kColors ? row[x - kColors] : 0, up = prev[x], upLeft = x >= kColors ? prev[x - kColors] : 0;
      int pred = type == 1   ? left
                 : type == 2 ? up
                 : type == 3 ? (left + up) / 2
                             : paglex::core::paethPredictor(left, up, upLeft);
      // The difference wraps modulo 256 and the decoder's addition wraps back: pixel 5 with
      // prediction 10 stores 251, and 251 + 10 = 261, which is 5 again in a byte.
      filtered.push_back(static_cast<char>(row[x] - pred));
    }
    prev = row;
  }
  return {deflate(filtered), filtered.size()};
}

// The static is filled on the first call, so the benchmarks that share this data pay for building
// it once. The call is an argument of the timing function and thus finishes before its loop
// begins.
const PngData& pngUp() {
  static const PngData d = makePng(2);
  return d;
}
const PngData& pngSub() {
  static const PngData d = makePng(1);
  return d;
}
const PngData& pngAverage() {
  static const PngData d = makePng(3);
  return d;
}
const PngData& pngPaeth() {
  static const PngData d = makePng(4);
  return d;
}

// zlib's own inflate loop over the whole stream into `out`.
bool zlibInflateInto(const PngData& d, std::string& out) {
  // Zeroing the struct selects zlib's default allocators and gives the null input pointer that
  // inflateInit expects to be able to read.
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.compressed.data()));
  z.avail_in = static_cast<uInt>(d.compressed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc;
  // All input and the full output space are supplied up front, so the loop needs no refilling. It
  // ends on Z_STREAM_END, or on an error code such as Z_BUF_ERROR when no progress is possible.
  do rc = inflate(&z, Z_NO_FLUSH);
  while (rc == Z_OK);
  bool ok = rc == Z_STREAM_END && z.total_out == d.filteredSize;
  inflateEnd(&z);
  return ok;
}

// zlib's inflate loop into a new buffer of the known decompressed size.
void zlibInflate(benchmark::State& state, const PngData& d) {
  for (auto _ : state) {
    // The allocation and zero fill are inside the timed loop on purpose of the comparison:
    // zlibInflateReused does the same decoding without them, and the gap between the two is the
    // cost of fresh memory.
    std::string out(d.filteredSize, '\0');
    if (!zlibInflateInto(d, out)) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.filteredSize));
}

// The same loop into one buffer allocated and touched before timing: the
// lower bound, with no page faults at all.
void zlibInflateReused(benchmark::State& state, const PngData& d) {
  std::string out(d.filteredSize, '\0');
  for (auto _ : state) {
    if (!zlibInflateInto(d, out)) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.filteredSize));
}

void oursFlatePng(benchmark::State& state, const PngData& d) {
  for (auto _ : state) {
    auto inflated = paglex::core::InflateZlib(common::AsBytes(d.compressed), common::limits::kMaxDecodedStream);
    // In PDF a predictor of 10 or more means that each row's tag byte picks the filter, so 12 also
    // goes with the Sub, Average and Paeth data.
    auto out = paglex::core::ApplyPredictor(std::move(inflated).value(), 12, kColors, kColumns);
    // The predictor step drops the tag byte of each row, so 199,998,000 bytes are expected here
    // and not filteredSize.
    if (!out.ok() || out->size() != kRows * kRowBytes) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out);
  }
  // The rate counts filtered bytes, not output pixels, so that it can be set against the zlib and
  // inflate-only runs.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.filteredSize));
}

// Inflate alone, to split the predictor's share from the buffer handling.
void oursInflateOnly(benchmark::State& state, const PngData& d) {
  for (auto _ : state) {
    auto out = paglex::core::InflateZlib(common::AsBytes(d.compressed), common::limits::kMaxDecodedStream);
    if (!out.ok() || out->size() != d.filteredSize) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.filteredSize));
}

void BM_ZlibInflateLoop_Up(benchmark::State& s) { zlibInflate(s, pngUp()); }
void BM_ZlibInflateLoopReusedBuffer_Up(benchmark::State& s) { zlibInflateReused(s, pngUp()); }
void BM_OursInflateOnly_Up(benchmark::State& s) { oursInflateOnly(s, pngUp()); }
void BM_OursFlatePng_Up(benchmark::State& s) { oursFlatePng(s, pngUp()); }
// Every row of the image PNG-filtered with one type, 3 bytes per pixel
// (the Paeth and Average steps run serially along each row).
void BM_ZlibInflateLoop_Sub(benchmark::State& s) { zlibInflate(s, pngSub()); }
void BM_OursInflateOnly_Sub(benchmark::State& s) { oursInflateOnly(s, pngSub()); }
void BM_OursFlatePng_Sub(benchmark::State& s) { oursFlatePng(s, pngSub()); }
void BM_ZlibInflateLoop_Average(benchmark::State& s) { zlibInflate(s, pngAverage()); }
void BM_OursInflateOnly_Average(benchmark::State& s) { oursInflateOnly(s, pngAverage()); }
void BM_OursFlatePng_Average(benchmark::State& s) { oursFlatePng(s, pngAverage()); }
void BM_ZlibInflateLoop_Paeth(benchmark::State& s) { zlibInflate(s, pngPaeth()); }
void BM_OursInflateOnly_Paeth(benchmark::State& s) { oursInflateOnly(s, pngPaeth()); }
void BM_OursFlatePng_Paeth(benchmark::State& s) { oursFlatePng(s, pngPaeth()); }
BENCHMARK(BM_ZlibInflateLoop_Up)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ZlibInflateLoopReusedBuffer_Up)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursInflateOnly_Up)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursFlatePng_Up)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ZlibInflateLoop_Sub)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursInflateOnly_Sub)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursFlatePng_Sub)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ZlibInflateLoop_Average)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursInflateOnly_Average)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursFlatePng_Average)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ZlibInflateLoop_Paeth)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursInflateOnly_Paeth)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursFlatePng_Paeth)->Unit(benchmark::kMillisecond)->MinTime(2);

// ---- LZW ----

// PDF LZW encoder (EarlyChange 1), clearing the table before it fills.
std::string lzwEncode(const std::string& data) {
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0, width = 9, next = 258;
  // Codes are packed from the high bit down. Fewer than 8 bits are left over between calls and a
  // code has at most 12, so the pending bits fit in acc; older bits above them are cut off by the
  // cast to char.
  auto emit = [&](int code) {
    acc = (acc << width) | static_cast<std::uint32_t>(code);
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<char>(acc >> (bits - 8)));
      bits -= 8;
    }
  };
  std::unordered_map<std::uint32_t, int> table;
  emit(256);
  int w = -1;
  bool firstAfterClear = true;
  for (unsigned char c : data) {
    if (w < 0) {
      w = c;
      continue;
    }
    // A string is identified by the code of its prefix and its last byte. The byte fills the low 8
    // bits, so different pairs cannot collide.
    auto key = (static_cast<std::uint32_t>(w) << 8) | c;
    if (auto it = table.find(key); it != table.end()) {
      w = it->second;
      continue;
    }
    emit(w);
    firstAfterClear = false;
    table.emplace(key, next++);
    // Example: after 254 codes since a clear, next is 512 here but 511 in referenceLzw, whose test
    // 511 + 1 >= 512 also moves to 10 bits. Both sides must switch after the same code or the rest
    // of the stream is misread.
    if (next + 1 > (1 << width)) ++width;  // the decoder's table is one entry behind
    if (next >= 4000) {
      // The clear code must go out at the old width, before the reset, because the decoder returns
      // to 9 bits only after reading it. Clearing at 4000 keeps codes within 12 bits. The pending
      // byte c is carried over below, as a single byte needs no table entry.
      emit(256);
      table.clear();
      width = 9;
      next = 258;
      firstAfterClear = true;
    }
    w = c;
  }
  if (w >= 0) {
    emit(w);
    // The last code adds an entry in the decoder but none here, so the two tables are level and
    // the test uses 2 instead of 1. With next at 511 the decoder widens to 10 bits, and the end
    // code must follow. Right after a clear the decoder adds nothing.
    if (!firstAfterClear && next + 2 > (1 << width)) ++width;
  }
  emit(257);
  if (bits > 0) out.push_back(static_cast<char>(acc << (8 - bits)));
  return out;
}

struct LzwData {
  std::string plain, encoded;
};

const LzwData& lzwData() {
  static const LzwData d = [] {
    std::mt19937 rng(11);
    const char* words[] = {"BT ", "ET ", "/F1 12 Tf ", "(Hello world) Tj ", "0 0 1 rg ", "q ", "Q ", "72 720 Td "};
    LzwData d;
    while (d.plain.size() < 50'000'000) {
      if (rng() % 5 == 0) {
        d.plain += std::to_string(rng() % 1000) + " ";
      } else {
        d.plain += words[rng() % 8];
      }
    }
    d.encoded = lzwEncode(d.plain);
    return d;
  }();
  return d;
}

// The textbook decoder: prefix and suffix tables, strings unwound on a stack.
std::string referenceLzw(const std::string& in) {
  std::vector<int> prefix(4096, -1);
  std::vector<unsigned char> suffix(4096), stack(4096);
  for (int i = 0; i < 256; ++i) suffix[i] = static_cast<unsigned char>(i);
  std::string out;
  std::size_t pos = 0;
  std::uint32_t acc = 0;
  int bits = 0, width = 9, next = 258, prev = -1;
  unsigned char first = 0;
  for (;;) {
    while (bits < width) {
      if (pos == in.size()) return out;
      acc = (acc << 8) | static_cast<unsigned char>(in[pos++]);
      bits += 8;
    }
    int code = static_cast<int>((acc >> (bits - width)) & ((1u << width) - 1));
    bits -= width;
    if (code == 256) {
      width = 9;
      next = 258;
      prev = -1;
      continue;
    }
    if (code == 257) return out;
    int sp = 0, cur = code;
    // The code may be the very entry that is about to be added. Its string is the previous string
    // plus that string's own first byte. For \"aaa\" the encoder sends 97 and 258; on 258 the
    // table still ends before it, so the stack gets 'a' and then the string of 97, giving \"aa\".
    if (code >= next) {
      stack[sp++] = first;
      cur = prev;
    }
    // Following prefixes yields the string from its last byte to its first, which is why it is
    // stacked and then popped.
    while (cur >= 256) {
      stack[sp++] = suffix[cur];
      cur = prefix[cur];
    }
    stack[sp++] = static_cast<unsigned char>(cur);
    first = static_cast<unsigned char>(cur);
    while (sp > 0) out.push_back(static_cast<char>(stack[--sp]));
    // The new entry joins the previous string to the first byte of the current one. The first code
    // after a clear has no predecessor and adds nothing, which leaves this table one entry behind
    // the encoder's.
    if (prev >= 0 && next < 4096) {
      prefix[next] = prev;
      suffix[next] = first;
      ++next;
      if (next + 1 >= (1 << width) && width < 12) ++width;
    }
    prev = code;
  }
}

void BM_ReferenceLzw(benchmark::State& state) {
  const auto& d = lzwData();
  for (auto _ : state) {
    auto out = referenceLzw(d.encoded);
    if (out.size() != d.plain.size()) state.SkipWithError("reference decode failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.plain.size()));
}

void BM_OursLzw(benchmark::State& state) {
  const auto& d = lzwData();
  auto check = paglex::core::LzwDecode(common::AsBytes(d.encoded), 1, common::limits::kMaxDecodedStream);
  // The full comparison runs once and untimed, covering both decoders; an error reported here also
  // keeps the timed loop from running.
  if (!check.ok() || *check != d.plain || referenceLzw(d.encoded) != d.plain) state.SkipWithError("decoders disagree");
  for (auto _ : state) {
    auto out = paglex::core::LzwDecode(common::AsBytes(d.encoded), 1, common::limits::kMaxDecodedStream);
    if (!out.ok() || out->size() != d.plain.size()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.plain.size()));
}
BENCHMARK(BM_ReferenceLzw)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OursLzw)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
