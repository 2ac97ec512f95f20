// The standard operators and their lookup table, built at compile time.
#include "paglex/contentstream/operators.h"

#include <cstdint>

namespace paglex::contentstream {
namespace {

constexpr std::array<std::string_view, 73> kOperators = {
    "b",  "B",  "b*", "B*", "BDC", "BI", "BMC", "BT", "BX",  "c",  "cm", "CS",  "cs", "d",  "d0",
    "d1", "Do", "DP", "EI", "EMC", "ET", "EX",  "f",  "F",   "f*", "G",  "g",   "gs", "h",  "i",
    "ID", "j",  "J",  "K",  "k",   "l",  "m",   "M",  "MP",  "n",  "q",  "Q",   "re", "RG", "rg",
    "ri", "s",  "S",  "SC", "sc",  "SCN", "scn", "sh", "T*", "Tc", "Td", "TD",  "Tf", "Tj", "TJ",
    "TL", "Tm", "Tr", "Ts", "Tw",  "Tz", "v",   "w",  "W",   "W*", "y",  "'",   "\""};

constexpr std::size_t kLongest = 3;
constexpr std::size_t kSlots = 256;

// The name's bytes and length in one word (names of at most three bytes).
constexpr std::uint32_t pack(std::string_view name) {
  std::uint32_t v = static_cast<std::uint32_t>(name.size());
  for (char c : name) v = (v << 8) | static_cast<std::uint8_t>(c);
  return v;
}

constexpr std::size_t slotOf(std::uint32_t packed) { return (packed * 0x9E3779B1u) >> 24; }

// Open addressing: slot -> 1 + index into kOperators, 0 for an empty slot.
constexpr std::array<std::uint8_t, kSlots> kTable = [] {
  std::array<std::uint8_t, kSlots> t{};
  for (std::size_t i = 0; i < kOperators.size(); ++i) {
    std::size_t s = slotOf(pack(kOperators[i]));
    while (t[s] != 0) s = (s + 1) % kSlots;
    t[s] = static_cast<std::uint8_t>(i + 1);
  }
  return t;
}();

}  // namespace

const std::array<std::string_view, 73> standardOperators = kOperators;

std::string_view StandardOperatorName(std::string_view name) {
  if (name.empty() || name.size() > kLongest) return {};
  for (std::size_t s = slotOf(pack(name));; s = (s + 1) % kSlots) {
    std::uint8_t entry = kTable[s];
    if (entry == 0) return {};
    if (kOperators[entry - 1u] == name) return kOperators[entry - 1u];
  }
}

}  // namespace paglex::contentstream
