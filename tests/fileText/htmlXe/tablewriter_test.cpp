// The text table writer: its grid with the default settings (no text is
// measured, so one word per line), the footer rules and the settings the
// HTML converter never uses.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace tw = fileText::htmlXe::tablewriter;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string render(const std::vector<std::string>& header, const Rows& rows,
                   const std::vector<std::string>& footer = {}) {
  std::string out;
  tw::Table t = tw::NewWriter(out);
  t.SetHeader(header);
  t.SetFooter(footer);
  t.AppendBulk(rows);
  t.Render();
  return out;
}

TEST(TableWriter, GridWithDefaults) {
  EXPECT_EQ(render({"Name", "City"}, {{"Bob", "New York"}}),
            "+--+--+\n"
            "| NAME | CITY |\n"
            "+--+--+\n"
            "| Bob | New |\n"
            "|    | York |\n"
            "+--+--+\n");
  // No header: no header lines; a row without cells prints nothing; two
  // spaces in a row make an empty word, an empty cell one empty line.
  EXPECT_EQ(render({}, {{"a  b"}, {}, {""}}), "+--+\n| a |\n|  |\n| b |\n|  |\n+--+\n");
  EXPECT_EQ(render({}, {}), "+\n+\n");
  // A row shorter than the others prints only its own cells.
  EXPECT_EQ(render({}, {{"x", "y"}, {"z"}}), "+--+--+\n| x | y |\n| z |\n+--+--+\n");
}

TEST(TableWriter, Footer) {
  EXPECT_EQ(render({"h"}, {{"b"}}, {"total_sum"}),
            "+--+\n| H |\n+--+\n| b |\n+--+\n| TOTAL SUM |\n+--+\n");
  // A missing footer cell prints as an empty one: its separator is a space
  // on every footer line, and the closing line is open under it.
  EXPECT_EQ(render({"a", "b"}, {{"1", "2"}}, {"x y"}),
            "+--+--+\n| A | B |\n+--+--+\n| 1 | 2 |\n+--+--+\n| X |   \n| Y |   \n+--+--+\n");
  EXPECT_EQ(render({"a", "b"}, {{"1", "2"}}, {"", "s"}),
            "+--+--+\n| A | B |\n+--+--+\n| 1 | 2 |\n+--+--+\n|    S |\n+--+--+\n");
}

TEST(TableWriter, Title) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"first_name", "FIRST NAME"}, {"a.b", "A B"},     {"1.5", "1.5"}, {".5", ".5"},
      {"  x  ", "X"},               {"___", " "},       {"", ""},       {"ä.b", "Ä B"},
      {"v1.x", "V1 X"},             {"_.5", ".5"},
  };
  for (const auto& c : cases) EXPECT_EQ(tw::Title(c.in), c.want) << c.in;
}

TEST(TableWriter, PaddingAndWrapping) {
  // With every text 0 wide, padding adds the whole width.
  EXPECT_EQ(tw::Pad("ab", "*", 5), "**ab***");
  EXPECT_EQ(tw::PadLeft("ab", "*", 3), "***ab");
  EXPECT_EQ(tw::PadRight("ab", "*", 2), "ab**");
  EXPECT_EQ(tw::Pad("ab", "*", 0), "ab");
  auto wrapped = tw::WrapString("one two\nthree  four", 10);
  EXPECT_EQ(wrapped.limit, 10);
  EXPECT_EQ(wrapped.lines, (std::vector<std::string>{"one two three  four"}));
  wrapped = tw::WrapString(" a", 0);
  EXPECT_EQ(wrapped.lines, (std::vector<std::string>{"", "a"}));
  // A cell text of many thousand words: linear, one word per line.
  std::vector<std::string> words(100000, "w");
  auto lines = tw::WrapWords(words, 1, 0, 100000);
  ASSERT_EQ(lines.size(), words.size());
  EXPECT_EQ(lines.back(), std::vector<std::string>{"w"});
  // With a positive limit only the spaces count: the last line fits whole,
  // the first takes the break of least raggedness.
  lines = tw::WrapWords({"a", "b", "c", "d", "e"}, 1, 3, 100000);
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"a", "b", "c", "d"}, {"e"}}));
  lines = tw::WrapWords({"a", "b", "c", "d", "e", "f", "g"}, 2, 3, 100000);
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g"}}));
}

// The breaker as first written: every pair of words, no early stop.
std::vector<std::size_t> referenceBreaks(std::size_t n, long spc, long lim, long pen) {
  auto length = [&](std::size_t i, std::size_t j) { return spc * static_cast<long>(j - i); };  // words are 0 wide
  std::vector<long> cost(n, std::numeric_limits<long>::max());
  std::vector<std::size_t> brk(n, n);
  for (std::size_t i = n; i-- > 0;) {
    if (length(i, n - 1) <= lim) {
      cost[i] = 0;
      continue;
    }
    for (std::size_t j = i + 1; j < n; ++j) {
      long d = lim - length(i, j - 1);
      long c = d * d + cost[j] + (length(i, j - 1) > lim ? pen : 0);
      if (c < cost[i]) cost[i] = c, brk[i] = j;
    }
  }
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < n; i = brk[i]) sizes.push_back(brk[i] - i);
  return sizes;
}

TEST(TableWriter, WrapWordsMatchesThePlainBreaker) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::size_t n = 1 + rng() % 40;
    int spc = static_cast<int>(rng() % 4);
    int lim = static_cast<int>(rng() % 12);
    int pen = round % 2 == 0 ? 100000 : static_cast<int>(rng() % 20);
    std::vector<std::string> words(n, "w");
    std::vector<std::size_t> sizes;
    for (const auto& line : tw::WrapWords(words, spc, lim, pen)) sizes.push_back(line.size());
    ASSERT_EQ(sizes, referenceBreaks(n, spc, lim, pen)) << n << " " << spc << " " << lim << " " << pen;
  }
}

TEST(TableWriter, SettingsTheConverterLeavesAlone) {
  std::string out;
  tw::Table t(out);
  t.SetBorders({false, false, false, false});
  t.SetHeaderLine(false);
  t.SetAutoFormatHeaders(false);
  t.SetColumnSeparator("!");
  t.SetHeader({"k", "v"});
  t.Append({"a b", "c"});
  t.Render();
  EXPECT_EQ(out, "  k ! v  \n  a ! c  \n  b !     \n");

  // Merged cells: a repeated, non-empty cell is blank and the row line
  // above it stays open.
  out.clear();
  tw::Table m(out);
  m.SetAutoMergeCells(true);
  m.SetRowLine(true);
  m.AppendBulk({{"x", "1"}, {"x", "2"}});
  m.Render();
  EXPECT_EQ(out, "+--+--+\n| x | 1 |\n+  +--+\n|  | 2 |\n+--+--+\n");

  // Colours, caption, alignment codes and the reflow switch.
  out.clear();
  tw::Table c(out);
  c.SetHeaderColor({{1, 31}});
  c.SetColumnColor({{}, {32}});
  c.SetCaption(true, "the caption");
  c.SetReflowDuringAutoWrap(false);
  c.SetColumnAlignment({7, 2});
  c.SetHeader({"h"});
  c.Append({"p\nq", "r"});
  c.Render();
  EXPECT_EQ(out,
            "+--+--+\n| \x1b[1;31mH\x1b[0m |  |\n+--+--+\n"
            "| p | \x1b[32mr\x1b[0m |\n|   | \x1b[32m  \x1b[0m |\n| q | \x1b[32m  \x1b[0m |\n+--+--+\n"
            "the caption\n");
}

}  // namespace
