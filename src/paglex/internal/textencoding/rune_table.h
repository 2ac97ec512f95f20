// Fixed-size tables of single-byte encodings: code to rune, and the inverse
// in which each rune keeps its lowest code. Both are plain values, usable
// in constant expressions, so built-in encodings are complete at compile
// time and shared by every encoder without a lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "paglex/internal/textencoding/text_encoder.h"

namespace paglex::internal::textencoding {

// Marks a code without a rune in a RuneTable (tables only hold runes >= 0).
inline constexpr Rune kNoRune = -1;

// Code -> rune for the codes 0 to 255.
using RuneTable = std::array<Rune, 256>;

constexpr RuneTable EmptyRuneTable() {
  RuneTable t{};
  t.fill(kNoRune);
  return t;
}

struct RuneCode {
  Rune rune = 0;
  std::uint8_t code = 0;
};

// Rune -> code: the first `count` rows sorted by rune, one row per rune.
struct InverseTable {
  std::array<RuneCode, 256> rows{};
  std::uint16_t count = 0;

  constexpr CharCodeResult Find(Rune r) const {
    auto end = rows.begin() + count;
    auto it = std::lower_bound(rows.begin(), end, r, [](const RuneCode& rc, Rune key) { return rc.rune < key; });
    if (it == end || it->rune != r) return {};
    return {it->code, true};
  }
};

// The inverse of `decode`: each rune keeps the lowest code that maps to it.
constexpr InverseTable InvertTable(const RuneTable& decode) {
  InverseTable inv;
  for (int code = 0; code < 256; ++code) {
    if (decode[code] != kNoRune) inv.rows[inv.count++] = {decode[code], static_cast<std::uint8_t>(code)};
  }
  auto end = inv.rows.begin() + inv.count;
  std::sort(inv.rows.begin(), end, [](const RuneCode& a, const RuneCode& b) {
    return a.rune != b.rune ? a.rune < b.rune : a.code < b.code;
  });
  auto last = std::unique(inv.rows.begin(), end, [](const RuneCode& a, const RuneCode& b) { return a.rune == b.rune; });
  inv.count = static_cast<std::uint16_t>(last - inv.rows.begin());
  return inv;
}

}  // namespace paglex::internal::textencoding
