// Words of HTML tables stay whole: a column holding a table keeps room for
// that table's widest word, tables whose words do not fit the page side by
// side let the grid run past it, and columns of short words narrow before
// a long word is broken. Only a word no column of the page holds is broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fileText/htmlXe/html_xe.h"
#include "support/html_pages.h"
#include "support/test_files.h"

namespace {

using fileText::htmlXe::HtmlReader;

std::string convert(const std::string& html) {
  auto text = HtmlReader().ByteToText(html, fileText::htmlXe::kCharsetUtf8);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : "<error>";
}

std::string fixture(const char* name) { return std::string(VOSTREL_FIXTURES) + "/htmlXe/" + name; }

// The words of `want` missing from `text`: each must stand whole on a line
// as often as `want` has it.
std::vector<std::string> missing(const std::string& text, const std::vector<std::string>& want) {
  const std::multiset<std::string> got = WordsOnLines(text);
  std::multiset<std::string> wanted(want.begin(), want.end());
  std::vector<std::string> lost;
  for (auto it = wanted.begin(); it != wanted.end(); it = wanted.upper_bound(*it)) {
    if (got.count(*it) < wanted.count(*it)) lost.push_back(*it);
  }
  return lost;
}

// A table of one row of `cells` cells, each holding what `inside` gives
// for its number.
template <typename Inside>
std::string rowOf(int cells, const Inside& inside) {
  std::string html = "<table><tr>";
  for (int i = 0; i < cells; ++i) html += "<td>" + inside(i) + "</td>";
  return html + "</tr></table>";
}

// A one-cell table of the words `name` and "words", which go to `words`.
std::string wordsTable(const std::string& name, std::vector<std::string>& words) {
  words.push_back(name);
  words.push_back("words");
  return "<table><tr><td>" + name + " words</td></tr></table>";
}

std::size_t widest(const std::string& text) {
  std::size_t w = 0;
  for (const auto& line : LinesOf(text)) w = std::max(w, line.size());
  return w;
}

TEST(HtmlTableWords, TablesInsideColumnsKeepTheirWords) {
  // row_of_tables.html (made by make_fixtures.py): fourteen cells of one row,
  // each holding a one-cell table "innerN words". Side by side their words
  // need more than 80 columns; each fits alone, so the grid runs past the
  // page and every word stands whole, each inner table drawn whole.
  auto text = HtmlReader().ToText(fixture("row_of_tables.html"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  std::vector<std::string> words;
  for (int i = 0; i < 14; ++i) wordsTable("inner" + std::to_string(i), words);
  EXPECT_EQ(missing(*text, words), std::vector<std::string>{}) << *text;
  EXPECT_GT(widest(*text), 80u);
  // The top border, the inner tables' lines (three border lines, one of
  // words), the bottom border: no inner line is broken.
  EXPECT_EQ(LinesOf(*text).size(), 6u) << *text;

  struct Case {
    const char* name;
    int cells;
    int levels;
  } cases[] = {{"fifty cells one level down", 50, 2}, {"twelve cells, three levels", 12, 3}};
  for (const auto& c : cases) {
    std::vector<std::string> placed;
    // The innermost tables' words name their path: "t3_7_11".
    std::function<std::string(int, const std::string&)> level = [&](int depth, const std::string& path) {
      if (depth == c.levels) return wordsTable("t" + path, placed);
      return rowOf(c.cells, [&](int i) { return level(depth + 1, path + (path.empty() ? "" : "_") + std::to_string(i)); });
    };
    const std::string html = level(1, "");
    const std::string out = convert(html);
    ASSERT_TRUE(HasGrid(out)) << c.name;
    EXPECT_EQ(missing(out, placed), std::vector<std::string>{}) << c.name;
    EXPECT_LE(out.size(), 16 * 1024 + 8 * html.size()) << c.name;
  }
}

TEST(HtmlTableWords, ShortWordColumnsNarrowBeforeALongWordBreaks) {
  // frames.html (made by make_fixtures.py): identifiers of 31 to 44 columns
  // in a listing three frame tables deep, beside a column of short-word
  // links that would wrap at 30. With the links narrowed to their widest
  // word, the identifiers fit the page whole, as in w3m.
  auto text = HtmlReader().ToText(fixture("frames.html"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  const std::vector<std::string> identifiers = {
      "XML_SCHEMAP_UNKNOWN_COMPLEXCONTENT_CHILD", "XML_SCHEMAP_UNKNOWN_ATTR_CHILD",
      "XML_SCHEMAP_SRC_ATTRIBUTE_GROUP_3", "XML_SCHEMAP_COS_CT_EXTENDS_1_3_SECOND_CLAUSE"};
  EXPECT_EQ(missing(*text, identifiers), std::vector<std::string>{}) << *text;
  for (const char* word : {"Related", "links", "Mailing", "archives", "tracker"}) {
    EXPECT_TRUE(WholeOnALine(*text, word)) << word << "\n" << *text;
  }
  EXPECT_EQ(widest(*text), 80u) << *text;

  // A word wider than any column of the page is still broken, to the room
  // the other columns leave it.
  const std::string token(120, 'q');
  const std::string cut = convert("<table><tr><td>short words here<td>" + token + "</table>");
  EXPECT_EQ(std::count(cut.begin(), cut.end(), 'q'), 120) << cut;
  EXPECT_EQ(widest(cut), 80u) << cut;
}

TEST(HtmlTableWords, HostileNestingKeepsWordsWithinBoundedOutput) {
  // Tables nested as deep as the page allows, each level a wide row whose
  // every cell holds the next, and far deeper chains (flattened past the
  // nesting limit) beside them: every word is whole, a token no page holds
  // is there letter for letter, and the text stays within the document's
  // grid budget (16 KiB and 8 bytes per byte of the page) plus the cells
  // written out.
  struct Case {
    const char* name;
    int cells;
    int levels;
  } cases[] = {{"wide", 200, 2}, {"wide and deep", 16, 3}, {"deeper than the nesting limit", 2, 12}};
  const std::string token(300, 'q');
  for (const auto& c : cases) {
    std::vector<std::string> placed;
    std::function<std::string(int, const std::string&)> level = [&](int depth, const std::string& path) {
      if (depth == c.levels) return wordsTable("t" + path, placed);
      return rowOf(c.cells, [&](int i) {
        std::string inside = level(depth + 1, path + (path.empty() ? "" : "_") + std::to_string(i));
        return i == 0 && depth == 1 ? inside + token : inside;
      });
    };
    const std::string html = level(1, "");
    const std::string out = convert(html);
    EXPECT_EQ(missing(out, placed), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(std::count(out.begin(), out.end(), 'q'), 300) << c.name;
    EXPECT_LE(out.size(), 16 * 1024 + 10 * html.size()) << c.name;
  }
}

}  // namespace
