/*
 * Reads a mail date from left to right with a small cursor, checks the ranges of its fields and
 * converts local time and offset to a UTC time point. ParseDate makes up to three attempts, each
 * more lenient than the one before. Every attempt uses a new cursor, so a failed one leaves
 * nothing behind.
 */
#include "fileText/eml/date.h"

#include <array>
#include <string>

namespace fileText::eml {
namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

struct ObsoleteZone {
  const char* name;
  int minutes;
};
// Minutes east of UTC, hence the negative American zones. A name must match the whole rest of the
// value, in upper case.
constexpr ObsoleteZone kZones[] = {{"GMT", 0},       {"UT", 0},        {"UTC", 0},       {"Z", 0},
                                   {"EST", -5 * 60}, {"EDT", -4 * 60}, {"CST", -6 * 60}, {"CDT", -5 * 60},
                                   {"MST", -7 * 60}, {"MDT", -6 * 60}, {"PST", -8 * 60}, {"PDT", -7 * 60}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the value. A literal that does not match leaves the position alone, but a number
// that is too short has already consumed its digits, so the caller must give up or reset.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool literal(std::string_view t) {
    if (s_.substr(pos_, t.size()) != t) return false;
    pos_ += t.size();
    return true;
  }
  // minDigits..maxDigits digits.
  bool number(int minDigits, int maxDigits, int& out) {
    // Digits beyond maxDigits stay unread for the next step to reject: in "123 Jan" the day reads
    // 12 and the expected space meets "3".
    int n = 0;
    out = 0;
    while (n < maxDigits && pos_ < s_.size() && isDigit(s_[pos_])) out = out * 10 + (s_[pos_++] - '0'), ++n;
    return n >= minDigits;
  }
  bool end() const { return pos_ == s_.size(); }
  std::size_t pos() const { return pos_; }
  void reset(std::size_t p) { pos_ = p; }
  std::string_view rest() const { return s_.substr(pos_); }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// Days since 1970-01-01 in the Gregorian calendar. The year is counted from March, which puts the
// leap day last, and years are grouped into 400-year eras of 146097 days. For 1970-01-01, y
// becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is 0.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The strict form; `zoneNames` also takes an obsolete zone name for the offset.
std::optional<MailDate> parseStrict(std::string_view value, bool zoneNames) {
  Reader r(value);
  for (const char* wd : kWeekdays) {
    std::size_t at = r.pos();
    if (r.literal(wd) && r.literal(", ")) break;
    // Undoes a weekday that matched without its ", ". The weekday is not compared with the date.
    r.reset(at);
  }
  int day, year, hour, minute, second = 0;
  if (!r.number(1, 2, day) || !r.literal(" ")) return std::nullopt;
  int month = 0;
  for (int i = 0; i < 12 && month == 0; ++i) {
    if (r.literal(kMonths[static_cast<std::size_t>(i)])) month = i + 1;
  }
  if (month == 0 || !r.literal(" ") || !r.number(4, 4, year) || !r.literal(" ")) return std::nullopt;
  if (!r.number(1, 2, hour) || !r.literal(":") || !r.number(2, 2, minute)) return std::nullopt;
  if (r.literal(":") && !r.number(2, 2, second)) return std::nullopt;
  if (!r.literal(" ")) return std::nullopt;
  int offsetMinutes = 0;
  bool sign = r.rest().starts_with("+") || r.rest().starts_with("-");
  if (sign) {
    bool negative = r.rest().front() == '-';
    r.literal(r.rest().substr(0, 1));
    int hhmm;
    if (!r.number(4, 4, hhmm)) return std::nullopt;
    // The four digits are split into hours and minutes: "+0530" reads as 530, giving 5 * 60 + 30 =
    // 330.
    offsetMinutes = (hhmm / 100) * 60 + hhmm % 100;
    if (negative) offsetMinutes = -offsetMinutes;
    if (r.literal(" (")) {
      std::string_view rest = r.rest();
      // The comment must close at the very end and hold no other ")"; the cursor then jumps to the
      // end so that the final end check passes.
      if (rest.size() < 2 || rest.back() != ')' || rest.find(')') != rest.size() - 1) return std::nullopt;
      r.reset(value.size());
    }
  } else {
    if (!zoneNames) return std::nullopt;
    bool found = false;
    for (const auto& z : kZones) {
      if (r.rest() == z.name) {
        offsetMinutes = z.minutes;
        r.reset(value.size());
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  if (!r.end()) return std::nullopt;
  // Second 60 admits a leap second, which comes out as the first second of the next minute.
  if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  // The offset is east of UTC, so it is subtracted: 15:04 at -0700 becomes 22:04 UTC.
  std::int64_t seconds = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                         hour * 3600 + minute * 60 + second - offsetMinutes * 60;
  MailDate date;
  date.time = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
  date.offsetSeconds = offsetMinutes * 60;
  return date;
}

}  // namespace

std::optional<MailDate> ParseDate(std::string_view value) {
  if (auto d = parseStrict(value, false)) return d;
  // Trimmed, then without a trailing comment, with zone names allowed.
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.remove_suffix(1);
  if (auto d = parseStrict(value, true)) return d;
  if (!value.empty() && value.back() == ')') {
    // Handles a comment after a zone name: "2 Jan 2006 15:04 GMT (UTC)" fails above because "GMT
    // (UTC)" is no zone name, and matches once cut back to "GMT".
    std::size_t open = value.rfind('(');
    if (open != std::string_view::npos) {
      std::string_view bare = value.substr(0, open);
      while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
      if (auto d = parseStrict(bare, true)) return d;
    }
  }
  return std::nullopt;
}

}  // namespace fileText::eml
