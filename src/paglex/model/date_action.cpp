// The date scanner, the calendar arithmetic of ToTime and the action writer.
#include "paglex/model/date_action.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "common/civil_date.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/errors.h"
#include "paglex/model/reader.h"

namespace paglex::model {
namespace {

// A fixed set of bytes that does not depend on the locale and leaves out the vertical tab. Unlike
// the <cctype> functions, this and isDigit are defined for negative char values as well.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `n` digits at `pos`; false when one is missing.
bool digits(std::string_view s, std::size_t pos, std::size_t n, std::int64_t& out) {
  if (pos + n > s.size()) return false;
  std::int64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!isDigit(s[pos + i])) return false;
    v = v * 10 + (s[pos + i] - '0');
  }
  // Written only after all digits were read, so a failed call leaves the caller's value alone. The
  // optional zone fields in matchAt keep their 0 that way.
  out = v;
  return true;
}

// The date that starts with the D at `at`, when one does.
bool matchAt(std::string_view s, std::size_t at, PdfDate& d) {
  std::size_t p = at + 1;
  while (p < s.size() && isSpace(s[p])) ++p;
  if (p >= s.size() || s[p] != ':') return false;
  ++p;
  while (p < s.size() && isSpace(s[p])) ++p;
  if (!digits(s, p, 4, d.year)) return false;
  p += 4;
  std::int64_t* const fields[] = {&d.month, &d.day, &d.hour, &d.minute, &d.second};
  // The order follows the text, and the first field without two digits ends the match:
  // "D:20240131" fails at the hour.
  for (std::int64_t* f : fields) {
    if (!digits(s, p, 2, *f)) return false;
    p += 2;
  }
  d.zoneDesignator = '+';
  d.zoneHours = 0;
  d.zoneMinutes = 0;
  // Without a designator the '+' set above stays, and digits that follow still count as the
  // offset: "D:202401311200000530" reads as +05'30'.
  if (p < s.size() && (s[p] == '+' || s[p] == '-' || s[p] == 'Z')) d.zoneDesignator = s[p++];
  // The hours, the quote and the minutes are each optional, so "+05'30'" and "+0530" give the same
  // fields and "+05" leaves the minutes at 0. Whatever follows the minutes is not looked at.
  if (digits(s, p, 2, d.zoneHours)) p += 2;
  if (p < s.size() && s[p] == '\'') ++p;
  if (digits(s, p, 2, d.zoneMinutes)) p += 2;
  return true;
}

// Days from 1970-01-01 to the given proleptic Gregorian date (month 1..12).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Counts years from March, so that the leap day is the last day of a year and does not shift the
  // months after it.
  y -= m <= 2 ? 1 : 0;
  // The subtraction of 399 makes the division round down for negative years: -1 falls in era -1 as
  // year 399 of it.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day within the year from March: 1 March gives 0, 1 January (1532 / 5) 306 and 29 February 365.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

// Division in C++ rounds toward zero; this rounds down, so -1 by 12 gives -1 and not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

common::Result<PdfDate> NewPdfDate(std::string_view text) {
  PdfDate d;
  // A D that starts no date only moves the search on to the next one. The record can be reused
  // between attempts because a successful match sets every field.
  for (std::size_t at = text.find('D'); at != std::string_view::npos; at = text.find('D', at + 1)) {
    if (matchAt(text, at, d)) return d;
  }
  return common::Error(FormatMessage(kInvalidDate, text));
}

std::string PdfDate::Format() const {
  char buf[160];
  // The precisions are minimum digit counts, so larger values print wider. A 'Z' still gets its
  // offset digits, as in "Z00'00'".
  std::snprintf(buf, sizeof buf, "D:%.4lld%.2lld%.2lld%.2lld%.2lld%.2lld%c%.2lld'%.2lld'", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(hour),
                static_cast<long long>(minute), static_cast<long long>(second), zoneDesignator,
                static_cast<long long>(zoneHours), static_cast<long long>(zoneMinutes));
  return buf;
}

core::PdfObjectString* PdfDate::ToPdfObject(core::PdfArena& arena) const { return arena.MakeString(Format()); }

PdfTime PdfDate::ToTime() const {
  PdfTime t;
  std::int64_t offset = zoneHours * 3600 + zoneMinutes * 60;
  if (zoneDesignator == '-') offset = -offset;
  if (zoneDesignator == 'Z') offset = 0;
  t.offsetSeconds = offset;
  char name[64];
  // Built from the fields as written, so the name for 'Z' with no digits is "UTCZ0000".
  std::snprintf(name, sizeof name, "UTC%c%.2lld%.2lld", zoneDesignator, static_cast<long long>(zoneHours),
                static_cast<long long>(zoneMinutes));
  t.zoneName = name;

  // Months carry into years (month 13 is January of the next year, month 0
  // December of the one before); days, hours, minutes and seconds carry
  // through the day count.
  const std::int64_t m0 = month - 1;
  const std::int64_t y = year + floorDiv(m0, 12);
  const std::int64_t m = m0 - floorDiv(m0, 12) * 12 + 1;
  // Adding the day to the first of the month lets it run over: 30 February 2023 becomes 2 March.
  const std::int64_t days = daysFromCivil(y, m, 1) + (day - 1);
  const std::int64_t local = days * 86400 + hour * 3600 + minute * 60 + second;
  // Local time runs ahead of universal time east of it, hence the minus: 12:00 at +05'30' is 06:30
  // UTC.
  t.unixSeconds = local - offset;

  // The calendar fields come from the local count, not from unixSeconds. Rounding down keeps secs
  // within 0 to 86399 before 1970 too: -1 gives day -1 at 23:59:59.
  const std::int64_t localDays = floorDiv(local, 86400);
  const std::int64_t secs = local - localDays * 86400;
  const common::CivilDate date = common::CivilFromDays(localDays);
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  t.hour = secs / 3600;
  t.minute = secs / 60 % 60;
  t.second = secs % 60;
  return t;
}

namespace {

// The words for a record of class X ("URI action" for PdfActionURI; the
// kind records of actions are classes of their own).
std::string recordTypeName(const PdfModel& record) {
  const char* mangled = typeid(record).name();
  int status = 0;
  // With a null buffer the function allocates the result by malloc, so it must go back through
  // free. When it fails, the mangled name serves instead.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return ModelTypeName(name);
}

}  // namespace

PdfAction NewPdfAction(core::PdfArena& arena) {
  PdfAction a;
  a.container = arena.MakeIndirectObject(arena.MakeDict());
  return a;
}

core::PdfIndirectObject* PdfAction::ToPdfObject() {
  if (container == nullptr) return nullptr;
  auto* dict = core::As<core::PdfObjectDictionary>(container->Content());
  // Content that is not a dictionary is left untouched, and the fields are not written.
  if (dict == nullptr) return container;
  // Drops keys from an earlier call, such as a Next since set to null, along with any key that
  // this method does not write.
  dict->Clear();
  dict->Set("Type", dict->Arena()->MakeName("Action"));
  dict->SetIfNotNil("S", S);
  dict->SetIfNotNil("Next", Next);
  return container;
}

std::string PdfAction::String() {
  // Printing is not read-only: this call rewrites the container's dictionary from the current
  // fields first.
  core::PdfIndirectObject* obj = ToPdfObject();
  std::string text = (context != nullptr ? recordTypeName(*context) : std::string("none")) + ": ";
  if (obj != nullptr && obj->Content() != nullptr) text += obj->Content()->String();
  return text;
}

}  // namespace paglex::model
