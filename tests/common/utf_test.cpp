/*
 * Checks the conversion of UTF-16 in both byte orders to UTF-8, and the strict UTF-8 check.
 * Damaged UTF-16 still converts, with U+FFFD in place of a lone surrogate, whereas the validator
 * refuses bad input outright.
 */
#include "common/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16, PairsSurrogatesAndReplacesLoneHalves) {
  // Inputs carry explicit lengths because they contain zero bytes. The pair D83D DE00 gives
  // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. After a lone high half the next unit is still
  // converted, so "A" survives.
  struct Case {
    std::string le;
    std::string utf8;
  } cases[] = {
      {std::string("A\0", 2), "A"},
      {std::string("\xE9\x00", 2), "\xC3\xA9"},
      {std::string("\x2D\x4E", 2), "\xE4\xB8\xAD"},                                 // U+4E2D
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},                     // U+1F600
      {std::string("\x3D\xD8", 2), "\xEF\xBF\xBD"},                                 // lone high at end
      {std::string("\x00\xDE\x41\x00", 4), "\xEF\xBF\xBD" "A"},                     // lone low
      {std::string("\x3D\xD8\x41\x00", 4), "\xEF\xBF\xBD" "A"},                     // high then BMP
      {std::string("A\0B", 3), "A"},                                                // odd byte dropped
      {std::string("\0\0", 2), std::string("\0", 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(common::Utf16LEToUtf8(c.le), c.utf8);
  EXPECT_EQ(common::Utf16BEToUtf8(std::string("\xD8\x3D\xDE\x00", 4)), "\xF0\x9F\x98\x80");
}

TEST(Utf8, ValidatesStrictly) {
  EXPECT_TRUE(common::IsValidUtf8("plain"));
  EXPECT_TRUE(common::IsValidUtf8("\xE4\xB8\xAD\xEF\xBF\xBD\xF0\x9F\x98\x80"));
  EXPECT_FALSE(common::IsValidUtf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(common::IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(common::IsValidUtf8("\xE4\xB8"));          // truncated
  // These bytes would decode to U+110000, the first value past the Unicode range.
  EXPECT_FALSE(common::IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

}  // namespace
