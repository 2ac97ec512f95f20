// Go-style quoting of texts for error messages.
#include <gtest/gtest.h>

#include "common/quote.h"

namespace common {
namespace {

TEST(Quote, EscapesLikeGo) {
  struct quoteCase {
    std::string_view in;
    const char* out;
  };
  const quoteCase cases[] = {
      {"Foo", "\"Foo\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\t\r\a\b\f\v", "\"\\n\\t\\r\\a\\b\\f\\v\""},
      {std::string_view("\x00\x01\x1f\x7f", 4), "\"\\x00\\x01\\x1f\\x7f\""},
      {"\xff" "A\xc3", "\"\\xffA\\xc3\""},
      {"\xc2\x85", "\"\\u0085\""},
      {"\xe2\x82\xac \xef\xbf\xbd", "\"\xe2\x82\xac \xef\xbf\xbd\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Quote(c.in), c.out);
}

}  // namespace
}  // namespace common
