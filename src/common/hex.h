// The value of one hexadecimal digit, for the readers that decode escapes
// written as hex pairs (percent escapes, quoted-printable, RTF's \'hh).
#pragma once

namespace common {

// 0 to 15 for a hex digit of either case, -1 for any other byte.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace common
