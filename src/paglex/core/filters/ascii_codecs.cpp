#include "paglex/core/filters/ascii_codecs.h"

#include <algorithm>
#include <string>

#include "common/utf.h"
#include "paglex/core/byte_class.h"

namespace paglex::core {
namespace {

// Writes the first `count` bytes of a big-endian 32-bit value.
void putGroup(ByteBuffer& out, std::uint32_t v, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>(v >> (24 - 8 * i)));
}

// "invalid ascii hex character (%c)": the byte printed as the character of
// that code, so a byte above 0x7F gives its UTF-8 form and the text stays
// valid UTF-8.
common::Error invalidHexCharacter(std::uint8_t c) {
  std::string text = "invalid ascii hex character (";
  common::AppendUtf8(text, c);
  return common::Error(text + ")");
}

std::uint32_t groupValue(const std::uint8_t* digits) {
  std::uint32_t v = 0;
  for (int i = 0; i < 5; ++i) v = v * 85 + digits[i];  // modulo 2^32 by unsigned wrap
  return v;
}

}  // namespace

common::Result<ByteBuffer> AsciiHexDecode(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxOut, in.size() / 2 + 1)));
  int high = -1;
  for (std::uint8_t c : in) {
    if (IsWhiteSpace(c)) continue;
    if (c == '>') {
      if (high >= 0) {
        if (out.size() >= maxOut) return errDecodedTooLarge;
        out.push_back(static_cast<char>(high << 4));
      }
      return out;
    }
    int v = HexValue(c);
    if (v < 0) return invalidHexCharacter(c);
    if (high < 0) {
      high = v;
      continue;
    }
    if (out.size() >= maxOut) return errDecodedTooLarge;
    out.push_back(static_cast<char>((high << 4) | v));
    high = -1;
  }
  return errEOF;
}

common::Result<ByteBuffer> Ascii85Decode(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxOut, in.size() / 5 * 4 + 4)));
  std::uint8_t digits[5];
  int k = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    std::uint8_t c = in[i++];
    if (IsWhiteSpace(c)) continue;
    if (c == '~') {
      if (i < in.size() && in[i] == '>') {
        break;
      }
      return errAscii85InvalidCode;
    }
    if (c == 'z' && k == 0) {
      if (maxOut - out.size() < 4) return errDecodedTooLarge;
      putGroup(out, 0, 4);
      continue;
    }
    if (c < '!' || c > 'u') return errAscii85InvalidCode;
    digits[k++] = static_cast<std::uint8_t>(c - '!');
    if (k == 5) {
      if (maxOut - out.size() < 4) return errDecodedTooLarge;
      putGroup(out, groupValue(digits), 4);
      k = 0;
    }
  }
  // A missing "~>" ends the last group the same way.
  if (k > 1) {
    for (int j = k; j < 5; ++j) digits[j] = 84;
    if (maxOut - out.size() < static_cast<std::uint64_t>(k - 1)) return errDecodedTooLarge;
    putGroup(out, groupValue(digits), k - 1);
  }
  return out;
}

common::Result<ByteBuffer> RunLengthDecode(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  std::size_t i = 0;
  for (;;) {
    if (i >= in.size()) return errEOF;
    std::uint8_t len = in[i++];
    if (len == 128) return out;
    if (len < 128) {
      std::size_t n = std::size_t{len} + 1;
      if (in.size() - i < n) return errEOF;
      if (maxOut - out.size() < n) return errDecodedTooLarge;
      out.append(reinterpret_cast<const char*>(in.data()) + i, n);
      i += n;
    } else {
      std::size_t n = 257 - std::size_t{len};
      if (i >= in.size()) return errEOF;
      if (maxOut - out.size() < n) return errDecodedTooLarge;
      out.append(n, static_cast<char>(in[i++]));
    }
  }
}

}  // namespace paglex::core
