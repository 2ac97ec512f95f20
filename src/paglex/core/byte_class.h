// The byte classes of PDF syntax, shared by every PDF tokenizer.
#pragma once

#include <array>
#include <cstdint>

namespace paglex::core {

namespace byteclass_internal {
inline constexpr std::array<bool, 256> kWhiteSpace = [] {
  std::array<bool, 256> t{};
  for (std::uint8_t c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) t[c] = true;
  return t;
}();
// White space and "/", "[", "(", "]", "<", ">".
inline constexpr std::array<bool, 256> kNameEnd = [] {
  std::array<bool, 256> t = kWhiteSpace;
  for (unsigned char c : {'/', '[', '(', ']', '<', '>'}) t[c] = true;
  return t;
}();
// The value of a hex digit, -1 for any other byte.
inline constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : -1);
  }
  return t;
}();
}  // namespace byteclass_internal

// NUL, TAB, LF, FF, CR and space.
constexpr bool IsWhiteSpace(std::uint8_t c) { return byteclass_internal::kWhiteSpace[c]; }

// ( ) < > [ ] { } / %
constexpr bool IsDelimiter(std::uint8_t c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}

constexpr bool IsDecimalDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsOctalDigit(std::uint8_t c) { return c >= '0' && c <= '7'; }
constexpr bool IsFloatDigit(std::uint8_t c) { return IsDecimalDigit(c) || c == '.'; }
constexpr bool IsPrintable(std::uint8_t c) { return c >= 0x21 && c <= 0x7E; }

// The bytes that end a name: white space, "/", "[", "(", "]", "<", ">". The
// other delimiters (")", "{", "}", "%") become part of the name.
constexpr bool IsNameEnd(std::uint8_t c) { return byteclass_internal::kNameEnd[c]; }

// The value of a hexadecimal digit in either case, or -1.
constexpr int HexValue(std::uint8_t c) { return byteclass_internal::kHexValue[c]; }

}  // namespace paglex::core
