// The file parser's hand-written patterns against the cases their regular
// expressions decide.
#include "paglex/core/parser_patterns.h"

#include <gtest/gtest.h>

namespace paglex::core::patterns {
namespace {

// Each row is searched on its own. `start` is the byte offset of the object number's first digit,
// so two blanks and a line feed before "7 3 obj" give 3.
TEST(ParserPatterns, ObjectHeaderIsTheFirstMatch) {
  struct Case {
    std::string_view text;
    bool found;
    std::size_t start;
    // Both are 32-bit, so the eleven-digit number in the last row is expected to clamp to
    // 2147483647 rather than wrap.
    std::int32_t number, generation;
  } cases[] = {
      {"12 0 obj\n<<", true, 0, 12, 0},
      {"  \n7 3 obj", true, 3, 7, 3},
      {"5 12 0 obj", true, 2, 12, 0},      // "5 12" is no header: the match starts at 12
      {"endobj12 0 obj", true, 6, 12, 0},  // digits right behind a letter
      {"1 0obj", false, 0, 0, 0},          // no space before "obj"
      {"1\x00" "0 obj", false, 0, 0, 0},   // NUL is not pattern space
      {"99999999999 0 obj", true, 0, 2147483647, 0},
  };
  for (const Case& c : cases) {
    auto h = FindObjectHeader(c.text);
    ASSERT_EQ(h.has_value(), c.found) << c.text;
    // Rows without a match hold filler zeros, and `h` is empty there, so it must not be
    // dereferenced.
    if (!c.found) continue;
    EXPECT_EQ(h->start, c.start) << c.text;
    EXPECT_EQ(h->number, c.number) << c.text;
    EXPECT_EQ(h->generation, c.generation) << c.text;
  }
}

TEST(ParserPatterns, TableLines) {
  EXPECT_EQ(MatchSubsectionHeader("0 6"), (std::pair<std::int64_t, std::int64_t>{0, 6}));
  EXPECT_EQ(MatchSubsectionHeader("0\n6\n"), (std::pair<std::int64_t, std::int64_t>{0, 6}));
  EXPECT_EQ(MatchSubsectionHeader("junk 12 3  "), (std::pair<std::int64_t, std::int64_t>{12, 3}));
  // A table entry also begins with two numbers; the "n" behind them is what keeps it from passing
  // as a subsection header.
  EXPECT_FALSE(MatchSubsectionHeader("0000000015 00000 n"));
  EXPECT_FALSE(MatchSubsectionHeader("6"));

  auto e = MatchTableEntry("0000000017 00002 n \r");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->offset, 17);
  EXPECT_EQ(e->generation, 2);
  EXPECT_EQ(e->kind, 'n');
  EXPECT_EQ(MatchTableEntry("0000000000 65535 f")->kind, 'f');
  EXPECT_FALSE(MatchTableEntry("0000000000 65535"));
  EXPECT_FALSE(MatchTableEntry("0000000000 65535 x"));
  // Digit counts are not fixed at ten and five, and an offset too large for 64 bits clamps to the
  // maximum.
  EXPECT_EQ(MatchTableEntry("99999999999999999999999 0 n")->offset, INT64_MAX);
}

TEST(ParserPatterns, FileMarkers) {
  EXPECT_EQ(FindVersion("junk%PDF-1.7\n"), (std::pair<int, int>{1, 7}));
  EXPECT_FALSE(FindVersion("%PDF-1,7"));
  EXPECT_EQ(FindStartxref("endobj\nstartxref\r\n1234\n%%EOF"), 1234);
  EXPECT_EQ(FindStartxref("startref 99"), 99);  // the keyword without its x
  EXPECT_FALSE(FindStartxref("startxref\n%%EOF"));

  // The result is the offset of the line end before the keyword, not of the keyword: the "\r" is
  // at 12, "xref" at 16.
  EXPECT_EQ(FindLastXrefLine("a\nxref\n0 1\nb\r\n  xref  \r\n"), 12u);
  EXPECT_FALSE(FindLastXrefLine("startxref\n12\n"));
  EXPECT_FALSE(FindLastXrefLine("\nxref 0 1"));  // no line end behind the keyword
  // Here too the match starts at the white space, the "\r" at 9, but nothing needs to follow the
  // keyword.
  EXPECT_EQ(FindLastSpacedXref("\nxref\n...\rxref"), 9u);
  EXPECT_FALSE(FindLastSpacedXref("startxref\n"));
}

}  // namespace
}  // namespace paglex::core::patterns
