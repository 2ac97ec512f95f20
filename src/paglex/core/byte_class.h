// The byte classes of PDF syntax, shared by every PDF tokenizer.
#pragma once

#include <cstdint>

namespace paglex::core {

// NUL, TAB, LF, FF, CR and space.
constexpr bool IsWhiteSpace(std::uint8_t c) {
  return c == 0x00 || c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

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

}  // namespace paglex::core
