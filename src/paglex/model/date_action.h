// PDF dates ("D:YYYYMMDDHHmmSS" with an optional offset from universal time)
// and the action record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace paglex::core {
class PdfArena;
class PdfIndirectObject;
class PdfObject;
class PdfObjectString;
}  // namespace paglex::core

namespace paglex::model {

class PdfModel;

// A point in time in a fixed zone: seconds since 1970-01-01 00:00:00 UTC,
// the zone's offset east of UTC in seconds and its name ("UTC+0530"), and
// the calendar fields in that zone after carrying out-of-range values over.
struct PdfTime {
  std::int64_t unixSeconds = 0;
  std::int64_t offsetSeconds = 0;
  std::string zoneName;
  std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t nanoseconds = 0;  // the fraction of the second; dates have none

  bool operator==(const PdfTime&) const = default;
};

// "2006-01-02 15:04:05[.fraction] -0700 ZONE": the fraction only when not
// zero, without trailing zeros.
std::string FormatPdfTime(const PdfTime& t);

// The fields as written; none is checked against a calendar.
struct PdfDate {
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  char zoneDesignator = '+';  // '+', '-' or 'Z'
  std::int64_t zoneHours = 0;
  std::int64_t zoneMinutes = 0;

  // "D:YYYYMMDDHHmmSS+HH'mm'", always with the offset and the closing quote.
  std::string Format() const;
  // A new literal string object of Format().
  core::PdfObjectString* ToPdfObject(core::PdfArena& arena) const;
  // The time in the date's fixed zone ('Z' is offset 0 whatever the digits).
  PdfTime ToTime() const;

  bool operator==(const PdfDate&) const = default;
};

// The first "D:" date anywhere in the raw bytes (white space allowed around
// the D and the colon; all fourteen digits required); otherwise the error
// "invalid date string (", the whole text, ")".
common::Result<PdfDate> NewPdfDate(std::string_view text);

// An action dictionary: no reader builds one; writers attach it to links.
struct PdfAction {
  PdfModel* context = nullptr;  // the kind-specific record; no reader sets it
  core::PdfObject* Type = nullptr;
  core::PdfObject* S = nullptr;
  core::PdfObject* Next = nullptr;
  core::PdfIndirectObject* container = nullptr;

  core::PdfIndirectObject* GetContainingPdfObject() const { return container; }
  // Empties the container's dictionary, writes Type Action, then S and Next
  // when set; returns the container.
  core::PdfIndirectObject* ToPdfObject();
  // "<kind>: <dictionary>" for debugging (after ToPdfObject).
  std::string String();
};

// A new action whose container holds a new empty dictionary.
PdfAction NewPdfAction(core::PdfArena& arena);

}  // namespace paglex::model
