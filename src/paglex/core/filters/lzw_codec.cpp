#include "paglex/core/filters/lzw_codec.h"

#include <array>
#include <cstring>

namespace paglex::core {
namespace {

constexpr unsigned kClear = 256;
constexpr unsigned kEnd = 257;
constexpr unsigned kFirstFree = 258;
constexpr unsigned kTableSize = 4096;

// How a pass over the codes ended.
enum class LzwEnd { kEndCode, kTruncated, kInvalidCode, kTooLarge };

// One pass over the codes. Every table entry is a string that already stands
// in the output: the string of the previous code plus one byte. So an entry
// is just (offset, length) into the output, and decoding a code copies bytes
// from earlier output. The counting pass (kWrite false) tracks lengths only
// and gives the exact output size before anything is allocated.
template <bool kWrite>
LzwEnd runLzw(common::Bytes in, unsigned earlyChange, std::uint64_t maxOut, std::uint8_t* out,
              std::uint64_t& produced) {
  std::array<std::uint64_t, kTableSize> start{};
  std::array<std::uint32_t, kTableSize> length{};
  for (unsigned i = 0; i < 256; ++i) length[i] = 1;

  std::uint64_t pos = 0;  // output written so far
  std::size_t inPos = 0;
  std::uint32_t bitBuf = 0;
  unsigned bitCount = 0;
  unsigned width = 9;
  unsigned next = kFirstFree;
  int prev = -1;
  std::uint64_t prevStart = 0;

  for (;;) {
    while (bitCount < width) {
      if (inPos == in.size()) {
        produced = pos;
        return LzwEnd::kTruncated;
      }
      bitBuf = (bitBuf << 8) | in[inPos++];
      bitCount += 8;
    }
    unsigned code = (bitBuf >> (bitCount - width)) & ((1u << width) - 1);
    bitCount -= width;

    if (code == kClear) {
      width = 9;
      next = kFirstFree;
      prev = -1;
      continue;
    }
    if (code == kEnd) break;
    if (code > next || (code == next && prev < 0) || (code >= 256 && code < kFirstFree)) {
      produced = pos;
      return LzwEnd::kInvalidCode;
    }

    std::uint64_t len = code == next ? std::uint64_t{length[prev]} + 1 : length[code];
    if (len > maxOut - pos) {
      produced = pos;
      return LzwEnd::kTooLarge;
    }
    if constexpr (kWrite) {
      if (code < 256) {
        out[pos] = static_cast<std::uint8_t>(code);
      } else if (code == next) {
        // The new string is the previous one plus its own first byte: a
        // forward copy that overlaps by one byte.
        std::memcpy(out + pos, out + prevStart, len - 1);
        out[pos + len - 1] = out[prevStart];
      } else {
        std::memcpy(out + pos, out + start[code], len);
      }
    }
    if (prev >= 0 && next < kTableSize) {
      start[next] = prevStart;
      length[next] = length[prev] + 1;
      ++next;
      if (next + earlyChange >= (1u << width) && width < 12) ++width;
    }
    prev = static_cast<int>(code);
    prevStart = pos;
    pos += len;
  }
  produced = pos;
  return LzwEnd::kEndCode;
}

}  // namespace

common::Result<ByteBuffer> LzwDecode(common::Bytes in, int earlyChange, std::uint64_t maxOut) {
  unsigned early = earlyChange == 0 ? 0 : 1;
  std::uint64_t total = 0;
  LzwEnd end = runLzw<false>(in, early, maxOut, nullptr, total);
  if (end == LzwEnd::kTooLarge) return errDecodedTooLarge;
  if (end == LzwEnd::kInvalidCode) return errLzwInvalidCode;
  if (end == LzwEnd::kTruncated && total == 0) return errUnexpectedEOF;
  ByteBuffer out;
  ResizeBuffer(out, total);
  std::uint64_t written = 0;
  runLzw<true>(in, early, maxOut, MutableBytes(out), written);
  return out;
}

}  // namespace paglex::core
