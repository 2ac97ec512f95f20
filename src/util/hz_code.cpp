/*
 * Decodes GBK and GB18030 to UTF-8 in one shared loop, where `fourByte` alone separates the two. A
 * two-byte sequence becomes an index into the WHATWG table, a four-byte one a pointer resolved
 * through a list of ranges. Each round consumes at least one byte, with U+FFFD for what cannot be
 * decoded, so the loop ends on any input.
 */
#include "util/hz_code.h"

#include <algorithm>
#include <cstdint>

#include "common/utf.h"
#include "util/whatwg_tables.h"

namespace util {
namespace {

// The code point of a four-byte GB18030 pointer, or 0 when it has none.
char32_t gb18030RangeCodePoint(std::uint32_t pointer) {
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return 0;
  // Pointer 189000 gives U+10000 and 1237575 gives U+10FFFF, the last code point.
  if (pointer >= 189000) return 0x10000 + (pointer - 189000);
  if (pointer == 7457) return 0xE7C7;
  const whatwg::Gb18030Range* begin = whatwg::kGb18030Ranges;
  const whatwg::Gb18030Range* end = begin + whatwg::kGb18030RangeCount;
  // Finds the first range that starts beyond the pointer; the one before it holds the pointer,
  // which needs the ranges sorted by `pointer`.
  auto it = std::upper_bound(begin, end, pointer,
                             [](std::uint32_t p, const whatwg::Gb18030Range& r) { return p < r.pointer; });
  if (it == begin) return 0;
  --it;
  return it->codePoint + (pointer - it->pointer);
}

std::string decodeGb(std::string_view in, bool fourByte) {
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  std::size_t i = 0;
  const std::size_t n = in.size();
  auto byteAt = [&in](std::size_t k) { return static_cast<std::uint8_t>(in[k]); };
  while (i < n) {
    std::uint8_t b = byteAt(i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b == 0x80) {
      common::AppendUtf8(out, 0x20AC);
      ++i;
      continue;
    }
    if (b == 0xFF || i + 1 >= n) {
      common::AppendUtf8(out, common::kReplacementChar);
      ++i;
      continue;
    }
    std::uint8_t b2 = byteAt(i + 1);
    if (b2 >= 0x30 && b2 <= 0x39) {
      if (fourByte && i + 3 < n && byteAt(i + 2) >= 0x81 && byteAt(i + 2) <= 0xFE && byteAt(i + 3) >= 0x30 &&
          byteAt(i + 3) <= 0x39) {
        // For 90 30 81 30 this is (15 * 10 + 0) * 1260 + 0 + 0 = 189000, hence U+10000.
        std::uint32_t pointer = ((b - 0x81u) * 10 + (b2 - 0x30u)) * 1260 + (byteAt(i + 2) - 0x81u) * 10 +
                                (byteAt(i + 3) - 0x30u);
        char32_t cp = gb18030RangeCodePoint(pointer);
        if (cp != 0) {
          common::AppendUtf8(out, cp);
          i += 4;
          continue;
        }
      }
      // Only the lead byte is given up, so the digit after it is read again as ASCII.
      common::AppendUtf8(out, common::kReplacementChar);
      ++i;
      continue;
    }
    if ((b2 >= 0x40 && b2 <= 0x7E) || (b2 >= 0x80 && b2 <= 0xFE)) {
      // Trail bytes skip 0x7F: 0x40..0x7E give 0..62 and 0x80..0xFE give 63..189, which makes 190
      // per lead byte.
      std::size_t offset = b2 < 0x7F ? 0x40 : 0x41;
      std::size_t pointer = (b - 0x81u) * 190 + (b2 - offset);
      char32_t cp = pointer < whatwg::kGb18030IndexSize ? whatwg::kGb18030Index[pointer] : 0;
      if (cp != 0) {
        common::AppendUtf8(out, cp);
        i += 2;
      } else {
        common::AppendUtf8(out, common::kReplacementChar);
        // An ASCII trail byte is read again on its own.
        i += b2 < 0x80 ? 1 : 2;
      }
      continue;
    }
    // The second byte cannot be a trail byte, so it is kept for the next round.
    common::AppendUtf8(out, common::kReplacementChar);
    ++i;
  }
  return out;
}

}  // namespace

std::string U16ToUtf8(std::string_view bytes) { return common::Utf16LEToUtf8(bytes); }

std::string GbkToUtf8Bytes(std::string_view bytes) { return decodeGb(bytes, false); }

std::string Gb18030ToUtf8(std::string_view bytes) { return decodeGb(bytes, true); }

}  // namespace util
