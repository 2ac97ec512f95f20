/*
 * Turns a moment into text for a named zone. makeZone finds the zone, civil asks it for the offset
 * in force at that moment and for an abbreviation, and FormatLayout prints the result. When the
 * zone is unknown, the caller's layout is dropped along with it, and a plain date and time is
 * printed from the fixed offset or the system zone.
 */
#include "util/location_time.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>
#include <unicode/unistr.h>

#include <memory>

#include "config/base_config.h"
#include "util/time_layout.h"

namespace util {
namespace {

constexpr std::string_view kDefaultLayout = "2006-01-02 15:04:05";

std::unique_ptr<icu::TimeZone> makeZone(std::string_view tz) {
  // getGMT returns an object that ICU owns, so the unique_ptr needs a clone it may delete.
  if (tz.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
  if (tz == "Local") return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
  icu::UnicodeString id = icu::UnicodeString::fromUTF8(icu::StringPiece(tz.data(), static_cast<int32_t>(tz.size())));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  icu::UnicodeString got;
  zone->getID(got);
  // ICU answers an id it doesn't know with the zone Etc/Unknown rather than null, so the id has to
  // be checked.
  if (got == icu::UnicodeString(u"Etc/Unknown")) return nullptr;
  return zone;
}

// A numeric abbreviation as the tz database writes them ("+04", "-0330").
std::string numericAbbreviation(std::int32_t offsetSeconds) {
  // -12600 s is -210 minutes: the sign goes first, then 210 / 60 and 210 % 60 give "-0330".
  // Seconds beyond whole minutes are dropped.
  std::int32_t minutes = offsetSeconds / 60;
  std::string out = minutes < 0 ? "-" : "+";
  if (minutes < 0) minutes = -minutes;
  auto two = [&out](std::int32_t v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
  };
  two(minutes / 60);
  if (minutes % 60 != 0) two(minutes % 60);
  return out;
}

// The tz database abbreviation ("CST", "EDT"), or "" when ICU has none.
std::string abbreviation(const icu::TimeZone& zone, UDate when, bool daylight) {
  UErrorCode status = U_ZERO_ERROR;
  // Built on the first call and shared by the later ones.
  static const std::unique_ptr<icu::TimeZoneNames> names(
      icu::TimeZoneNames::createTZDBInstance(icu::Locale::getRoot(), status));
  if (!names) return "";
  icu::UnicodeString id;
  zone.getID(id);
  if (id == icu::UnicodeString(u"GMT") || id == icu::UnicodeString(u"UTC") || id == icu::UnicodeString(u"Etc/UTC")) {
    return "UTC";
  }
  icu::UnicodeString canonical;
  UBool isSystem = false;
  // ICU functions do nothing when the status passed in already holds a failure, so it is cleared
  // first.
  status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
  if (U_FAILURE(status)) canonical = id;
  icu::UnicodeString name;
  names->getDisplayName(canonical, daylight ? UTZNM_SHORT_DAYLIGHT : UTZNM_SHORT_STANDARD, when, name);
  std::string out;
  name.toUTF8String(out);
  return out;
}

// Whole seconds since the epoch and the nanoseconds after them.
void splitTime(std::chrono::system_clock::time_point t, std::int64_t& secs, std::int64_t& frac) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  secs = ns / 1000000000;
  frac = ns % 1000000000;
  // Division rounds toward zero, so a moment before 1970 can leave a negative rest: -1 ns becomes
  // second -1 plus 999999999 ns.
  if (frac < 0) {
    frac += 1000000000;
    --secs;
  }
}

CivilTime civil(std::chrono::system_clock::time_point t, const icu::TimeZone& zone) {
  std::int64_t secs, frac;
  splitTime(t, secs, frac);
  UDate when = static_cast<double>(secs) * 1000.0 + static_cast<double>(frac / 1000000);
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // `false` says that `when` is UTC, not local time. Both offsets come in milliseconds: -18000000
  // + 3600000 gives -14400 s.
  zone.getOffset(when, false, raw, dst, status);
  if (U_FAILURE(status)) raw = dst = 0;
  std::int32_t offset = (raw + dst) / 1000;
  std::string abbr = abbreviation(zone, when, dst != 0);
  if (abbr.empty()) abbr = numericAbbreviation(offset);
  return CivilFromUnix(secs, static_cast<int>(frac), offset, std::move(abbr));
}

}  // namespace

bool KnownTimeZone(std::string_view tz) { return makeZone(tz) != nullptr; }

std::string LocationTimeString(std::chrono::system_clock::time_point t, std::string_view tz, std::string_view layout,
                               std::optional<std::int32_t> ownOffsetSeconds) {
  auto zone = makeZone(tz);
  if (zone) return FormatLayout(civil(t, *zone), layout);
  if (ownOffsetSeconds) {
    std::int64_t secs, frac;
    splitTime(t, secs, frac);
    return FormatLayout(CivilFromUnix(secs, static_cast<int>(frac), *ownOffsetSeconds, ""), kDefaultLayout);
  }
  std::unique_ptr<icu::TimeZone> local(icu::TimeZone::createDefault());
  return FormatLayout(civil(t, *local), kDefaultLayout);
}

std::string LocationTimeString(std::chrono::system_clock::time_point t, std::optional<std::int32_t> ownOffsetSeconds) {
  auto cfg = config::Current();
  // Both settings go on as views, so what cfg points to must last until the call returns.
  return LocationTimeString(t, cfg->Tz, cfg->TimeFormat, ownOffsetSeconds);
}

}  // namespace util
