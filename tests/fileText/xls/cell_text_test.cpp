// Cell texts: RK values, plain decimal numbers, serial dates and the choice
// between number and date by format code, for NUMBER and RK cells alike.
#include <gtest/gtest.h>

#include "fileText/xls/cell_text.h"
#include "fileText/xls/yymmdd/yymmdd.h"
#include "fileText/xls/biff.h"

namespace fileText::xls {
namespace {

TEST(XlsCellTextTest, RkValues) {
  struct Case {
    std::uint32_t rk;
    const char* text;
  } cases[] = {
      {0x00000006, "1"},                    // integer 1
      {0x00000007, "0.01"},                 // integer 1, divided by 100
      {0xFFFFFFFE, "-1"},                   // integer -1
      {(4400075u << 2) | 3, "44000.75"},    // integer / 100
      {0x3FF80000, "1.5"},                  // high half of the double 1.5
      {0x3FF80001, "0.015"},                // 1.5 / 100
      {0xC0590000, "-100"},                 // the double -100
      {0x3E7AD7F0, "0.00000009999985195463523"},  // the high half of 1e-7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rk);
    EXPECT_EQ(RkText(c.rk), c.text);
  }
}

TEST(XlsCellTextTest, NumbersInPlainShortestDecimal) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},         {100, "100"},       {0.0000001, "0.0000001"}, {-12.25, "-12.25"},
      {0.1 + 0.2, "0.30000000000000004"},       {1e21, "1000000000000000000000"},
      {-0.0, "-0"},         {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.v), c.text);
  EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST(XlsCellTextTest, SerialDates) {
  struct Case {
    double serial;
    bool date1904;
    const char* text;
  } cases[] = {
      {0, false, "1899-12-30T00:00:00Z"},
      {1, false, "1899-12-31T00:00:00Z"},
      {60, false, "1900-02-28T00:00:00Z"},
      {61, false, "1900-03-01T00:00:00Z"},
      {44000.75, false, "2020-06-18T18:00:00Z"},
      {0.75, false, "1899-12-30T18:00:00Z"},
      {0.5000115740740741, false, "1899-12-30T12:00:01Z"},
      {44000 + 65105.0 / 86400, false, "2020-06-18T18:05:05Z"},  // stored a hair below :05
      {0.9999999999999, false, "1899-12-31T00:00:00Z"},
      {-0.5, false, "1899-12-29T12:00:00Z"},
      {0, true, "1904-01-01T00:00:00Z"},
      {44000.75, true, "2024-06-19T18:00:00Z"},
      {std::numeric_limits<double>::quiet_NaN(), false, "1899-12-30T00:00:00Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(Rfc3339(timeFromExcelTime(c.serial, c.date1904)), c.text);
  }
  // Huge serials stop at 1e11 days either way.
  EXPECT_EQ(Rfc3339(timeFromExcelTime(1e300, false)), Rfc3339(timeFromExcelTime(1e11, false)));
  EXPECT_EQ(Rfc3339(timeFromExcelTime(-1e300, false)), Rfc3339(timeFromExcelTime(-1e11, false)));
}

// One table of format codes, each through a NUMBER cell holding 18:05:07 on
// 2020-06-18 and an RK cell holding 18:00:00 of that day.
TEST(XlsCellTextTest, FormatCodesForNumberAndRkCells) {
  const double number = 44000 + 65107.0 / 86400;
  const std::uint32_t rk = (4400075u << 2) | 3;  // 44000.75
  struct Case {
    const char* code;  // nullptr: the format has no FORMAT record
    const char* numberText;
    const char* rkText;
  } cases[] = {
      {"yyyy-mm-dd", "2020-06-18", "2020-06-18"},
      {"YYYY-MM-DD", "2020-06-18", "2020-06-18"},
      {"yyyy/M/d", "2020/6/18", "2020/6/18"},
      {"dd.mm.yyyy hh:mm:ss", "18.06.2020 18:05:07", "18.06.2020 18:00:00"},
      {"mm/dd/yyyy", "06/18/2020", "06/18/2020"},
      {"d/m/yyyy;@", "18/6/2020", "18/6/2020"},
      {"dd.mm.yy", "18.06.20", "18.06.20"},
      {"[$-409]mmm\\ yy", "Jun 20", "Jun 20"},
      // Times of day print as times (their m-runs are minutes); elapsed
      // time stays a number.
      {"mm:ss", "05:07", "00:00"},
      {"h:mm AM/PM", "6:05 PM", "6:00 PM"},
      {"hh\"h\"mm A/P", "06h05 P", "06h00 P"},
      {"[h]:mm", "44000.75355324074", "44000.75"},
      {"\"Q\"yyyy", "Q2020", "Q2020"},
      {"\\Qyy", "Q20", "Q20"},
      {"[$-409]d-mmm-yy", "18-Jun-20", "18-Jun-20"},
      {"mmmm d, yyy", " 18, ", " 18, "},  // runs of other lengths print nothing
      {"m/d/yyyy;@", "6/18/2020", "6/18/2020"},  // first section only
      {"#,##0.00", "44000.75355324074", "44000.75"},
      // The character after "_" and "*" is no date letter: accounting codes
      // stay numbers; around a date "_X" prints a space and "*X" nothing.
      {"#,##0.00 _D_M_-", "44000.75355324074", "44000.75"},
      {"_-* #,##0.00 _€_-", "44000.75355324074", "44000.75"},
      {"0*d", "44000.75355324074", "44000.75"},
      {"yyyy_)mm", "2020 06", "2020 06"},
      {"dd*-mm*", "1806", "1806"},
      {"yyyy_€", "2020 ", "2020 "},
      // Escaped and quoted letters print as written.
      {"dd\\.mm\\.yyyy\\ \\h", "18.06.2020 h", "18.06.2020 h"},
      {"\\d0", "44000.75355324074", "44000.75"},
      {"\"day \"d", "day 18", "day 18"},
      {"0.0%", "44000.75355324074", "44000.75"},
      {"@", "44000.75355324074", "44000.75"},
      {"General", "44000.75355324074", "44000.75"},
      {nullptr, "44000.75355324074", "44000.75"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "(no FORMAT record)");
    WorkBook wb;
    wb.xfFormats = {0, 200};
    if (c.code != nullptr) wb.SetFormat(200, c.code);
    EXPECT_EQ(NumberCellText(wb, 1, number), c.numberText);
    EXPECT_EQ(RkCellText(wb, 1, rk), c.rkText);
  }
}

TEST(XlsCellTextTest, BuiltinFormatsGeneralAndBadXf) {
  const double number = 44000.75;
  const std::uint32_t rk = (4400075u << 2) | 3;
  WorkBook wb;
  wb.xfFormats = {0, 14, 22, 2, 14};
  wb.xfFormats.push_back(4);
  wb.xfFormats.push_back(15);
  // FORMAT records for built-in indexes: a date in place of a number format,
  // a number in place of a date format.
  wb.SetFormat(14, "DD/MM/YYYY");
  wb.SetFormat(4, "yyyy");
  wb.SetFormat(15, "#,##0.00 _D_M_-");
  struct Case {
    std::uint16_t xf;
    const char* numberText;
    const char* rkText;
  } cases[] = {
      {0, "44000.75", "44000.75"},
      // A redefined built-in index: NUMBER and RK cells alike take the record.
      {1, "18/06/2020", "18/06/2020"},
      {5, "2020", "2020"},
      {6, "44000.75", "44000.75"},
      {2, "2020-06-18T18:00:00Z", "2020-06-18T18:00:00Z"},
      {3, "44000.75", "44000.75"},
      {9, "44000.75", "44000.75"},  // XF index beyond the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xf);
    EXPECT_EQ(NumberCellText(wb, c.xf, number), c.numberText);
    EXPECT_EQ(RkCellText(wb, c.xf, rk), c.rkText);
  }
  wb.dateMode = 1;
  EXPECT_EQ(RkCellText(wb, 2, 0x00000006), "1904-01-02T00:00:00Z");
}

TEST(XlsCellTextTest, DateFormatTest) {
  // A year or day run, or an m-run that is not minutes, in any section; or
  // a time of day (hours or seconds with no elapsed-time part).
  for (const char* code : {"yyyy", "D", "mm", "m/d", "dd.mm.yy", "[$-F800]dddd, mmmm dd, yyyy", "yy hh:mm",
                           "0;d", "h:mm", "mm:ss", "hh:mm:ss AM/PM", "\"x\"s", "h \"d\"", "yyyy_)", "*-dd",
                           "_(d"})
    EXPECT_TRUE(yymmdd::IsDateFormat(code)) << code;
  for (const char* code : {"#,##0.00", "0.0%", "@", "General", "\"yes\"", "[Red]0", "\\y0", "0;-0", "[h]:mm",
                           "[mm]:ss", "[ss]", "[d]0", "0\\", "\"d", "[d",
                           // The character after "_", "*" and a backslash, and quoted text.
                           "#,##0.00 _D_M_-", "_-* #,##0.00 _€_-", "0*d", "_y0", "0*s", "\\d0", "\"dd\"0", "0_", "0*"})
    EXPECT_FALSE(yymmdd::IsDateFormat(code)) << code;
}

}  // namespace
}  // namespace fileText::xls
