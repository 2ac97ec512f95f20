/*
 * Prints a civil time by scanning the layout from left to right. FormatLayout asks nextChunk for
 * the next element, copies the text before it unchanged, lets appendElem print the element and
 * goes on behind it. CivilFromUnix supplies the fields by shifting the moment by the zone's offset
 * and splitting it into days and seconds of the day. Nothing is kept between calls, and a layout
 * cannot fail: what isn't recognized is copied as text.
 */
#include "util/time_layout.h"

#include <algorithm>
#include <array>

#include "common/civil_date.h"

namespace util {
namespace {

// The kISO8601 elements print "Z" for offset zero, while the kNum ones print digits even then. kPM
// and kpm differ only in the case of the output.
enum class Elem {
  kNone, kLongMonth, kMonth, kNumMonth, kZeroMonth, kLongWeekDay, kWeekDay, kDay, kUnderDay, kZeroDay,
  kUnderYearDay, kZeroYearDay, kHour, kHour12, kZeroHour12, kMinute, kZeroMinute, kSecond, kZeroSecond,
  kLongYear, kYear, kPM, kpm, kTZ, kISO8601TZ, kISO8601SecondsTZ, kISO8601ShortTZ, kISO8601ColonTZ,
  kISO8601ColonSecondsTZ, kNumTZ, kNumSecondsTz, kNumShortTZ, kNumColonTZ, kNumColonSecondsTZ,
  kFracSecond0, kFracSecond9,
};

// kNone with length 0 and start at the end of the layout means that no element is left. `digits`
// and `separator` matter only for the two fraction elements.
struct Chunk {
  std::size_t start = 0;  // where the element begins
  std::size_t length = 0;
  Elem elem = Elem::kNone;
  int digits = 0;  // fraction digits
  char separator = '.';
};

constexpr std::array<const char*, 12> kLongMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kLongDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool startsWithLower(std::string_view s) { return !s.empty() && s[0] >= 'a' && s[0] <= 'z'; }
bool isDigitAt(std::string_view s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// Finds the next layout element at or after `from`.
Chunk nextChunk(std::string_view l, std::size_t from) {
  // substr is cut at the end of the layout, so a word that doesn't fit compares unequal.
  auto at = [&l](std::size_t i, std::string_view w) { return l.substr(i, w.size()) == w; };
  for (std::size_t i = from; i < l.size(); ++i) {
    auto hit = [&](Elem e, std::size_t len) { return Chunk{i, len, e}; };
    switch (l[i]) {
      case 'J':
        if (at(i, "Jan")) {
          if (at(i, "January")) return hit(Elem::kLongMonth, 7);
          // A lower-case letter after "Jan" makes it part of another word: "Janet" is copied as
          // text. "Mon" below follows the same rule, so "Month" stays as it is.
          if (!startsWithLower(l.substr(i + 3))) return hit(Elem::kMonth, 3);
        }
        break;
      case 'M':
        if (at(i, "Mon")) {
          if (at(i, "Monday")) return hit(Elem::kLongWeekDay, 6);
          if (!startsWithLower(l.substr(i + 3))) return hit(Elem::kWeekDay, 3);
        }
        if (at(i, "MST")) return hit(Elem::kTZ, 3);
        break;
      case '0':
        // The second digit picks the entry: "01" gives index 0, the month, and "06" gives index 5,
        // the two-digit year. "002" can't match here because its second character is '0'.
        if (i + 1 < l.size() && l[i + 1] >= '1' && l[i + 1] <= '6') {
          static constexpr Elem kZero[] = {Elem::kZeroMonth, Elem::kZeroDay, Elem::kZeroHour12,
                                           Elem::kZeroMinute, Elem::kZeroSecond, Elem::kYear};
          return hit(kZero[l[i + 1] - '1'], 2);
        }
        if (at(i, "002")) return hit(Elem::kZeroYearDay, 3);
        break;
      case '1':
        // The longer match has to be tried first, or "15" would print the month followed by a
        // literal 5. The same goes for "2006" before "2".
        if (at(i, "15")) return hit(Elem::kHour, 2);
        return hit(Elem::kNumMonth, 1);
      case '2':
        if (at(i, "2006")) return hit(Elem::kLongYear, 4);
        return hit(Elem::kDay, 1);
      case '_':
        if (at(i, "_2")) {
          // "_2006" is a literal "_" followed by the year.
          if (at(i + 1, "2006")) return Chunk{i + 1, 4, Elem::kLongYear};
          return hit(Elem::kUnderDay, 2);
        }
        if (at(i, "__2")) return hit(Elem::kUnderYearDay, 3);
        break;
      case '3': return hit(Elem::kHour12, 1);
      case '4': return hit(Elem::kMinute, 1);
      case '5': return hit(Elem::kSecond, 1);
      case 'P':
        if (at(i, "PM")) return hit(Elem::kPM, 2);
        break;
      case 'p':
        if (at(i, "pm")) return hit(Elem::kpm, 2);
        break;
      case '-':
        // Longer forms come first because "-0700" begins "-070000" and "-07" begins all of them.
        // The Z forms below keep the same order.
        if (at(i, "-070000")) return hit(Elem::kNumSecondsTz, 7);
        if (at(i, "-07:00:00")) return hit(Elem::kNumColonSecondsTZ, 9);
        if (at(i, "-0700")) return hit(Elem::kNumTZ, 5);
        if (at(i, "-07:00")) return hit(Elem::kNumColonTZ, 6);
        if (at(i, "-07")) return hit(Elem::kNumShortTZ, 3);
        break;
      case 'Z':
        if (at(i, "Z070000")) return hit(Elem::kISO8601SecondsTZ, 7);
        if (at(i, "Z07:00:00")) return hit(Elem::kISO8601ColonSecondsTZ, 9);
        if (at(i, "Z0700")) return hit(Elem::kISO8601TZ, 5);
        if (at(i, "Z07:00")) return hit(Elem::kISO8601ColonTZ, 6);
        if (at(i, "Z07")) return hit(Elem::kISO8601ShortTZ, 3);
        break;
      case '.':
      case ',':
        if (i + 1 < l.size() && (l[i + 1] == '0' || l[i + 1] == '9')) {
          char ch = l[i + 1];
          std::size_t j = i + 1;
          while (j < l.size() && l[j] == ch) ++j;
          // A digit after the run means that this is no fraction. In "02.01.2006" the run after
          // the first dot is "0" and then comes '1', so the dot is copied and "01" is found as the
          // month on the next steps. ".000" has length 4 and 3 digits.
          if (!isDigitAt(l, j)) {
            Chunk c{i, j - i, ch == '0' ? Elem::kFracSecond0 : Elem::kFracSecond9};
            c.digits = static_cast<int>(j - (i + 1));
            c.separator = l[i];
            return c;
          }
        }
        break;
      default:
        break;
    }
  }
  return Chunk{l.size(), 0, Elem::kNone};
}

// The width counts digits without the sign: -5 at width 4 prints "-0005". Width 0 means no
// padding, and a longer number is never cut.
void appendInt(std::string& out, std::int64_t v, int width) {
  if (v < 0) {
    out += '-';
    v = -v;  // years stay far from INT64_MIN
  }
  std::string digits = std::to_string(v);
  for (int k = static_cast<int>(digits.size()); k < width; ++k) out += '0';
  out += digits;
}

// Hours and minutes come from the offset in whole minutes, the seconds from the full offset. 1172
// s with colon and seconds is 19 minutes and 32 s, so it prints "+00:19:32"; -12600 s with colon
// and minutes prints "-03:30".
void appendOffset(std::string& out, std::int32_t offset, bool colon, bool withMinutes, bool withSeconds) {
  std::int32_t zone = offset / 60;
  std::int32_t abs = offset;
  if (zone < 0) {
    out += '-';
    zone = -zone;
    abs = -abs;
  } else {
    out += '+';
  }
  appendInt(out, zone / 60, 2);
  if (withMinutes || withSeconds) {
    if (colon) out += ':';
    appendInt(out, zone % 60, 2);
  }
  if (withSeconds) {
    if (colon) out += ':';
    appendInt(out, abs % 60, 2);
  }
}

// `nanos` must lie in 0..999999999, since the padding length 9 - size would wrap for a longer
// number. 5000000 becomes "005000000": ".000" prints ".005", and ".999999" takes "005000" and
// drops the trailing zeros to print ".005" too. Digits are cut, not rounded, and a layout asking
// for more than nine gets nine.
void appendFraction(std::string& out, int nanos, const Chunk& c) {
  std::string digits = std::to_string(nanos);
  digits.insert(0, 9 - digits.size(), '0');
  if (c.elem == Elem::kFracSecond0) {
    out += c.separator;
    out += digits.substr(0, static_cast<std::size_t>(std::min(c.digits, 9)));
    return;
  }
  std::string part = digits.substr(0, static_cast<std::size_t>(std::min(c.digits, 9)));
  while (!part.empty() && part.back() == '0') part.pop_back();
  // With nothing but zeros the separator goes as well, so "05.999" prints a whole second without a
  // dot.
  if (part.empty()) return;
  out += c.separator;
  out += part;
}

void appendElem(std::string& out, const CivilTime& t, const Chunk& c) {
  switch (c.elem) {
    case Elem::kNone: break;
    case Elem::kLongYear: appendInt(out, t.year, 4); break;
    // The second % 100 keeps the result in 0..99 for negative years: -1 gives 99.
    case Elem::kYear: appendInt(out, ((t.year % 100) + 100) % 100, 2); break;
    // The % 12 keeps the index inside the table whatever the month holds.
    case Elem::kLongMonth: out += kLongMonths[static_cast<std::size_t>(t.month - 1) % 12]; break;
    case Elem::kMonth: out += std::string_view(kLongMonths[static_cast<std::size_t>(t.month - 1) % 12]).substr(0, 3); break;
    case Elem::kNumMonth: appendInt(out, t.month, 0); break;
    case Elem::kZeroMonth: appendInt(out, t.month, 2); break;
    case Elem::kLongWeekDay: out += kLongDays[static_cast<std::size_t>(t.weekday) % 7]; break;
    case Elem::kWeekDay: out += std::string_view(kLongDays[static_cast<std::size_t>(t.weekday) % 7]).substr(0, 3); break;
    case Elem::kDay: appendInt(out, t.day, 0); break;
    case Elem::kUnderDay:
      if (t.day < 10) out += ' ';
      appendInt(out, t.day, 0);
      break;
    case Elem::kZeroDay: appendInt(out, t.day, 2); break;
    case Elem::kUnderYearDay:
      if (t.yearDay < 100) out += t.yearDay < 10 ? "  " : " ";
      appendInt(out, t.yearDay, 0);
      break;
    case Elem::kZeroYearDay: appendInt(out, t.yearDay, 3); break;
    case Elem::kHour: appendInt(out, t.hour, 2); break;
    // Hours 0 and 12 both print as 12, and 13 prints as 1.
    case Elem::kHour12: appendInt(out, t.hour % 12 == 0 ? 12 : t.hour % 12, 0); break;
    case Elem::kZeroHour12: appendInt(out, t.hour % 12 == 0 ? 12 : t.hour % 12, 2); break;
    case Elem::kMinute: appendInt(out, t.minute, 0); break;
    case Elem::kZeroMinute: appendInt(out, t.minute, 2); break;
    case Elem::kSecond: appendInt(out, t.second, 0); break;
    case Elem::kZeroSecond: appendInt(out, t.second, 2); break;
    case Elem::kPM: out += t.hour >= 12 ? "PM" : "AM"; break;
    case Elem::kpm: out += t.hour >= 12 ? "pm" : "am"; break;
    case Elem::kTZ:
      if (!t.zoneAbbreviation.empty()) {
        out += t.zoneAbbreviation;
      } else {
        // Without a name the offset is printed as for "-0700": 28800 s gives "+0800".
        appendOffset(out, t.offsetSeconds, false, true, false);
      }
      break;
    case Elem::kISO8601TZ:
    case Elem::kISO8601SecondsTZ:
    case Elem::kISO8601ShortTZ:
    case Elem::kISO8601ColonTZ:
    case Elem::kISO8601ColonSecondsTZ:
      if (t.offsetSeconds == 0) {
        out += 'Z';
        break;
      }
      [[fallthrough]];
    case Elem::kNumTZ:
    case Elem::kNumSecondsTz:
    case Elem::kNumShortTZ:
    case Elem::kNumColonTZ:
    case Elem::kNumColonSecondsTZ: {
      bool colon = c.elem == Elem::kISO8601ColonTZ || c.elem == Elem::kISO8601ColonSecondsTZ ||
                   c.elem == Elem::kNumColonTZ || c.elem == Elem::kNumColonSecondsTZ;
      bool seconds = c.elem == Elem::kISO8601SecondsTZ || c.elem == Elem::kISO8601ColonSecondsTZ ||
                     c.elem == Elem::kNumSecondsTz || c.elem == Elem::kNumColonSecondsTZ;
      // The short forms print hours only, so an offset of 19800 s comes out as "+05".
      bool shortForm = c.elem == Elem::kISO8601ShortTZ || c.elem == Elem::kNumShortTZ;
      appendOffset(out, t.offsetSeconds, colon, !shortForm, seconds);
      break;
    }
    case Elem::kFracSecond0:
    case Elem::kFracSecond9: appendFraction(out, t.nanosecond, c); break;
  }
}

// 2000 is a leap year, 1900 is not.
bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

CivilTime CivilFromUnix(std::int64_t unixSeconds, int nanos, std::int32_t offsetSeconds, std::string zoneAbbreviation) {
  CivilTime t;
  std::int64_t local = unixSeconds + offsetSeconds;
  std::int64_t days = local / 86400;
  std::int64_t secs = local % 86400;
  // Moves the rest into 0..86399 for moments before 1970: second -1 at offset 0 becomes day -1
  // with 86399 s, which is 1969-12-31 23:59:59.
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  const common::CivilDate date = common::CivilFromDays(days);
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  t.nanosecond = nanos;
  // Day 0 gives 11 % 7 = 4. Adding 7 before the last % keeps earlier days from going negative: day
  // -1 gives 10 % 7 = 3, a Wednesday.
  t.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  static constexpr int kCumDays[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The table holds the days before each month of a common year, so the leap day is added from
  // March on: 2024-03-01 is 59 + 1 + 1 = 61.
  t.yearDay = kCumDays[t.month - 1] + t.day + ((t.month > 2 && isLeap(t.year)) ? 1 : 0);
  t.zoneAbbreviation = std::move(zoneAbbreviation);
  t.offsetSeconds = offsetSeconds;
  return t;
}

std::string FormatLayout(const CivilTime& t, std::string_view layout) {
  std::string out;
  out.reserve(layout.size() + 10);
  std::size_t pos = 0;
  while (pos < layout.size()) {
    Chunk c = nextChunk(layout, pos);
    // For "2006-01" the first pass has no text to copy and prints the year; the second finds the
    // month at 5, copies the "-" at 4 and then prints it. Each element is at least one character
    // long, so `pos` moves on every time.
    out.append(layout.substr(pos, c.start - pos));
    if (c.elem == Elem::kNone) break;
    appendElem(out, t, c);
    pos = c.start + c.length;
  }
  return out;
}

}  // namespace util
