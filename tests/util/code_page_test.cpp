// Single-byte code pages by number: one telling byte of each table, ASCII
// untouched, unmapped bytes as U+FFFD, and numbers without a table.
#include <gtest/gtest.h>

#include "util/code_page.h"

namespace util {
namespace {

TEST(CodePage, EachTableByOneByte) {
  struct Case {
    int codePage;
    unsigned char byte;
    const char* text;
  } cases[] = {
      {437, 0x80, "Ç"},  {850, 0xD5, "ı"},  {852, 0xA5, "ą"},  {860, 0x84, "ã"},  {862, 0x80, "א"},
      {863, 0x84, "Â"},  {865, 0x9B, "ø"},  {866, 0x80, "А"},  {1250, 0x8A, "Š"}, {1251, 0xC0, "А"},
      {1252, 0x80, "€"}, {1253, 0xC1, "Α"}, {1254, 0xD0, "Ğ"}, {1255, 0xE0, "א"}, {1256, 0xC7, "ا"},
      {1257, 0xC0, "Ą"}, {1258, 0xD2, "\xCC\x89"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    const std::uint16_t* high = SingleByteCodePage(c.codePage);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(SingleByteToUtf8(std::string("a") + static_cast<char>(c.byte) + "z", high), std::string("a") + c.text + "z");
  }
  // 0xAA has no character in Windows-1253.
  EXPECT_EQ(SingleByteToUtf8("\xAA", SingleByteCodePage(1253)), "\xEF\xBF\xBD");
  for (int codePage : {0, 1200, 1249, 1259, 936, 65001, 10000}) EXPECT_EQ(SingleByteCodePage(codePage), nullptr) << codePage;
}

}  // namespace
}  // namespace util
