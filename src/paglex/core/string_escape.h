// The backslash escapes of a literal string, shared by the object lexer and
// the content tokenizer so that both read a string's bytes alike.
#pragma once

#include <cstdint>

#include "paglex/core/byte_class.h"

namespace paglex::core {

enum class StringEscapeKind {
  byte,              // stands for `byte`
  octal,             // starts a number of one to three octal digits
  lineContinuation,  // an end of line after the backslash: both are dropped
                     // (a CR takes a following LF with it)
};

struct StringEscape {
  StringEscapeKind kind;
  char byte = 0;
};

// What a backslash followed by `e` stands for. A byte that names no escape
// stands for itself (the backslash alone is dropped), so "\/" reads "/".
constexpr StringEscape ReadStringEscape(std::uint8_t e) {
  switch (e) {
    case 'n': return {StringEscapeKind::byte, '\n'};
    case 'r': return {StringEscapeKind::byte, '\r'};
    case 't': return {StringEscapeKind::byte, '\t'};
    case 'b': return {StringEscapeKind::byte, '\b'};
    case 'f': return {StringEscapeKind::byte, '\f'};
    case '\r':
    case '\n':
      return {StringEscapeKind::lineContinuation};
    default:
      if (IsOctalDigit(e)) return {StringEscapeKind::octal};
      return {StringEscapeKind::byte, static_cast<char>(e)};
  }
}

}  // namespace paglex::core
