// Quoting of texts for error messages: double quotes with escapes, back quotes when nothing needs one.
#include <gtest/gtest.h>

#include "common/quote.h"

namespace common {
namespace {

TEST(Quote, EscapesQuotesBackslashesControlsAndBadBytes) {
  struct quoteCase {
    // A string_view with an explicit length lets a case contain a zero byte.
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

// A back quote, a line feed, a DEL, a byte order mark or a bad byte makes the whole text fall back
// to double quotes. Tabs and double quotes do not, as they can stand between back quotes
// unchanged.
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

// Repeats a unit of several bytes, which the count constructor of std::string cannot do.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The cap of 200 bytes applies to the escaped output. The "[cut: ...]" note comes on top of it and
// gives the size of the input.
TEST(EchoName, EscapesControlsOnlyAndBoundsTheName) {
  const std::string euros = repeat("\xe2\x82\xac", 100);  // 300 bytes
  struct echoCase {
    const char* label;
    std::string in;
    std::string out;
  };
  // In the last two cases, 100 line feeds become 200 bytes, so the 101st is cut; after 199 letters
  // the two-byte escape would reach 201, so it is dropped whole. The euro case keeps 66 characters
  // of 3 bytes, 198 in all, as a 67th would end at 201.
  const echoCase cases[] = {
      {"plain", "word/document.xml", "word/document.xml"},
      {"quotes and backslashes as they are", "a\"b\\c", "a\"b\\c"},
      {"a line feed", "a.xml\nnot find file of b.xml", "a.xml\\nnot find file of b.xml"},
      {"an escape", "\x1b[31mred", "\\x1b[31mred"},
      {"a C1 control and a bad byte", "\xc2\x9b" "a\xff", "\\u009ba\\xff"},
      {"just at the cap", std::string(200, 'a'), std::string(200, 'a')},
      {"one past the cap", std::string(201, 'a'), std::string(200, 'a') + "...[cut: 201 bytes]"},
      {"cut at a character boundary", euros, euros.substr(0, 198) + "...[cut: 300 bytes]"},
      {"escapes count against the cap", std::string(101, '\n'), repeat("\\n", 100) + "...[cut: 101 bytes]"},
      {"an escape not split", std::string(199, 'a') + "\n", std::string(199, 'a') + "...[cut: 200 bytes]"},
  };
  for (const auto& c : cases) EXPECT_EQ(EchoName(c.in), c.out) << c.label;
  // A name of 1 MB gives a line of a few hundred bytes.
  EXPECT_EQ(EchoName(std::string(1 << 20, '\n')), repeat("\\n", 100) + "...[cut: 1048576 bytes]");
}

// The surrounding quotes are not counted in the 200 bytes, and the cut note follows the closing
// quote. 150 double quotes take two bytes each once escaped, so 100 of them fit.
TEST(Quote, LongTextsAreCutLikeNames) {
  const std::string euros = repeat("\xe2\x82\xac", 100);
  EXPECT_EQ(Quote(std::string(300, 'a')), "\"" + std::string(200, 'a') + "\"...[cut: 300 bytes]");
  EXPECT_EQ(Quote(std::string(150, '"')), "\"" + repeat("\\\"", 100) + "\"...[cut: 150 bytes]");
  EXPECT_EQ(BackQuote(std::string(300, 'a')), "`" + std::string(200, 'a') + "`...[cut: 300 bytes]");
  EXPECT_EQ(BackQuote(euros), "`" + euros.substr(0, 198) + "`...[cut: 300 bytes]");
  // The line feeds force the double-quoted form, and the cut then applies to the escaped text.
  EXPECT_EQ(BackQuote(std::string(300, '\n')), "\"" + repeat("\\n", 100) + "\"...[cut: 300 bytes]");
}

}  // namespace
}  // namespace common
