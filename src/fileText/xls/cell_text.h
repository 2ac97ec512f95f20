// The text of number cells: RK values, plain decimal numbers, spreadsheet
// serial dates, and the choice between a number and a date by the cell's
// format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileText/xls/workbook.h"
#include "util/time_layout.h"

namespace fileText::xls {

// The number an RK value encodes.
double RkValue(std::uint32_t rk);
// The RK value as text: an integer without the divide-by-100 bit as a
// decimal integer, anything else as NumberText.
std::string RkText(std::uint32_t rk);
// Plain decimal notation (no exponent) with the fewest digits that read
// back to the same double; NaN, +Inf, -Inf.
std::string NumberText(double v);

// The serial date `serial` (days from 1899-12-30, or from 1904-01-01 with
// `date1904`) as a UTC time: whole days toward zero, the fraction of a day
// to the nearest microsecond.
util::CivilTime timeFromExcelTime(double serial, bool date1904);
// "2006-01-02T15:04:05Z" form of a UTC time.
std::string Rfc3339(const util::CivilTime& t);

// The text of a cell error code (#DIV/0! ...); empty for an unknown code.
std::string_view ErrorText(std::uint8_t code);

// The text of an RK cell and of a NUMBER cell with cell format `xf`, alike
// for both: a date when the number format is a date, the number otherwise.
// The workbook's FORMAT record for the format decides (yymmdd::IsDateFormat),
// built-in indexes but General included; without one, the built-in date
// formats print as dates.
std::string RkCellText(const WorkBook& wb, std::uint16_t xf, std::uint32_t rk);
std::string NumberCellText(const WorkBook& wb, std::uint16_t xf, double v);

}  // namespace fileText::xls
