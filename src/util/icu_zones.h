// ICU's time zones (libicui18n), loaded at the first date printed in a zone
// rather than with the library: only mail needs them, and loading that
// library (it binds every call at load) costs every start about as much as
// the rest of our own load together.
#pragma once

#include <unicode/timezone.h>
#include <unicode/tznames.h>

namespace util {

// The static functions of ICU's zone classes that this code calls; all
// other calls are virtual, through the objects these return.
struct IcuZoneApi {
  decltype(&icu::TimeZone::getGMT) getGMT;
  decltype(&icu::TimeZone::createDefault) createDefault;
  decltype(&icu::TimeZone::createTimeZone) createTimeZone;
  icu::UnicodeString& (*getCanonicalID)(const icu::UnicodeString& id, icu::UnicodeString& canonical,
                                        UBool& isSystemId, UErrorCode& status);
  decltype(&icu::TimeZoneNames::createTZDBInstance) createTZDBInstance;
};

// Loads libicui18n once per process; null when it cannot be loaded (the
// reason goes to the debug sink). The library then stays for the life of
// the process, as a linked one would: ICU keeps caches that point into it.
const IcuZoneApi* IcuZones();

}  // namespace util
