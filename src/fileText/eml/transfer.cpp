/*
 * Decodes the body encodings of mail into raw bytes. Each decoder makes one pass, collects the
 * bytes and lowers the ok flag on malformed input; base64 and Q stop at a bad character,
 * quoted-printable goes on. DecodeTransfer picks a decoder by name and passes on the bytes alone,
 * so a damaged body yields what could be decoded.
 */
#include "fileText/eml/transfer.h"

#include <array>

#include "common/hex.h"

namespace fileText::eml {
namespace {

// Maps each byte to its 6-bit value, or to -1 outside the alphabet, so "=" and white space are -1
// too.
constexpr std::array<std::int8_t, 256> kBase64 = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

}  // namespace

Decoded DecodeBase64(std::string_view text) {
  Decoded out;
  // Room for the largest result, since the writes below are unchecked: 7 characters reserve 6
  // bytes and give at most 5.
  out.bytes.resize(text.size() / 4 * 3 + 3);
  char* o = out.bytes.data();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  std::uint32_t acc = 0;
  int bits = 0;
  while (p < end) {
    // Whole groups of four between line breaks, the common case.
    if (bits == 0 && end - p >= 4) {
      int a = kBase64[p[0]], b = kBase64[p[1]], c = kBase64[p[2]], d = kBase64[p[3]];
      // A -1 makes the OR negative, so one test covers all four. "TWFu" is 19, 22, 5 and 46 and
      // gives "Man".
      if ((a | b | c | d) >= 0) {
        std::uint32_t v = (static_cast<std::uint32_t>(a) << 18) | (static_cast<std::uint32_t>(b) << 12) |
                          (static_cast<std::uint32_t>(c) << 6) | static_cast<std::uint32_t>(d);
        o[0] = static_cast<char>(v >> 16);
        o[1] = static_cast<char>(v >> 8);
        o[2] = static_cast<char>(v);
        o += 3;
        p += 4;
        continue;
      }
    }
    // A group broken by white space or padding goes one character at a time until bits is 0 again.
    // bits never exceeds 12, so the older bits shifted out of acc are not needed.
    char ch = static_cast<char>(*p);
    if (isSpace(ch)) {
      ++p;
      continue;
    }
    if (ch == '=') break;
    std::int8_t v = kBase64[*p];
    if (v < 0) {
      out.ok = false;
      break;
    }
    ++p;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *o++ = static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  out.bytes.resize(static_cast<std::size_t>(o - out.bytes.data()));
  if (!out.ok) return out;
  // Only padding and white space may follow; a lone sixth of a byte is a fault.
  for (; p < end; ++p) {
    if (*p != '=' && !isSpace(static_cast<char>(*p))) out.ok = false;
  }
  // "TWE=" leaves 2 bits and is well-formed; a single left-over character leaves 6, too few for a
  // byte.
  if (bits >= 6) out.ok = false;
  return out;
}

Decoded DecodeQuotedPrintable(std::string_view text) {
  Decoded out;
  out.bytes.reserve(text.size());
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t eol = text.find('\n', lineStart);
    bool hasEol = eol != std::string_view::npos;
    std::string_view line = text.substr(lineStart, (hasEol ? eol : text.size()) - lineStart);
    lineStart = hasEol ? eol + 1 : text.size();
    bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // Tested after trailing blanks are cut, so "= " at a line end still joins the lines. An
    // encoded blank such as =20 survives, as decoding comes later.
    bool softBreak = !line.empty() && line.back() == '=';
    if (softBreak) line.remove_suffix(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '=') {
        int hi = i + 1 < line.size() ? common::HexDigitValue(line[i + 1]) : -1;
        int lo = i + 2 < line.size() ? common::HexDigitValue(line[i + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
          out.bytes += static_cast<char>(hi * 16 + lo);
          i += 2;
          continue;
        }
        // "=G1" lowers the flag, but the "=" is kept and decoding goes on.
        out.ok = false;
      }
      out.bytes += line[i];
    }
    // The line end is written as it was found, CRLF or LF; a last line without one gets none.
    if (hasEol && !softBreak) out.bytes += crlf ? "\r\n" : "\n";
  }
  return out;
}

Decoded DecodeQ(std::string_view text) {
  Decoded out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') {
      out.bytes += ' ';
    } else if (c == '=') {
      int hi = i + 1 < text.size() ? common::HexDigitValue(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? common::HexDigitValue(text[i + 2]) : -1;
      // Unlike quoted-printable, decoding ends at the first bad "=", leaving the bytes before it.
      if (hi < 0 || lo < 0) {
        out.ok = false;
        return out;
      }
      out.bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out.bytes += c;
    }
  }
  return out;
}

std::string DecodeTransfer(std::string_view encoding, std::string_view body) {
  std::string e = lower(encoding);
  while (!e.empty() && isSpace(e.back())) e.pop_back();
  while (!e.empty() && isSpace(e.front())) e.erase(e.begin());
  if (e == "base64") return DecodeBase64(body).bytes;
  if (e == "quoted-printable") return DecodeQuotedPrintable(body).bytes;
  return std::string(body);
}

}  // namespace fileText::eml
