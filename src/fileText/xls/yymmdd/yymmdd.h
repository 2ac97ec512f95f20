// A spreadsheet number-format code read as a date layout.
//
// Only the first section of a code (up to a ';' outside quotes, brackets and
// escapes) is read. Quoted text and \-escaped characters print without their
// quotes or backslash, "_X" (a space as wide as X) prints one space and "*X"
// (X repeated to fill the cell) prints nothing; the X of these, like quoted
// and escaped text, is never a layout element. Bracketed sections ([$-409],
// [Red], [h]) print nothing, and every other character that is not a layout
// element prints as written. Elements, in either case:
//   yy yyyy        two- and four-digit year
//   m mm mmm       month unpadded, two digits, Jan..Dec
//   d dd           day unpadded, two digits
//   h hh           hour unpadded, two digits (0-23, or 1-12 with AM/PM)
//   m mm           minutes where the nearest run before is an h-run or the
//                  nearest run after an s-run ([h], [m] and [s] sections of
//                  elapsed time count as such runs)
//   s ss           seconds unpadded, two digits
//   AM/PM A/P      AM or PM, A or P
// A run of another length (y, yyy, mmmm, ddd, hhh, ...) prints nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/time_layout.h"

namespace fileText::xls::yymmdd {

// True when a section of the code, outside quoted text, bracketed sections,
// \-escapes and the character after "_" or "*", holds a year or day run, or
// a month run (an m-run that is not minutes), in either case; or an hour or
// seconds run in a section with no elapsed-time part ([h], [mm], [ss]), so
// that a time of day prints as one.
bool IsDateFormat(std::string_view code);

// A code read once, printed for many dates.
class Layout {
 public:
  static Layout Compile(std::string_view code);
  // Appends the date and time `t` printed through the code.
  void Append(std::string& out, const util::CivilTime& t) const;

  struct Token {
    enum class Kind { kText, kRun, kAmPm } kind = Kind::kText;
    std::string text;        // kText
    char letter = 0;         // kRun: y m d h s, or n for minutes
    std::size_t length = 0;  // kRun
    bool shortAmPm = false;  // kAmPm: A/P rather than AM/PM
    bool elapsed = false;    // kRun: a [h], [m] or [s] section, which prints nothing
  };

 private:
  std::vector<Token> tokens_;
  bool twelveHour_ = false;
};

// The date and time `t` printed through the code.
std::string Format(const util::CivilTime& t, std::string_view code);

}  // namespace fileText::xls::yymmdd
