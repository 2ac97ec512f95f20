// PDF dates: the scanner, the writer and the calendar carry of ToTime; the
// action writer.
#include <gtest/gtest.h>

#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/date_action.h"

namespace paglex::model {
namespace {

// Follows dates from PDF text into plain fields, back to text, and on to a calendar time with its
// Unix seconds. Parsing checks the shape only: month 13 or day 99 is accepted and written back
// unchanged, and it is the conversion to time that carries such values into the next unit. The
// closing test covers the action writer, which rewrites its dictionary from its own fields.
TEST(PdfDate, ParsesAndWritesBack) {
  struct Row {
    std::string text;
    PdfDate want;
    std::string written;
  } rows[] = {
      {"D:20240131235958+08'00'", {2024, 1, 31, 23, 59, 58, '+', 8, 0}, "D:20240131235958+08'00'"},
      {"D:20240131235958", {2024, 1, 31, 23, 59, 58, '+', 0, 0}, "D:20240131235958+00'00'"},
      {"D:20240131235958Z", {2024, 1, 31, 23, 59, 58, 'Z', 0, 0}, "D:20240131235958Z00'00'"},
      {"D:20240131235958-05'30", {2024, 1, 31, 23, 59, 58, '-', 5, 30}, "D:20240131235958-05'30'"},
      {"D:20240131235958-0530", {2024, 1, 31, 23, 59, 58, '-', 5, 30}, "D:20240131235958-05'30'"},
      {"D:20240131235958+05", {2024, 1, 31, 23, 59, 58, '+', 5, 0}, "D:20240131235958+05'00'"},
      {"D:20240131235958Z05'00'", {2024, 1, 31, 23, 59, 58, 'Z', 5, 0}, "D:20240131235958Z05'00'"},
      {"junk \t D \n:\r 19991399000000 tail", {1999, 13, 99, 0, 0, 0, '+', 0, 0}, "D:19991399000000+00'00'"},
      {"D:20240131235958X07", {2024, 1, 31, 23, 59, 58, '+', 0, 0}, "D:20240131235958+00'00'"},
      // The first D that starts a date wins.
      {"Date D:20000101000000", {2000, 1, 1, 0, 0, 0, '+', 0, 0}, "D:20000101000000+00'00'"},
  };
  for (const Row& r : rows) {
    auto d = NewPdfDate(r.text);
    ASSERT_TRUE(d.ok()) << r.text;
    EXPECT_EQ(*d, r.want) << r.text;
    // The written form is normalised and may differ from the input: the offset always appears with
    // both apostrophes, a missing zone becomes +00'00', and text around the date is dropped.
    EXPECT_EQ(d->Format(), r.written) << r.text;
  }
  core::PdfArena arena;
  auto* s = PdfDate{2024, 1, 2, 3, 4, 5, '+', 1, 0}.ToPdfObject(arena);
  EXPECT_FALSE(s->IsHex());
  EXPECT_EQ(s->Str(), "D:20240102030405+01'00'");
}

TEST(PdfDate, RejectsIncompleteDates) {
  // All fourteen digits are required, so a date without seconds is refused. The last string is
  // UTF-16: its zero bytes separate D from the colon, so a scan by bytes finds no date. It needs
  // an explicit length because of those zeros, and its literals are split so that \0 before a
  // digit isn't read as a longer octal escape.
  for (const std::string& text : std::vector<std::string>{"D:2024", "D:202401312359", "20240131235958", "", "D:2024013123595",
                           std::string("\xFE\xFF\0D\0:\0" "2\0" "0\0" "2\0" "4", 14)}) {
    auto d = NewPdfDate(text);
    ASSERT_FALSE(d.ok()) << text;
    EXPECT_EQ(d.error().Text(), "invalid date string (" + text + ")");
  }
}

TEST(PdfDate, ToTimeCarriesOverflowingFields) {
  struct Row {
    PdfDate date;
    // This counts from 1970 in UTC, while the calendar fields below hold local time. For -05'30'
    // the offset is -19800, so the Unix value lies 19800 later than the same local time at UTC.
    std::int64_t unix;
    std::int64_t offset;
    std::string zone;
    std::int64_t y, mo, d, h, mi, s;
  } rows[] = {
      {{1970, 1, 1, 0, 0, 0, '+', 0, 0}, 0, 0, "UTC+0000", 1970, 1, 1, 0, 0, 0},
      {{2024, 1, 31, 23, 59, 58, '+', 8, 0}, 1706716798, 8 * 3600, "UTC+0800", 2024, 1, 31, 23, 59, 58},
      {{2024, 1, 1, 0, 0, 0, '-', 5, 30}, 1704067200 + 19800, -19800, "UTC-0530", 2024, 1, 1, 0, 0, 0},
      {{2024, 1, 1, 0, 0, 0, 'Z', 5, 0}, 1704067200, 0, "UTC\x5a" "0500", 2024, 1, 1, 0, 0, 0},
      // Month 13, day 32 of October, second 60, month 0 and day 0.
      {{2023, 13, 31, 0, 0, 0, '+', 0, 0}, 1706659200, 0, "UTC+0000", 2024, 1, 31, 0, 0, 0},
      {{2023, 10, 32, 0, 0, 0, '+', 0, 0}, 1698796800, 0, "UTC+0000", 2023, 11, 1, 0, 0, 0},
      {{2023, 12, 31, 23, 59, 60, '+', 0, 0}, 1704067200, 0, "UTC+0000", 2024, 1, 1, 0, 0, 0},
      {{2024, 0, 15, 0, 0, 0, '+', 0, 0}, 1702598400, 0, "UTC+0000", 2023, 12, 15, 0, 0, 0},
      {{2024, 3, 0, 0, 0, 0, '+', 0, 0}, 1709164800, 0, "UTC+0000", 2024, 2, 29, 0, 0, 0},
      {{1969, 12, 31, 23, 59, 59, '+', 0, 0}, -1, 0, "UTC+0000", 1969, 12, 31, 23, 59, 59},
  };
  for (const Row& r : rows) {
    // Carrying works both ways: month 13 of 2023 is January 2024, month 0 of 2024 is December
    // 2023, and day 0 of March 2024 is 29 February. With Z the offset is 0 even if hours were
    // given, though the zone name keeps them.
    PdfTime t = r.date.ToTime();
    EXPECT_EQ(t.unixSeconds, r.unix) << r.date.Format();
    EXPECT_EQ(t.offsetSeconds, r.offset) << r.date.Format();
    EXPECT_EQ(t.zoneName, r.zone) << r.date.Format();
    EXPECT_EQ((std::vector<std::int64_t>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<std::int64_t>{r.y, r.mo, r.d, r.h, r.mi, r.s}))
        << r.date.Format();
  }
}

TEST(PdfAction, WriterKeepsOnlyItsKeys) {
  core::PdfArena arena;
  PdfAction a = NewPdfAction(arena);
  auto* dict = core::As<core::PdfObjectDictionary>(a.container->Content());
  dict->Set("Extra", arena.MakeInteger(1));
  dict->Set("S", arena.MakeName("Old"));
  a.S = arena.MakeName("URI");
  // The fields reach the dictionary only through this call, so it has to come before the text is
  // read. It changes the container in place, drops Extra and replaces the old S with the field's
  // value.
  EXPECT_EQ(a.ToPdfObject(), a.container);
  EXPECT_EQ(dict->WriteString(), "<</Type /Action/S /URI>>");
  EXPECT_EQ(a.String(), "none: " + dict->String());
}

}  // namespace
}  // namespace paglex::model
