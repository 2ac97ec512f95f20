// Fast UTF-16LE to UTF-8 for the text of pieces and atoms: writes straight
// into the output with surrogate pairs joined and lone halves as U+FFFD
// (the same rules as common::Utf16Decoder, without a call per character).
#pragma once

#include <cstdint>
#include <string>

#include "common/bytes.h"

namespace fileText::doc {

// Writes the UTF-8 form of BMP unit `u` (not a surrogate) at `p`.
inline char* PutUtf8Bmp(char* p, std::uint32_t u) {
  if (u < 0x80) {
    *p++ = static_cast<char>(u);
  } else if (u < 0x800) {
    *p++ = static_cast<char>(0xC0 | (u >> 6));
    *p++ = static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *p++ = static_cast<char>(0xE0 | (u >> 12));
    *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (u & 0x3F));
  }
  return p;
}

// A filter's answer for a unit that is not written.
inline constexpr std::uint32_t kDropUnit = 0xFFFFFFFF;

// Appends the UTF-8 form of the `n` 16-bit little-endian units at `b`, each
// passed through `filter` (unit in, unit or kDropUnit out) first. A low
// surrogate that completes a pair is joined without a second filter call:
// it is never a mark that changes a filter's state.
template <typename Filter>
void AppendUtf16(std::string& out, common::Bytes b, Filter filter) {
  const std::size_t n = b.size() / 2;
  auto raw = [&](std::size_t k) { return b[2 * k] | static_cast<std::uint32_t>(b[2 * k + 1]) << 8; };
  // Written through a block on the stack and appended once it fills, so the
  // output is never zero-filled ahead at three bytes per unit.
  char block[8192];
  char* const flushAt = block + sizeof block - 4;  // a unit writes at most 4 bytes
  char* p = block;
  for (std::size_t k = 0; k < n; ++k) {
    if (p > flushAt) {
      out.append(block, static_cast<std::size_t>(p - block));
      p = block;
    }
    std::uint32_t u = filter(raw(k));
    if (u == kDropUnit) continue;
    if (u < 0xD800 || u > 0xDFFF) {
      p = PutUtf8Bmp(p, u);
      continue;
    }
    std::uint32_t next = (u <= 0xDBFF && k + 1 < n) ? raw(k + 1) : 0;
    if (next >= 0xDC00 && next <= 0xDFFF) {
      std::uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
      *p++ = static_cast<char>(0xF0 | (cp >> 18));
      *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
      ++k;
    } else {
      p = PutUtf8Bmp(p, 0xFFFD);
    }
  }
  out.append(block, static_cast<std::size_t>(p - block));
}

// Every 16-bit little-endian unit of `b`, unfiltered (a last odd byte is ignored).
inline void AppendUtf16LE(std::string& out, common::Bytes b) {
  AppendUtf16(out, b, [](std::uint32_t u) { return u; });
}

}  // namespace fileText::doc
