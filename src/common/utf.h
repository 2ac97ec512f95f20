// UTF-8 and UTF-16 helpers shared by every reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF
// become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// Converts UTF-16 code units to UTF-8: a high surrogate followed by a low one
// becomes one 4-byte sequence, a lone half becomes U+FFFD.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(std::string& out) : out_(out) {}
  ~Utf16Decoder() { Flush(); }
  void Put(std::uint16_t unit);
  // Writes a pending lone high surrogate as U+FFFD.
  void Flush();

 private:
  std::string& out_;
  std::uint16_t pendingHigh_ = 0;
};

// UTF-16 bytes to UTF-8 with surrogates paired; an odd trailing byte is
// dropped.
std::string Utf16LEToUtf8(std::string_view bytes);
std::string Utf16BEToUtf8(std::string_view bytes);

// True when `s` is well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view s);

// Decodes one code point at `pos`, advancing it; an invalid sequence yields
// U+FFFD and advances by one byte.
char32_t NextUtf8(std::string_view s, std::size_t& pos);

// Unicode white space (the White_Space property: ASCII space and controls
// TAB to CR, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000).
bool IsUnicodeSpace(char32_t c);

// `s` without Unicode white space at either end.
std::string_view TrimUnicodeSpace(std::string_view s);

}  // namespace common
