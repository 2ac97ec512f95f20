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
  if (tz.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
  if (tz == "Local") return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
  icu::UnicodeString id = icu::UnicodeString::fromUTF8(icu::StringPiece(tz.data(), static_cast<int32_t>(tz.size())));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  icu::UnicodeString got;
  zone->getID(got);
  if (got == icu::UnicodeString(u"Etc/Unknown")) return nullptr;
  return zone;
}

// The tz database abbreviation ("CST", "EDT"), or "" when it has none.
std::string abbreviation(const icu::TimeZone& zone, UDate when, bool daylight) {
  UErrorCode status = U_ZERO_ERROR;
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
  status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
  if (U_FAILURE(status)) canonical = id;
  icu::UnicodeString name;
  names->getDisplayName(canonical, daylight ? UTZNM_SHORT_DAYLIGHT : UTZNM_SHORT_STANDARD, when, name);
  std::string out;
  name.toUTF8String(out);
  return out;
}

CivilTime civil(std::chrono::system_clock::time_point t, const icu::TimeZone& zone) {
  using namespace std::chrono;
  auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  std::int64_t secs = ns / 1000000000;
  std::int64_t frac = ns % 1000000000;
  if (frac < 0) {
    frac += 1000000000;
    --secs;
  }
  UDate when = static_cast<double>(secs) * 1000.0 + static_cast<double>(frac / 1000000);
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(when, false, raw, dst, status);
  if (U_FAILURE(status)) raw = dst = 0;
  return CivilFromUnix(secs, static_cast<int>(frac), (raw + dst) / 1000, abbreviation(zone, when, dst != 0));
}

}  // namespace

bool KnownTimeZone(std::string_view tz) { return makeZone(tz) != nullptr; }

std::string LocationTimeString(std::chrono::system_clock::time_point t, std::string_view tz, std::string_view layout) {
  auto zone = makeZone(tz);
  if (!zone) {
    std::unique_ptr<icu::TimeZone> local(icu::TimeZone::createDefault());
    return FormatLayout(civil(t, *local), kDefaultLayout);
  }
  return FormatLayout(civil(t, *zone), layout);
}

std::string LocationTimeString(std::chrono::system_clock::time_point t) {
  auto cfg = config::Current();
  return LocationTimeString(t, cfg->Tz, cfg->TimeFormat);
}

}  // namespace util
