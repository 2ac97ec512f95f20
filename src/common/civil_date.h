// Day counts since 1970-01-01 and proleptic Gregorian dates, one to the
// other (H. Hinnant's algorithms, exact for every 64-bit day count a date
// in a file can give).
#pragma once

#include <cstdint>

namespace common {

// A date: month 1..12, day 1..31.
struct CivilDate {
  std::int64_t year;
  int month, day;
};

constexpr CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, static_cast<int>(doy - (153 * mp + 2) / 5 + 1)};
}

}  // namespace common
