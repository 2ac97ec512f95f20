// What every settings file of the library shares: reading it from the
// working directory with a size cap, skipping a UTF-8 byte-order mark,
// taking the first JSON value, and the type rules of the fields (ASCII
// case-insensitive keys, integers refused when fractional or out of range).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace config {

// Ordered, so that keys apply in file order (the last of two spellings wins).
using SettingsJson = nlohmann::ordered_json;

// The file's bytes, or nothing when it is missing, unreadable or too large.
std::optional<std::string> ReadSettingsFile(const char* name);

// The first JSON value of the text (a leading byte-order mark skipped, text
// after the value ignored); nothing when it is malformed or null.
std::optional<SettingsJson> ParseSettings(std::string_view text);

// ASCII only: the host's locale must not change which key matches.
bool EqualsFoldAscii(std::string_view a, std::string_view b);
std::string LowerAscii(std::string s);

// A whole number within [lo, hi]; nothing for fractions, strings and numbers
// out of range.
std::optional<std::int64_t> IntegerIn(const SettingsJson& v, std::int64_t lo, std::int64_t hi);

template <typename Int>
std::optional<Int> IntegerOf(const SettingsJson& v) {
  auto n = IntegerIn(v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
  if (!n) return std::nullopt;
  return static_cast<Int>(*n);
}

}  // namespace config
