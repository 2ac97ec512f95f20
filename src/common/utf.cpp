/*
 * Converts between code points, UTF-8 bytes and UTF-16 units, putting U+FFFD in place of malformed
 * input instead of failing. The UTF-16 side feeds units one by one to a decoder that holds back a
 * high surrogate until the next unit or a flush settles it, and writes through AppendUtf8. The
 * UTF-8 side rests on NextUtf8: validation and trimming both tell an error from a real character
 * by how far it moved the position.
 */
#include "common/utf.h"

namespace common {

void AppendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void Utf16Decoder::Put(std::uint16_t unit) {
  if (pendingHigh_ != 0) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      char32_t cp = 0x10000 + ((static_cast<char32_t>(pendingHigh_) - 0xD800) << 10) + (unit - 0xDC00);
      pendingHigh_ = 0;
      AppendUtf8(out_, cp);
      return;
    }
    // The held high surrogate is lone, but the current unit is still unread: it goes on below and
    // may itself be a new high surrogate.
    pendingHigh_ = 0;
    AppendUtf8(out_, kReplacementChar);
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pendingHigh_ = unit;
  } else {
    AppendUtf8(out_, unit);  // a lone low surrogate becomes U+FFFD here
  }
}

void Utf16Decoder::Flush() {
  if (pendingHigh_ != 0) {
    pendingHigh_ = 0;
    AppendUtf8(out_, kReplacementChar);
  }
}

namespace {
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  {
    // The inner scope ends the decoder before the return, so its destructor flushes a trailing
    // high surrogate while `out` is still to be returned.
    Utf16Decoder dec(out);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      auto a = static_cast<std::uint8_t>(bytes[i]);
      auto b = static_cast<std::uint8_t>(bytes[i + 1]);
      dec.Put(bigEndian ? static_cast<std::uint16_t>(a << 8 | b) : static_cast<std::uint16_t>(b << 8 | a));
    }
  }
  return out;
}
}  // namespace

std::string Utf16LEToUtf8(std::string_view bytes) { return Utf16ToUtf8(bytes, false); }
std::string Utf16BEToUtf8(std::string_view bytes) { return Utf16ToUtf8(bytes, true); }

char32_t NextUtf8(std::string_view s, std::size_t& pos) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // Callers must pass pos < s.size(); this read has no bounds check of its own.
  std::uint8_t b0 = at(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacementChar;
  }
  if (pos + len > s.size()) {
    ++pos;
    return kReplacementChar;
  }
  for (int i = 1; i < len; ++i) {
    std::uint8_t b = at(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Advancing by one, not by the bytes examined, lets the byte that broke the sequence be
      // decoded afresh: E2 41 yields U+FFFD, then "A".
      ++pos;
      return kReplacementChar;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacementChar;
  }
  pos += len;
  return cp;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t before = pos;
    char32_t cp = NextUtf8(s, pos);
    // A genuine U+FFFD is three bytes long; an error advances by one.
    if (cp == kReplacementChar && pos - before != 3) return false;
  }
  return true;
}

bool IsUnicodeSpace(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view TrimUnicodeSpace(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!IsUnicodeSpace(NextUtf8(s, next))) break;
    begin = next;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // The last code point starts at most three continuation bytes back.
    std::size_t start = end - 1;
    while (start > begin && end - start < 4 && (static_cast<std::uint8_t>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    // Cutting the view at `end` keeps the decoder from reading into space already trimmed.
    char32_t c = NextUtf8(s.substr(0, end), pos);
    // Stopping short of `end` means the tail is malformed, so it is kept as text.
    if (pos != end || !IsUnicodeSpace(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

}  // namespace common
