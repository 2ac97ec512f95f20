// Quoting of texts for error messages: double quotes with escapes, back quotes when nothing needs one.
#include <gtest/gtest.h>

#include "common/quote.h"

namespace common {
namespace {

TEST(Quote, EscapesQuotesBackslashesControlsAndBadBytes) {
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

TEST(BackQuote, BackQuotesOnlyWhatNeedsNoEscape) {
  struct quoteCase {
    std::string_view in;
    const char* out;
  };
  const quoteCase cases[] = {
      {"Helvetica", "`Helvetica`"},
      {"", "``"},
      {"a\tb \"c\"", "`a\tb \"c\"`"},
      {"\xe2\x82\xac", "`\xe2\x82\xac`"},
      {"a`b", "\"a`b\""},
      {"a\nb", "\"a\\nb\""},
      {"a\x7f", "\"a\\x7f\""},
      {"\xef\xbb\xbfX", "\"\xef\xbb\xbfX\""},
      {"\xff", "\"\\xff\""},
  };
  for (const auto& c : cases) EXPECT_EQ(BackQuote(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace common
