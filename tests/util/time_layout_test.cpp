/*
 * Checks time formatting by a Go-style layout, in which the parts of a fixed reference time stand
 * for the fields to print. The lower tests build a civil time from Unix seconds and an offset and
 * format it directly; the later ones go through named zones and the fallback for unknown ones.
 * Seconds are always UTC, and the offset is applied when the civil time is made.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "util/location_time.h"
#include "util/time_layout.h"

namespace {

using std::chrono::system_clock;

// The cast fits the sum to the clock's own tick, which differs between standard libraries.
system_clock::time_point unixTime(std::int64_t secs, std::int64_t nanos = 0) {
  return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(
      std::chrono::seconds(secs) + std::chrono::nanoseconds(nanos)));
}

TEST(FormatLayout, ReferenceElements) {
  // 2009-11-10 23:04:05.120000000 at UTC-07:00 named MST, a Tuesday.
  util::CivilTime t = util::CivilFromUnix(1257894245 + 7 * 3600, 120000000, -7 * 3600, "MST");
  // The seconds were raised by seven hours and the offset takes them away again, so the local hour
  // is 23. These asserts stop the test before the table if that conversion is off.
  ASSERT_EQ(t.year, 2009);
  ASSERT_EQ(t.hour, 23);
  struct Case {
    const char* layout;
    const char* out;
  } cases[] = {
      {"2006-01-02 15:04:05", "2009-11-10 23:04:05"},
      {"Mon Jan _2 15:04:05 MST 2006", "Tue Nov 10 23:04:05 MST 2009"},
      {"Monday, 02-Jan-06 15:04:05 MST", "Tuesday, 10-Nov-09 23:04:05 MST"},
      {"January 2, 2006 3:04PM", "November 10, 2009 11:04PM"},
      {"03:04:05 pm", "11:04:05 pm"},
      {"1/2/06 4:5", "11/10/09 4:5"},
      {"2006-01-02T15:04:05Z07:00", "2009-11-10T23:04:05-07:00"},
      {"-0700|-07:00|-07|Z0700|-070000|-07:00:00", "-0700|-07:00|-07|-0700|-070000|-07:00:00"},
      {"05.000|05.999|05.9|05,00|05.000000000", "05.120|05.12|05.1|05,12|05.120000000"},
      {"002 __2", "314 314"},
      {"Janet Monk", "Janet Monk"},  // "Jan"/"Mon" followed by a lower-case letter are literal
      {"_2006", "_2009"},
      {"x.0y 1.00x 5.00", "x.1y 11.12x 5.12"},  // a point and zeros before a non-digit is a fraction
  };
  // Zeros in a fraction keep its width and nines drop trailing zeros: 120 ms is ".120" under .000
  // but ".12" under .999. Digits are cut to the width, so .9 gives ".1". Day 314 is the 304 days
  // through October plus 10.
  for (const auto& c : cases) EXPECT_EQ(util::FormatLayout(t, c.layout), c.out) << c.layout;
}

TEST(FormatLayout, EdgesOfTheClockAndZones) {
  util::CivilTime midnight = util::CivilFromUnix(0, 0, 0, "");
  // Hour 0 prints as 12 AM, an unnamed zone prints its offset in place of MST, offset zero prints
  // as Z, and .999 disappears with its point when the fraction is zero.
  EXPECT_EQ(util::FormatLayout(midnight, "3 03 PM pm Mon _2 MST Z07:00 .999"), "12 12 AM am Thu  1 +0000 Z ");
  util::CivilTime india = util::CivilFromUnix(0, 5000, 19800, "");
  // 19800 seconds are 5 hours 30 minutes, and 5000 ns are 5 microseconds, the last of six digits.
  EXPECT_EQ(util::FormatLayout(india, "15:04 -07:00 MST .000000"), "05:30 +05:30 +0530 .000005");
  util::CivilTime before = util::CivilFromUnix(-1, 0, 0, "UTC");
  // Negative seconds must round down to the previous day; rounding towards zero would keep the
  // date at 1970-01-01.
  EXPECT_EQ(util::FormatLayout(before, "2006-01-02 15:04:05 Monday"), "1969-12-31 23:59:59 Wednesday");
  util::CivilTime leap = util::CivilFromUnix(951782400, 0, 0, "UTC");  // 2000-02-29
  // The year 2000 is a leap year, so February 29 is day 31 + 29 = 60, padded to three digits.
  EXPECT_EQ(util::FormatLayout(leap, "2006-01-02 002"), "2000-02-29 060");
}

TEST(LocationTimeString, ZonesFromIcu) {
  auto t = unixTime(0);
  EXPECT_EQ(util::LocationTimeString(t, "Asia/Shanghai", "2006-01-02 15:04:05 MST -07:00"),
            "1970-01-01 08:00:00 CST +08:00");
  EXPECT_EQ(util::LocationTimeString(t, "", "2006-01-02 15:04:05 MST"), "1970-01-01 00:00:00 UTC");
  auto summer = unixTime(1720000000);  // 2024-07-03 09:46:40 UTC
  // Summer time applies on this date: 09:46 UTC less four hours is 05:46, named EDT rather than
  // EST.
  EXPECT_EQ(util::LocationTimeString(summer, "America/New_York", "15:04 MST Z07:00"), "05:46 EDT -04:00");
}

TEST(LocationTimeString, UnknownZoneUsesSystemZoneAndDefaultLayout) {
  auto t = unixTime(1720000000);
  // The expected text is formatted through "Local", so the test holds whatever zone the machine is
  // set to.
  std::string local = util::LocationTimeString(t, "Local", "2006-01-02 15:04:05");
  EXPECT_EQ(util::LocationTimeString(t, "Nowhere/Atlantis", "Jan 2 (ignored)"), local);
  // The formatted string alone doesn't reveal the fallback; this query does.
  EXPECT_FALSE(util::KnownTimeZone("Nowhere/Atlantis"));
  // A time given with its own offset keeps that offset.
  EXPECT_EQ(util::LocationTimeString(t, "Nowhere/Atlantis", "MST", 2 * 3600), "2024-07-03 11:46:40");
  EXPECT_TRUE(util::KnownTimeZone("Europe/Berlin"));
}

}  // namespace
