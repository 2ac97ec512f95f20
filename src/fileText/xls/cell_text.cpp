#include "fileText/xls/cell_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "fileText/xls/yymmdd/yymmdd.h"

namespace fileText::xls {
namespace {

// The number-format index of General.
constexpr std::uint16_t kGeneralFormat = 0;

constexpr std::int64_t kEpoch1900 = -2209161600;  // 1899-12-30T00:00:00Z
constexpr std::int64_t kEpoch1904 = -2082844800;  // 1904-01-01T00:00:00Z
// Whole days kept of a serial: far beyond any calendar a sheet shows, and
// far below what overflows the seconds.
constexpr double kMaxSerialDays = 1e11;

bool builtinDateFormat(std::uint16_t f) {
  return (f >= 14 && f <= 17) || f == 22 || (f >= 27 && f <= 36) || (f >= 50 && f <= 58);
}

std::string dateText(const WorkBook& wb, double v, const NumberFormat& format) {
  std::string out;
  format.layout.Append(out, timeFromExcelTime(v, wb.dateMode == 1));
  return out;
}

// The text of a number `v` in cell format `xf`; `number` prints it as a
// number. A FORMAT record of the workbook decides for any index but General,
// built-in indexes included: a file may redefine them, and then every cell
// kind follows its record. Without a record the built-in date formats print
// as dates.
template <typename NumberPrinter>
std::string cellText(const WorkBook& wb, std::uint16_t xf, double v, NumberPrinter number) {
  if (xf >= wb.xfFormats.size()) return number();
  std::uint16_t f = wb.xfFormats[xf];
  if (f == kGeneralFormat) return number();
  auto it = wb.formats.find(f);
  if (it != wb.formats.end()) return it->second.date ? dateText(wb, v, it->second) : number();
  if (builtinDateFormat(f)) return Rfc3339(timeFromExcelTime(v, wb.dateMode == 1));
  return number();
}

}  // namespace

double RkValue(std::uint32_t rk) {
  double v;
  if (rk & 0x02) {
    v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    v = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
  }
  return (rk & 0x01) ? v / 100 : v;
}

std::string RkText(std::uint32_t rk) {
  if ((rk & 0x03) == 0x02) return std::to_string(static_cast<std::int32_t>(rk) >> 2);
  return NumberText(RkValue(rk));
}

std::string NumberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

util::CivilTime timeFromExcelTime(double serial, bool date1904) {
  if (std::isnan(serial)) serial = 0;
  double whole = std::trunc(serial);
  double frac = serial - whole;
  whole = std::clamp(whole, -kMaxSerialDays, kMaxSerialDays);
  if (!std::isfinite(frac)) frac = 0;
  auto days = static_cast<std::int64_t>(whole);
  // Whole microseconds: a time typed as 18:00:05 is stored a hair below it.
  auto nanos = static_cast<std::int64_t>(std::round(frac * 86400e6)) * 1000;
  std::int64_t secs = (date1904 ? kEpoch1904 : kEpoch1900) + days * 86400 + nanos / 1000000000;
  std::int64_t ns = nanos % 1000000000;
  if (ns < 0) {
    ns += 1000000000;
    --secs;
  }
  return util::CivilFromUnix(secs, static_cast<int>(ns), 0, "UTC");
}

std::string Rfc3339(const util::CivilTime& t) { return util::FormatLayout(t, "2006-01-02T15:04:05Z07:00"); }

std::string_view ErrorText(std::uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return {};
  }
}

std::string RkCellText(const WorkBook& wb, std::uint16_t xf, std::uint32_t rk) {
  return cellText(wb, xf, RkValue(rk), [rk] { return RkText(rk); });
}

std::string NumberCellText(const WorkBook& wb, std::uint16_t xf, double v) {
  return cellText(wb, xf, v, [v] { return NumberText(v); });
}

}  // namespace fileText::xls
