// The text table writer: its grid with the default settings (text measured
// as a terminal shows it, cells wrapped beyond 30 columns), the footer rules
// and the settings the HTML converter never uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fileText/htmlXe/tablewriter/line_breaks.h"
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
  // Each cell's text stays on its line; headers are centred, numbers
  // right-aligned, other text left-aligned.
  EXPECT_EQ(render({"Name", "City", "Rank"}, {{"Bob", "New York", "12"}, {"Alexandra", "Oslo", "3"}}),
            "+-----------+----------+------+\n"
            "|   NAME    |   CITY   | RANK |\n"
            "+-----------+----------+------+\n"
            "| Bob       | New York |   12 |\n"
            "| Alexandra | Oslo     |    3 |\n"
            "+-----------+----------+------+\n");
  // No header: no header lines; a row without cells prints nothing; two
  // spaces in a row make an empty word, an empty cell one empty line.
  EXPECT_EQ(render({}, {{"a  b"}, {}, {""}}), "+------+\n| a  b |\n|      |\n+------+\n");
  EXPECT_EQ(render({}, {}), "+\n+\n");
  // A row shorter than the others prints only its own cells.
  EXPECT_EQ(render({}, {{"x", "y"}, {"z"}}), "+---+---+\n| x | y |\n| z |\n+---+---+\n");
  // Wide characters take two columns, a combining mark none.
  EXPECT_EQ(render({}, {{"\xE4\xB8\xAD\xE6\x96\x87", "e\xCC\x81"}, {"abcde", "xy"}}),
            "+-------+----+\n"
            "| \xE4\xB8\xAD\xE6\x96\x87  | e\xCC\x81  |\n"
            "| abcde | xy |\n"
            "+-------+----+\n");
  // Only text beyond 30 columns wraps, with the least raggedness (the last
  // line is free); the column is then 30 wide.
  EXPECT_EQ(render({}, {{"a quick brown fox jumps over the lazy dog and on", "yes"}}),
            "+--------------------------------+-----+\n"
            "| a quick brown fox jumps over   | yes |\n"
            "| the lazy dog and on            |     |\n"
            "+--------------------------------+-----+\n");
}

TEST(TableWriter, Footer) {
  EXPECT_EQ(render({"h"}, {{"b"}}, {"total_sum"}),
            "+-----------+\n|     H     |\n+-----------+\n| b         |\n+-----------+\n| TOTAL SUM |\n+-----------+\n");
  // A missing footer cell prints as an empty one: its separator is a space
  // on every footer line.
  EXPECT_EQ(render({"a", "b"}, {{"1", "2"}}, {"x y"}),
            "+-----+---+\n|  A  | B |\n+-----+---+\n|   1 | 2 |\n+-----+---+\n| X Y |    \n+-----+---+\n");
  EXPECT_EQ(render({"a", "b"}, {{"1", "2"}}, {"", "s"}),
            "+---+---+\n| A | B |\n+---+---+\n| 1 | 2 |\n+---+---+\n|     S |\n+---+---+\n");
}

TEST(TableWriter, DisplayWidth) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xE4\xB8\xAD\xE6\x96\x87", 4},     // CJK ideographs: wide
      {"\xEF\xBC\xA1", 2},                 // fullwidth A
      {"\xEF\xBD\xB1", 1},                 // halfwidth katakana
      {"e\xCC\x81", 1},                     // e and a combining acute accent
      {"a\xE2\x80\x8B" "b", 2},              // a zero-width space between
      {"\xC3\xA9\xE2\x80\x94", 2},          // precomposed e acute, em dash (ambiguous: 1)
      {"\xF0\x9F\x98\x80", 2},              // emoji: wide
      {"\xFF\xFE", 2},                       // bytes outside UTF-8: one replacement character each
      {"\xED\x95\x9C\xE1\x84\x80", 4},      // a Hangul syllable, a leading jamo: wide
  };
  for (const auto& c : cases) EXPECT_EQ(tw::DisplayWidth(c.text), c.width) << c.text;
}

TEST(TableWriter, Title) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"first_name", "FIRST NAME"}, {"a.b", "A B"},     {"1.5", "1.5"}, {".5", ".5"},
      {"  x  ", "X"},               {"___", " "},       {"", ""},       {"ä.b", "Ä B"},
      {"v1.x", "V1 X"},             {"_.5", ".5"},
      // A point that starts a word is part of it.
      {".NET", ".NET"},             {"the .NET way", "THE .NET WAY"}, {"x.NET", "X NET"}, {"_.NET", ".NET"},
      // Points in a row are an ellipsis.
      {"Name...", "NAME..."},       {"a..b", "A..B"},   {"1...3", "1...3"},
  };
  for (const auto& c : cases) EXPECT_EQ(tw::Title(c.in), c.want) << c.in;
}

TEST(TableWriter, PaddingAndWrapping) {
  // Padding fills the columns the text does not take.
  EXPECT_EQ(tw::Pad("ab", "*", 5), "*ab**");
  EXPECT_EQ(tw::PadLeft("ab", "*", 3), "*ab");
  EXPECT_EQ(tw::PadRight("ab", "*", 2), "ab");
  EXPECT_EQ(tw::Pad("ab", "*", 0), "ab");
  EXPECT_EQ(tw::Pad("\xE4\xB8\xAD", "*", 4), "*\xE4\xB8\xAD*");
  EXPECT_EQ(tw::PadRight("e\xCC\x81", "*", 2), "e\xCC\x81*");
  // The limit is raised to the widest word; an empty word (two spaces)
  // stays a word.
  auto wrapped = tw::WrapString("one two\nthree  four", 10);
  EXPECT_EQ(wrapped.limit, 10);
  EXPECT_EQ(wrapped.lines, (std::vector<std::string>{"one two", "three ", "four"}));
  wrapped = tw::WrapString(" a", 0);
  EXPECT_EQ(wrapped.limit, 1);
  EXPECT_EQ(wrapped.lines, (std::vector<std::string>{"", "a"}));
  // The last line fits whole, the others take the breaks of least
  // raggedness.
  auto lines = tw::WrapWords({"a", "b", "c", "d", "e"}, 1, 3, 100000);
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}, {"e"}}));
  lines = tw::WrapWords({"aaaa", "b", "c", "d"}, 1, 3, 100000);
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"aaaa"}, {"b", "c"}, {"d"}}));
  // Many narrow words under a wide limit (a cell of a long word and
  // thousands of short ones) would be quadratic to weigh: they are laid out
  // first-fit, each line as full as it goes.
  std::vector<std::string> words(100000, "w");
  lines = tw::WrapWords(words, 1, 0, 100000);
  ASSERT_EQ(lines.size(), words.size());
  EXPECT_EQ(lines.back(), std::vector<std::string>{"w"});
  // A long word is broken into lines of the limit; the empty words of a
  // long run of spaces fill lines of their own.
  wrapped = tw::WrapString(std::string(20000, 'x') + std::string(200000, ' ') + "end", 30);
  EXPECT_EQ(wrapped.limit, 30);
  ASSERT_GT(wrapped.lines.size(), 666u);
  for (std::size_t i = 0; i < 666; ++i) ASSERT_EQ(wrapped.lines[i], std::string(30, 'x')) << i;
  EXPECT_TRUE(wrapped.lines[666].starts_with(std::string(20, 'x') + " ")) << wrapped.lines[666];
  EXPECT_TRUE(wrapped.lines.back().ends_with("end"));
  for (const auto& line : wrapped.lines) ASSERT_LE(tw::DisplayWidth(line), 30);
}

TEST(TableWriter, WordsWiderThanTheLimitBreak) {
  // Broken by display columns: a wide character is not split from its
  // pair of columns, a combining mark stays with its letter, and a
  // character wider than the limit stands alone and widens it. Without a
  // limit the widest word sets it.
  struct Case {
    const char* text;
    int limit;
    std::vector<std::string> lines;
    int limitUsed;
  } cases[] = {
      {"abcdefgh", 3, {"abc", "def", "gh"}, 3},
      {"ab abcdefg c", 3, {"ab", "abc", "def", "g c"}, 3},
      {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 3, {"\xE4\xB8\xAD", "\xE6\x96\x87", "\xE5\xAD\x97"}, 3},
      {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 2, {"e\xCC\x81" "e\xCC\x81", "e\xCC\x81"}, 2},
      {"\xE4\xB8\xAD", 1, {"\xE4\xB8\xAD"}, 2},
      {"abc d", 0, {"abc", "d"}, 3},
  };
  for (const auto& c : cases) {
    auto wrapped = tw::WrapString(c.text, c.limit);
    EXPECT_EQ(wrapped.lines, c.lines) << c.text;
    EXPECT_EQ(wrapped.limit, c.limitUsed) << c.text;
  }
}

TEST(TableWriter, WordsBreakBesideWideCharactersWhereUnicodeAllows) {
  // Text written without spaces may break beside its wide characters, not
  // before a closing mark nor after an opening one; words of narrow
  // characters, and Korean words, part at spaces only, hyphens and slashes
  // included.
  struct Case {
    const char* text;
    std::vector<std::size_t> breaks;
  } cases[] = {
      {"", {}},
      {"well-known a/b https://example.org/path", {}},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {3, 6}},                  // three ideographs
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x80\x82", {3, 6}},      // and a full stop
      {"ABC\xE6\x97\xA5\xE6\x9C\xAC", {3, 6}},                           // Latin letters before
      {"\xE6\x97\xA5\xE6\x9C\xAC \xE8\xAA\x9E", {3}},                    // a space parts the words
      {"(\xE6\x97\xA5\xE6\x9C\xAC)", {4}},                               // brackets stay with them
      {"\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3", {}},                      // halfwidth katakana: narrow
      {"\x80\xE6\x97\xA5\xE6\x9C\xAC", {1, 4}},                              // a stray byte before
      {"\xE6\x97\xA5\xE6\x97\xE6\x9C\xAC", {3, 5}},                          // a cut character between
      // Korean parts its words at spaces: Hangul keeps to its word, beside
      // ideographs, kana or brackets too.
      {"\xEC\x84\x9C\xEC\x9A\xB8\xED\x8A\xB9\xEB\xB3\x84\xEC\x8B\x9C\xEC\x9D\xB4\xEB\xA9\xB0", {}},  // one word
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA8\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", {3, 6, 9}},  // kana, then Hangul
      {"\xEC\x84\x9C\xEC\x9A\xB8\xE7\x89\xB9\xE5\x88\xA5\xE5\xB8\x82", {9, 12}},                   // Hangul, then ideographs
      {"\xE3\x80\x8C\xEC\x84\x9C\xEC\x9A\xB8\xE3\x80\x8D\xEC\x9D\xB4\xEB\x9D\xBC\xEB\x8A\x94", {}},  // a quoted word and its ending
  };
  for (const auto& c : cases) EXPECT_EQ(tw::WideBreaks(c.text), c.breaks) << c.text;

  // Wrapped, a sentence keeps every byte in order, each line within the
  // limit, no line starting with its full stop; a URL after it stays whole.
  const std::string sentence =
      "\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF\xE3\x81\xBE\xE3\x81\xA0\xE7\x84\xA1\xE3\x81\x84\xE3\x80\x82";  // 16 columns
  for (int limit : {4, 5, 8, 11}) {
    auto wrapped = tw::WrapString(sentence, limit);
    std::string joined;
    for (const auto& line : wrapped.lines) {
      EXPECT_FALSE(line.starts_with("\xE3\x80\x82")) << limit;
      EXPECT_LE(tw::DisplayWidth(line), limit) << limit << " " << line;
      joined += line;
    }
    EXPECT_GT(wrapped.lines.size(), 1u) << limit;
    EXPECT_EQ(joined, sentence) << limit;
  }
  EXPECT_EQ(tw::WrapString(sentence + " https://example.org/a/b", 30).lines,
            (std::vector<std::string>{sentence, "https://example.org/a/b"}));
}

std::string laidOut(const std::string& line) { return tw::kLaidOutLine + line; }
std::string noWrap(const std::string& line) { return tw::kNoWrapLine + line; }

TEST(TableWriter, ColumnsWidenWhileTheTableFitsThePage) {
  const std::string url = "https://www.example.org/documents/annual-report-2024.pdf";
  const std::string nested = "+--------------------------------+";  // 34 columns
  const std::string ident = "XML_SCHEMAP_UNKNOWN_COMPLEXCONTENT_CHILD";  // 40 columns
  const std::string shortWords = "aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt";
  struct Case {
    const char* name;
    std::vector<std::string> header;
    Rows rows;
    std::string want;
    int page = tw::kPageWidth;
  } cases[] = {
      {"a word wider than 30 columns stays whole",
       {},
       {{"Annual report", url}},
       "+---------------+" + std::string(58, '-') + "+\n"
       "| Annual report | " + url + " |\n"
       "+---------------+" + std::string(58, '-') + "+\n"},
      {"text beside it in its column wraps at the column's width",
       {},
       {{url}, {"the report of the year with all its figures and notes on each page"}},
       "+" + std::string(58, '-') + "+\n| " + url + " |\n"
       "| the report of the year with all its figures and notes on |\n"
       "| each page" + std::string(47, ' ') + " |\n+" + std::string(58, '-') + "+\n"},
      {"a line that must not wrap stays whole",
       {noWrap("Framework Administrator Overview"), "v"},
       {{"a", "4.8"}},
       "+----------------------------------+-----+\n"
       "| FRAMEWORK ADMINISTRATOR OVERVIEW |  V  |\n"
       "+----------------------------------+-----+\n"
       "| a                                | 4.8 |\n"
       "+----------------------------------+-----+\n"},
      {"the lines of a table inside are kept as they are, not joined and wrapped",
       {},
       {{"Figures for the first quarter, by region:\n" + laidOut(nested) + "\n" + laidOut("| a |"), "ok"}},
       "+------------------------------------+----+\n"
       "| Figures for the first quarter, by  | ok |\n"
       "| region:                            |    |\n"
       "| " + nested + " |    |\n"
       "| | a |                              |    |\n"
       "+------------------------------------+----+\n"},
      {"beyond the page a word is broken to the room its column gets",
       {},
       {{std::string(100, 'x'), "y"}},
       "+" + std::string(74, '-') + "+---+\n| " + std::string(72, 'x') + " | y |\n| " + std::string(28, 'x') +
           std::string(44, ' ') + " |    |\n+" + std::string(74, '-') + "+---+\n"},
      {"words of 40 columns beside others keep their width past the page",
       {},
       {{std::string(12, 'a'), std::string(40, 'b'), std::string(40, 'c')}},
       "+--------------+" + std::string(42, '-') + "+" + std::string(42, '-') + "+\n"
       "| " + std::string(12, 'a') + " | " + std::string(40, 'b') + " | " + std::string(40, 'c') + " |\n"
       "+--------------+" + std::string(42, '-') + "+" + std::string(42, '-') + "+\n",
       90},
      {"words of 32 and 40 columns beside others keep their width past the page",
       {},
       {{std::string(12, 'a'), std::string(32, 'b'), std::string(40, 'c')}},
       "+--------------+" + std::string(34, '-') + "+" + std::string(42, '-') + "+\n"
       "| " + std::string(12, 'a') + " | " + std::string(32, 'b') + " | " + std::string(40, 'c') + " |\n"
       "+--------------+" + std::string(34, '-') + "+" + std::string(42, '-') + "+\n",
       90},
      {"columns of short words narrow to their widest word before a long word is broken",
       {},
       {{ident, shortWords, shortWords}},
       "+" + std::string(42, '-') + "+" + std::string(17, '-') + "+" + std::string(17, '-') + "+\n"
       "| " + ident + " | aa bb cc dd ee  | aa bb cc dd ee  |\n"
       "| " + std::string(40, ' ') + " | ff gg hh ii jj  | ff gg hh ii jj  |\n"
       "| " + std::string(40, ' ') + " | kk ll mm nn oo  | kk ll mm nn oo  |\n"
       "| " + std::string(40, ' ') + " | pp qq rr ss tt  | pp qq rr ss tt  |\n"
       "+" + std::string(42, '-') + "+" + std::string(17, '-') + "+" + std::string(17, '-') + "+\n"},
      {"words that fit the page alone but not side by side run past it",
       {},
       {{std::string(30, 'a') + " b", std::string(30, 'c'), std::string(30, 'd')}},
       "+" + std::string(32, '-') + "+" + std::string(32, '-') + "+" + std::string(32, '-') + "+\n"
       "| " + std::string(30, 'a') + " | " + std::string(30, 'c') + " | " + std::string(30, 'd') + " |\n"
       "| b" + std::string(29, ' ') + " |" + std::string(32, ' ') + "|" + std::string(32, ' ') + "|\n"
       "+" + std::string(32, '-') + "+" + std::string(32, '-') + "+" + std::string(32, '-') + "+\n"},
      {"a grid past the page keeps a word longer than 30 columns whole",
       {},
       {{ident, std::string(30, 'c'), std::string(30, 'd')}},
       "+" + std::string(42, '-') + "+" + std::string(32, '-') + "+" + std::string(32, '-') + "+\n"
       "| " + ident + " | " + std::string(30, 'c') + " | " + std::string(30, 'd') + " |\n"
       "+" + std::string(42, '-') + "+" + std::string(32, '-') + "+" + std::string(32, '-') + "+\n"},
      {"without room, a line that must not wrap wraps and a laid-out line is cut at 30",
       {},
       {{noWrap("one two three four five six seven eight"), laidOut("+" + std::string(38, '-') + "+")}},
       "+--------------------------------+--------------------------------+\n"
       "| one two three four five six    | +----------------------------- |\n"
       "| seven eight                    | ---------+                     |\n"
       "+--------------------------------+--------------------------------+\n",
       50},
  };
  for (const auto& c : cases) {
    std::string out;
    tw::Table t = tw::NewWriter(out);
    t.SetPageWidth(c.page);
    t.SetHeader(c.header);
    t.AppendBulk(c.rows);
    t.Render();
    EXPECT_EQ(out, c.want) << c.name << "\n" << out;
  }
}

TEST(TableWriter, RenderedBytesAreTheBytesWritten) {
  // Random tables under random settings: the size known before drawing is
  // what Render writes (with merged cells, at least that).
  const std::string pieces[] = {"",      " ",     "  ",       "w",           "word", "\n", "\xE4\xB8\xAD",
                                "e\xCC\x81", "1,204", "x_y.z", "\xC3\x9F", std::string(45, 'l')};
  std::mt19937 rng(11);
  auto text = [&] {
    std::string t;
    if (rng() % 8 == 0) t += rng() % 2 ? tw::kLaidOutLine : tw::kNoWrapLine;
    for (std::size_t k = rng() % 9; k > 0; --k) t += pieces[rng() % std::size(pieces)];
    return t;
  };
  auto cells = [&](std::size_t most) {
    std::vector<std::string> row;
    for (std::size_t k = rng() % (most + 1); k > 0; --k) row.push_back(text());
    return row;
  };
  auto coin = [&] { return rng() % 2 == 0; };
  for (int round = 0; round < 3000; ++round) {
    std::string out;
    tw::Table t = tw::NewWriter(out);
    t.SetBorders({coin(), coin(), coin(), coin()});
    if (rng() % 4 == 0) t.SetNoWhiteSpace(true);
    if (coin()) t.SetTablePadding(coin() ? "\t" : "::");
    t.SetHeaderLine(coin());
    t.SetRowLine(rng() % 4 == 0);
    t.SetAutoFormatHeaders(coin());
    t.SetAutoWrapText(rng() % 5 != 0);
    t.SetReflowDuringAutoWrap(coin());
    t.SetColWidth(static_cast<int>(rng() % 40) - 5);
    t.SetPageWidth(static_cast<int>(rng() % 120));
    t.SetColumnSeparator(coin() ? "|" : "\xE2\x94\x82");
    if (rng() % 4 == 0) t.SetHeaderColor({{1, 31}, {}});
    if (rng() % 4 == 0) t.SetColumnColor({{32}, {}, {4, 33}});
    if (rng() % 4 == 0) t.SetFooterColor({{}, {7}});
    if (rng() % 8 == 0) t.SetCaption(true, "a caption of some words");
    if (rng() % 4 == 0) t.SetColumnAlignment({static_cast<int>(rng() % 4), static_cast<int>(rng() % 4)});
    const bool merged = rng() % 6 == 0;
    t.SetAutoMergeCells(merged);
    if (coin()) t.SetHeader(cells(4));
    if (coin()) t.SetFooter(cells(4));
    for (std::size_t r = rng() % 5; r > 0; --r) t.Append(cells(5));
    std::uint64_t known = t.RenderedBytes();
    t.Render();
    if (merged) {
      ASSERT_GE(known, out.size()) << round << "\n" << out;
    } else {
      ASSERT_EQ(known, out.size()) << round << "\n" << out;
    }
  }
}

// A random table (tables inside its cells too) made the same for the same
// seed, so that one shape can be laid out under different limits.
void buildTable(std::uint32_t seed, tw::Table& t, tw::NestedTables& nested, int depth = 0) {
  const std::string pieces[] = {"", " ", "word", "\n", "\xE4\xB8\xAD", "1,204", std::string(35, 'l'), "a b c d e f g"};
  std::mt19937 rng(seed);
  auto coin = [&] { return rng() % 2 == 0; };
  auto text = [&] {
    std::string s;
    if (rng() % 8 == 0) s += coin() ? tw::kLaidOutLine : tw::kNoWrapLine;
    for (std::size_t k = rng() % 9; k > 0; --k) s += pieces[rng() % std::size(pieces)];
    if (depth < 2 && rng() % 10 == 0) {
      auto inner = std::make_unique<tw::Table>();
      buildTable(static_cast<std::uint32_t>(rng()), *inner, nested, depth + 1);
      s += nested.Keep(std::move(inner));
    }
    return s;
  };
  auto cells = [&](std::size_t most) {
    std::vector<std::string> row;
    for (std::size_t k = rng() % (most + 1); k > 0; --k) row.push_back(text());
    return row;
  };
  t.SetNestedTables(&nested);
  t.SetBorders({coin(), coin(), coin(), coin()});
  if (rng() % 4 == 0) t.SetNoWhiteSpace(true);
  if (coin()) t.SetTablePadding(coin() ? "\t" : "::");
  t.SetRowLine(rng() % 4 == 0);
  t.SetAutoWrapText(rng() % 5 != 0);
  t.SetReflowDuringAutoWrap(coin());
  t.SetColWidth(static_cast<int>(rng() % 40) - 5);
  t.SetPageWidth(static_cast<int>(rng() % 100) + 10);
  t.SetAutoMergeCells(rng() % 6 == 0);
  if (coin()) t.SetHeader(cells(4));
  if (coin()) t.SetFooter(cells(4));
  for (std::size_t r = rng() % 6; r > 0; --r) t.Append(cells(5));
}

TEST(TableWriter, RenderedBytesWithinALimitRefuseOnlyWhatExceedsIt) {
  // Layout may stop once a table surely exceeds the limit: the same shape
  // then gives a number above the limit exactly when its full size is above
  // it, and its full size otherwise.
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::uint64_t full = 0;
    {
      tw::NestedTables nested;
      tw::Table t;
      buildTable(seed, t, nested);
      full = t.RenderedBytes();
    }
    const std::uint64_t limits[] = {0, full / 3, full > 0 ? full - 1 : 0, full, full + 1};
    for (std::uint64_t limit : limits) {
      tw::NestedTables nested;
      tw::Table t;
      buildTable(seed, t, nested);
      const std::uint64_t known = t.RenderedBytes(limit);
      if (full > limit) {
        ASSERT_GT(known, limit) << seed;
      } else {
        ASSERT_EQ(known, full) << seed << " " << limit;
      }
    }
  }
}

TEST(TableWriter, ATableRefusedPartWayDrawsNothing) {
  // One line beside 400 empty cells, then a row with a tall cell: the
  // frames of the second row alone pass the limit.
  tw::NestedTables nested;
  tw::Table t;
  t.SetNestedTables(&nested);
  std::vector<std::string> wide(400, "");
  wide[0] = "top";
  t.Append(wide);
  std::vector<std::string> tall(400, "x");
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "line\n";
  auto inner = std::make_unique<tw::Table>();
  inner->SetNestedTables(&nested);
  inner->Append({lines});
  tall[1] = nested.Keep(std::move(inner));
  t.Append(tall);
  // 400 cells frame each line with at least 3 bytes each.
  EXPECT_GT(t.RenderedBytes(100000), 100000u);
  std::string drawn = t.Drawn();
  EXPECT_EQ(drawn, "");
}

// The breaker as first written: every pair of words, no early stop (costs
// saturate: a last word wider than the limit leaves its cost unbounded).
std::vector<std::size_t> referenceBreaks(const std::vector<std::string>& words, long spc, long lim, long pen) {
  const std::size_t n = words.size();
  auto length = [&](std::size_t i, std::size_t j) {
    long sum = spc * static_cast<long>(j - i);
    for (std::size_t k = i; k <= j; ++k) sum += tw::DisplayWidth(words[k]);
    return sum;
  };
  std::vector<long> cost(n, std::numeric_limits<long>::max());
  std::vector<std::size_t> brk(n, n);
  for (std::size_t i = n; i-- > 0;) {
    if (length(i, n - 1) <= lim) {
      cost[i] = 0;
      continue;
    }
    for (std::size_t j = i + 1; j < n; ++j) {
      long d = lim - length(i, j - 1);
      __int128 wide = static_cast<__int128>(d) * d + cost[j] + (length(i, j - 1) > lim ? pen : 0);
      long c = static_cast<long>(std::min<__int128>(wide, std::numeric_limits<long>::max()));
      if (c < cost[i]) cost[i] = c, brk[i] = j;
    }
  }
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < n; i = brk[i]) sizes.push_back(brk[i] - i);
  return sizes;
}

TEST(TableWriter, WrapWordsMatchesThePlainBreaker) {
  const char* pieces[] = {"", "w", "ww", "wide", "\xE4\xB8\xAD", "e\xCC\x81", "longer"};
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::size_t n = 1 + rng() % 40;
    int spc = static_cast<int>(rng() % 4);
    int lim = static_cast<int>(rng() % 12);
    int pen = round % 2 == 0 ? 100000 : static_cast<int>(rng() % 20);
    std::vector<std::string> words;
    for (std::size_t k = 0; k < n; ++k) words.emplace_back(pieces[rng() % std::size(pieces)]);
    std::vector<std::size_t> sizes;
    for (const auto& line : tw::WrapWords(words, spc, lim, pen)) sizes.push_back(line.size());
    ASSERT_EQ(sizes, referenceBreaks(words, spc, lim, pen)) << n << " " << spc << " " << lim << " " << pen;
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
  EXPECT_EQ(out, "   k  ! v  \n  a b ! c  \n");

  // Merged cells: a repeated, non-empty cell is blank and the row line
  // above it stays open.
  out.clear();
  tw::Table m(out);
  m.SetAutoMergeCells(true);
  m.SetRowLine(true);
  m.AppendBulk({{"x", "1"}, {"x", "2"}});
  m.Render();
  EXPECT_EQ(out, "+---+---+\n| x | 1 |\n+   +---+\n|   | 2 |\n+---+---+\n");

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
  // The caption wraps to the table's width (two columns of one: 7).
  EXPECT_EQ(out,
            "+---+---+\n| \x1b[1;31mH\x1b[0m |   |\n+---+---+\n"
            "| p | \x1b[32mr\x1b[0m |\n|   | \x1b[32m  \x1b[0m |\n| q | \x1b[32m  \x1b[0m |\n+---+---+\n"
            "the\ncaption\n");
}

}  // namespace
