// Property-set typed values: decoders, lengths, texts and Evaluate.
#include <gtest/gtest.h>

#include "fileText/msoleps/types/types.h"

namespace fileText::msoleps::types {
namespace {

// The bytes sit in one static vector per thread, so they outlive the call, but the next call
// refills that vector. Use a result before calling again on the same thread.
common::Bytes B(std::initializer_list<std::uint8_t> v) {
  static thread_local std::vector<std::uint8_t> store;
  store.assign(v);
  return common::Bytes(store);
}

// Folds a failure into the string behind "ERR ", so one comparison checks both the outcome and the
// exact error text.
std::string text(common::Result<TypePtr> r) { return r.ok() ? (*r)->String() : "ERR " + r.error().Text(); }

TEST(MsolepsTypesTest, GuidText) {
  const std::uint8_t raw[] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                              0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  // Little-endian order reverses the first three fields (4, 2 and 2 bytes), so 33 22 11 00 prints
  // as 00112233. The last eight bytes keep their order.
  EXPECT_EQ(makeGuid(raw, ByteOrder::kLittle).String(), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  // Big-endian order keeps the bytes as they stand, and the twelve absent ones read as zero.
  EXPECT_EQ(makeGuid(common::Bytes(raw, 4), ByteOrder::kBig).String(), "{33221100-0000-0000-0000-000000000000}");
  EXPECT_EQ(text(MakeGuid(raw)), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

TEST(MsolepsTypesTest, ScalarTexts) {
  // 0x3039 is 12345, and currency counts ten-thousandths: 1.2345.
  EXPECT_EQ(text(MakeCurrency(B({0x39, 0x30, 0, 0, 0, 0, 0, 0}))), "$1.2345");
  EXPECT_EQ(text(MakeBool(B({0xFF, 0xFF}))), "true");
  EXPECT_EQ(text(MakeBool(B({0, 0}))), "false");
  EXPECT_EQ(text(MakeBool(B({1, 0}))), "ERR msoleps: error coercing byte stream to type");
  EXPECT_EQ(text(MakeI2(B({0xFE, 0xFF}))), "-2");
  EXPECT_EQ(text(MakeUI1(B({200}))), "200");
  // 0x8000000000000001 is one above the lowest 64-bit value, so both the sign and the low byte
  // must survive.
  EXPECT_EQ(text(MakeI8(B({1, 0, 0, 0, 0, 0, 0, 0x80}))), "-9223372036854775807");
  EXPECT_EQ(text(MakeR8(B({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}))), "1.5");
  EXPECT_EQ(text(MakeR4(B({0, 0, 0x20, 0x41}))), "10");
  EXPECT_EQ(text(MakeI4(B({1, 2, 3}))), "ERR msoleps: error coercing byte stream to type");
  // The double is 25570.5 days from 1899-12-30. Day 25569 is 1970-01-01, which leaves one and a
  // half days.
  EXPECT_EQ(text(MakeDate(B({0, 0, 0, 0, 0xA0, 0xF8, 0xD8, 0x40}))), "1970-01-02 12:00:00 +0000 UTC");
}

TEST(MsolepsTypesTest, DecimalIsExact) {
  // Scale 2, negative, 12345.
  auto d = MakeDecimal(B({0, 0, 2, 0x80, 0, 0, 0, 0, 0x39, 0x30, 0, 0, 0, 0, 0, 0}));
  // Byte 2 is the scale and 0x80 in byte 3 the sign; 12345 over 10^2 is 123.45, printed with 20
  // decimals.
  EXPECT_EQ(text(std::move(d)), "-123.45000000000000000000");
  auto big = MakeDecimal(B({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The 1 stands in the high 32 bits, above the low 64, so the value is 2^64, more than a double's
  // digits would print exactly in general.
  EXPECT_EQ(text(std::move(big)), "18446744073709551616.00000000000000000000");
}

TEST(MsolepsTypesTest, StringsAndLengths) {
  auto u = MakeUnicode(B({3, 0, 0, 0, 'A', 0, 'B', 0, 0, 0}));
  ASSERT_TRUE(u.ok());
  EXPECT_EQ((*u)->String(), "AB");
  // The count of 3 includes the terminator: 4 bytes of count plus 3 * 2 of text.
  EXPECT_EQ((*u)->Length(), 10);
  auto c = MakeCodeString(B({4, 0, 0, 0, 'h', 'i', 0, 'x'}));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ((*c)->String(), "hi");
  // The text stops at the null, but the length still covers all 4 counted bytes, 'x' included.
  EXPECT_EQ((*c)->Length(), 8);
  EXPECT_EQ(text(MakeUnicode(B({0, 0, 0, 0}))), "");
  EXPECT_EQ(text(MakeUnicode(B({9, 0, 0, 0, 'A', 0}))), "ERR msoleps: error coercing byte stream to type");
}

TEST(MsolepsTypesTest, EvaluateVectorsArraysAndVariants) {
  EXPECT_EQ(text(Evaluate(B({2, 0}))), "ERR msoleps: error coercing byte stream to type");
  EXPECT_EQ(text(Evaluate(B({99, 0, 0, 0}))), "ERR msoleps: unknown type error");
  EXPECT_EQ(text(Evaluate(B({3, 0, 0, 0, 42, 0, 0, 0}))), "42");
  auto v = Evaluate(B({2, 0, 1, 0, 2, 0, 0, 0, 1, 0, 2, 0}));
  ASSERT_TRUE(v.ok());
  // 4 bytes of element count plus two 2-byte integers; the 4-byte type header is left out.
  EXPECT_EQ((*v)->Length(), 8);
  EXPECT_EQ((*v)->String(), "");
  EXPECT_EQ(text(Evaluate(B({2, 0, 1, 0, 3, 0, 0, 0, 1, 0}))), "ERR msoleps: error coercing byte stream to type");
  auto a = Evaluate(B({2, 0, 2, 0}));
  ASSERT_TRUE(a.ok());
  EXPECT_EQ((*a)->Length(), 0);
  auto var = Evaluate(B({12, 0, 0, 0, 11, 0, 0, 0, 0xFF, 0xFF}));
  ASSERT_TRUE(var.ok());
  EXPECT_EQ((*var)->String(), "Typed Property Value containing true");
  // The inner value's 4-byte type header plus its 2-byte boolean; the outer header is again left
  // out.
  EXPECT_EQ((*var)->Length(), 6);
}

TEST(MsolepsTypesTest, DeeplyNestedVariantsAreRefused) {
  std::vector<std::uint8_t> nested;
  // Each group of four bytes is a variant header whose value is the next variant, 100,000 levels
  // deep. The input also ends without an innermost value, so the test asks only for a failure, not
  // for a particular error.
  for (int k = 0; k < 100000; ++k) nested.insert(nested.end(), {12, 0, 0, 0});
  EXPECT_FALSE(Evaluate(nested).ok());
}

}  // namespace
}  // namespace fileText::msoleps::types
