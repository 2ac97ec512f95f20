// Times printed in a named zone by a reference-time layout (time_layout.h),
// with zones from ICU's time-zone database.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace util {

// Prints `t` in the zone named `tz` ("" = UTC, "Local" = the system zone)
// with `layout`. An unknown zone prints `t` in the system zone with the
// default layout "2006-01-02 15:04:05".
std::string LocationTimeString(std::chrono::system_clock::time_point t, std::string_view tz, std::string_view layout);

// The same with `Tz` and `TimeFormat` of the current configuration.
std::string LocationTimeString(std::chrono::system_clock::time_point t);

// Whether ICU knows the zone name (with "" and "Local" always known).
bool KnownTimeZone(std::string_view tz);

}  // namespace util
