// ParseNumber: what each text reads as, and how much of it is taken.
#include <gtest/gtest.h>

#include "paglex/core/lexer.h"

namespace paglex::core {
namespace {

// obj is null when ParseNumber failed. It belongs to the caller's arena, so it stays valid after
// the reader and source in parse() are gone.
struct parsed {
  PdfObject* obj;
  std::size_t taken;
};

parsed parse(PdfArena& arena, std::string_view text) {
  MemorySource source(text);
  BufferedReader reader(&source);
  auto obj = ParseNumber(reader, arena);
  // EXPECT, since ASSERT cannot be used in a function that returns a value. A failed parse
  // therefore goes on and hands back a null obj.
  EXPECT_TRUE(obj.ok()) << text;
  // ParseNumber reports no length, so the bytes it left unread are counted instead: "12 34" leaves
  // 3 of 5, so 2 were taken.
  std::size_t rest = 0;
  while (reader.ReadByte() >= 0) ++rest;
  return parsed{obj.ok() ? *obj : nullptr, text.size() - rest};
}

TEST(ParseNumber, IntegersTable) {
  // Malformed text still yields an integer 0, and the rows differ in what is consumed. A sign
  // behind a digit is swallowed with the rest ("1-2" takes 3), while a second leading sign stays
  // unread ("--5" takes 1). One past the int64 maximum gives 0, not a clamped value.
  struct row {
    std::string_view in;
    std::int64_t value;
    std::size_t taken;
  } rows[] = {
      {"12", 12, 2},
      {"-3", -3, 2},
      {"+7", 7, 2},
      {"1-2", 0, 3},
      {"5-3", 0, 3},
      {"--5", 0, 1},
      {"+-5", 0, 1},
      {"-", 0, 1},
      {"", 0, 0},
      {"12 34", 12, 2},
      {"42)", 42, 2},
      {"9223372036854775807", 9223372036854775807, 19},
      {"-9223372036854775808", INT64_MIN, 20},
      {"9223372036854775808", 0, 19},
      {"007", 7, 3},
  };
  PdfArena arena;
  for (const row& r : rows) {
    parsed p = parse(arena, r.in);
    auto* i = As<PdfObjectInteger>(p.obj);
    ASSERT_NE(i, nullptr) << r.in;
    EXPECT_EQ(i->Value(), r.value) << r.in;
    EXPECT_EQ(p.taken, r.taken) << r.in;
  }
}

TEST(ParseNumber, RealsTable) {
  // A second point or exponent voids the number but is consumed whole ("1.2.3" takes 5), whereas a
  // sign after exponent digits ends it: "1e-5-3" takes 4 and keeps 1e-5. Values too large or too
  // small for a double read as 0.
  struct row {
    std::string_view in;
    double value;
    std::size_t taken;
  } rows[] = {
      {"4.", 4.0, 2},
      {".5", 0.5, 2},
      {"-.25", -0.25, 4},
      {"+.5", 0.5, 3},
      {"1e3", 1000.0, 3},
      {"1.5E-2", 0.015, 6},
      {"1e+2", 100.0, 4},
      {"1.2.3", 0.0, 5},
      {".", 0.0, 1},
      {"1e", 0.0, 2},
      {"1e5e3", 0.0, 5},
      {"1e-5-3", 1e-5, 4},
      {"1e400", 0.0, 5},
      {"1e-400", 0.0, 6},
      {"-1.5x", -1.5, 4},
  };
  PdfArena arena;
  for (const row& r : rows) {
    parsed p = parse(arena, r.in);
    auto* f = As<PdfObjectFloat>(p.obj);
    ASSERT_NE(f, nullptr) << r.in;
    EXPECT_DOUBLE_EQ(f->Value(), r.value) << r.in;
    EXPECT_EQ(p.taken, r.taken) << r.in;
  }
}

// The text entry reads every number as the buffered one does.
TEST(ScanNumber, AgreesWithParseNumber) {
  PdfArena arena;
  for (std::string_view in : {"12", "-3", "+7", "1-2", "--5", "-", "", "42)", "9223372036854775808", "007", "4.",
                              "-.25", "1e+2", "1.2.3", "1e", "1e-5-3", "1e400", "-1.5x", "5 6"}) {
    parsed p = parse(arena, in);
    std::size_t length = 0;
    NumberValue s = ScanNumber(in, length);
    EXPECT_EQ(length, p.taken) << in;
    if (auto* f = As<PdfObjectFloat>(p.obj)) {
      EXPECT_TRUE(s.isFloat) << in;
      // Exact equality, not EXPECT_DOUBLE_EQ: the two entries may not differ even in the last bit.
      EXPECT_EQ(s.real, f->Value()) << in;
    } else {
      EXPECT_FALSE(s.isFloat) << in;
      EXPECT_EQ(s.integer, As<PdfObjectInteger>(p.obj)->Value()) << in;
    }
  }
}

// A failing source is an error; its end is not.
TEST(ParseNumber, ReadFailureIsReturned) {
  // Only Read fails. Seek succeeds, so the error that comes back can only stem from reading.
  struct failing final : ByteSource {
    common::Result<std::size_t> Read(std::span<std::uint8_t>) override { return common::Error("disk on fire"); }
    common::Result<std::int64_t> Seek(std::int64_t, Whence) override { return std::int64_t{0}; }
  } source;
  BufferedReader reader(&source);
  PdfArena arena;
  auto r = ParseNumber(reader, arena);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "disk on fire");
}

}  // namespace
}  // namespace paglex::core
