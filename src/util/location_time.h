// Times printed in a named zone by a reference-time layout (time_layout.h),
// with zones from ICU's time-zone database.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// Prints `t` in the zone named `tz` ("" = UTC, "Local" = the system zone)
// with `layout`. An unknown zone prints `t` in its own zone with the default
// layout "2006-01-02 15:04:05": the fixed offset `ownOffsetSeconds` (east of
// UTC) it was given in, or the system zone when it has none.
std::string LocationTimeString(std::chrono::system_clock::time_point t, std::string_view tz, std::string_view layout,
                               std::optional<std::int32_t> ownOffsetSeconds = std::nullopt);

// The same with `Tz` and `TimeFormat` of the current configuration.
std::string LocationTimeString(std::chrono::system_clock::time_point t,
                               std::optional<std::int32_t> ownOffsetSeconds = std::nullopt);

// Whether ICU knows the zone name (with "" and "Local" always known).
bool KnownTimeZone(std::string_view tz);

}  // namespace util
