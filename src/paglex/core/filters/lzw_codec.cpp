#include "paglex/core/filters/lzw_codec.h"

#include <array>
#include <cstring>
#include <memory>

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

namespace {

// MSB-first code writer.
class codeWriter {
 public:
  explicit codeWriter(ByteBuffer& out) : out_(out) {}
  void Put(unsigned code, unsigned width) {
    bits_ = (bits_ << width) | code;
    count_ += width;
    while (count_ >= 8) {
      count_ -= 8;
      out_.push_back(static_cast<char>((bits_ >> count_) & 0xff));
    }
  }
  void Flush() {
    if (count_ > 0) out_.push_back(static_cast<char>((bits_ << (8 - count_)) & 0xff));
    count_ = 0;
  }

 private:
  ByteBuffer& out_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

// The string table as an open-addressing hash of (prefix code, byte) to code.
class lzwTable {
 public:
  void Clear() { keys_.fill(kEmpty); }
  int Find(unsigned prefix, std::uint8_t byte) const {
    std::uint32_t key = (prefix << 8) | byte;
    for (std::uint32_t i = slot(key);; i = (i + 1) & kMask) {
      if (keys_[i] == kEmpty) return -1;
      if (keys_[i] == key) return codes_[i];
    }
  }
  void Add(unsigned prefix, std::uint8_t byte, unsigned code) {
    std::uint32_t key = (prefix << 8) | byte;
    std::uint32_t i = slot(key);
    while (keys_[i] != kEmpty) i = (i + 1) & kMask;
    keys_[i] = key;
    codes_[i] = static_cast<std::uint16_t>(code);
  }

 private:
  static constexpr std::uint32_t kSlots = 8192;  // twice the table size
  static constexpr std::uint32_t kMask = kSlots - 1;
  static constexpr std::uint32_t kEmpty = 0xffffffffu;
  static std::uint32_t slot(std::uint32_t key) { return (key * 2654435761u) >> 19; }
  std::array<std::uint32_t, kSlots> keys_;
  std::array<std::uint16_t, kSlots> codes_;
};

}  // namespace

ByteBuffer LzwEncode(common::Bytes in) {
  ByteBuffer out;
  out.reserve(in.size() / 2 + 16);
  codeWriter w(out);
  auto table = std::make_unique<lzwTable>();
  table->Clear();
  unsigned width = 9;
  unsigned next = kFirstFree;
  w.Put(kClear, width);
  if (!in.empty()) {
    unsigned current = in[0];
    for (std::size_t i = 1; i < in.size(); ++i) {
      std::uint8_t b = in[i];
      if (int code = table->Find(current, b); code >= 0) {
        current = static_cast<unsigned>(code);
        continue;
      }
      w.Put(current, width);
      table->Add(current, b, next++);
      // The reader adds each entry one code later, so a code is read at the
      // width that holds every code the writer could have sent by then.
      if (next > (1u << width) && width < 12) ++width;
      if (next == kTableSize) {
        w.Put(kClear, width);
        table->Clear();
        width = 9;
        next = kFirstFree;
      }
      current = b;
    }
    w.Put(current, width);
    // The reader adds an entry for this last code before it reads the end code.
    if (next + 1 > (1u << width) && width < 12) ++width;
  }
  w.Put(kEnd, width);
  w.Flush();
  return out;
}

}  // namespace paglex::core
