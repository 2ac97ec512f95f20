// Formatting of a civil time by a reference-time layout: the layout is
// written as Monday 2 January 2006 15:04:05.000000000 in a zone seven hours
// west of UTC named MST would be printed ("2006-01-02 15:04:05").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// A moment as seen in one zone.
struct CivilTime {
  std::int64_t year = 1;
  int month = 1;           // 1..12
  int day = 1;             // 1..31
  int hour = 0, minute = 0, second = 0;
  int nanosecond = 0;      // 0..999999999
  int weekday = 1;         // 0 Sunday .. 6 Saturday
  int yearDay = 1;         // 1..366
  std::string zoneAbbreviation;  // "" prints as the numeric offset
  std::int32_t offsetSeconds = 0;  // east of UTC
};

// The civil time of `unixSeconds` + `nanos` shifted by `offsetSeconds`.
CivilTime CivilFromUnix(std::int64_t unixSeconds, int nanos, std::int32_t offsetSeconds,
                        std::string zoneAbbreviation);

// Prints `t` by `layout`. Elements: 2006 06 (year), 01 1 Jan January
// (month), 02 2 _2 (day), 002 __2 (day of year), Mon Monday, 15 03 3 (hour),
// PM pm, 04 4, 05 5, .000/.999 or ,000/,999 (fraction), MST, -0700 -07:00
// -07 -070000 -07:00:00 and their Z forms (offset). Anything else is copied.
std::string FormatLayout(const CivilTime& t, std::string_view layout);

}  // namespace util
