// HTML to text: the element rules, the clean-up, tables as grids and the
// reader on files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fileText/htmlXe/html_xe.h"
#include "support/html_pages.h"
#include "support/test_files.h"

namespace {

using fileText::htmlXe::HtmlReader;

std::string convert(const std::string& html) {
  auto text = HtmlReader().ByteToText(html, fileText::htmlXe::kCharsetUtf8);
  EXPECT_TRUE(text.ok()) << html;
  return text.ok() ? *text : "<error>";
}

TEST(HtmlText, ElementRules) {
  struct Case {
    const char* html;
    const char* want;
  } cases[] = {
      {"<p>one | two</p>", "one  two"},
      {"<p>see <a href='http://x.org/'>the site</a> now</p>", "see the site now"},
      {"<b><a href=' mailto:me@x.org '>mail me</a></b>", "*mail me ( me@x.org )*"},
      {"<b><a href='http://x.org/'>http://x.org/</a></b>", "*http://x.org/*"},
      {"<a href='x'><img alt='logo' src='l.png'></a>", "logo"},
      {"a<b></b>c", "a ** c"},
      {"<h2>Title</h2>", "-----\nTitle\n-----"},
      {"<h1>Big  News</h1>", "********\nBig News\n********"},
      {"<h3>Sub</h3>after", "Sub\n---\nafter"},
      {"<p>a</p><p>b<br>c</p><ul><li>x</li><li>y</li></ul>z", "a\nb\nc\n* x\n* y\nz"},
      {"<div>outer<div>inner</div>after</div>next", "outer\ninner\nafter next"},
      {"<pre>  keep   this\n  too</pre>", "keep   this\n too"},  // "\n " loses one space
      {"<head><title>t</title></head><script>var x;</script><style>p{}</style>text", "text"},
      {"word<span>.</span> <i>end</i>", "word. end"},
      {"<p>\xC3\xA9t\xC3\xA9 \xFF!</p>", "\xC3\xA9t\xC3\xA9 \xEF\xBF\xBD!"},
      {"\xEF\xBB\xBF<p>bom</p>", "bom"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.html), c.want) << c.html;
}

TEST(HtmlText, QuotationsBreakLongLines) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  std::string text = convert("<blockquote>" + words + "<blockquote>inner</blockquote></blockquote>tail");
  EXPECT_EQ(text,
            "> \n"
            "> word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11\n"
            "> word12 word13 word14 word15 word16 word17 word18 word19 word20 word21\n"
            "> word22 word23 word24 word25 word26 word27 word28 word29\n"
            ">> inner\n"
            "> \n"
            "> \n"
            "tail");
  // Without white space before the limit the line breaks at the first after it.
  text = convert("<blockquote>" + std::string(100, 'x') + " y</blockquote>");
  EXPECT_EQ(text, "> \n> " + std::string(100, 'x') + "\n> y");
}

TEST(HtmlText, TablesAsGrids) {
  // Each row reads as one line, its cells side by side.
  EXPECT_EQ(convert("<table><tr><th>Name</th><th>City</th></tr><tr><td>Bob</td><td>New York</td></tr></table>"),
            "+------+----------+\n NAME    CITY   \n+------+----------+\n Bob   New York \n+------+----------+");
  EXPECT_EQ(convert("<table><tr><td>Apple pie</td><td>A sweet dish</td></tr><tr><td>Bread</td><td>Baked</td></tr>"
                    "</table>"),
            "+-----------+--------------+\n Apple pie  A sweet dish \n Bread      Baked        \n"
            "+-----------+--------------+");
  // Caption text comes before the grid (on its line: it is text like any); footer cells form one row; a cell
  // holding a table draws it inside the cell text (its lines joined and wrapped to the cell's width).
  EXPECT_EQ(convert("<table><caption>Cap</caption><tr><td>a</td></tr><tfoot><tr><td>f</td></tr></tfoot></table>"),
            "Cap +---+\n a \n+---+\n F \n+---+");
  EXPECT_EQ(convert("<table><tr><td>x<table><tr><td>in</td></tr></table></td></tr></table>"),
            "+--------+\n x      \n +----+ \n  in  \n +----+ \n+--------+");
}

TEST(HtmlText, TableFaults) {
  // Cells outside any row (here in a template inside the table) get a row
  // of their own; the next row still starts its own line.
  EXPECT_EQ(convert("<table><template><td>stray</td></template><tr><td>row</td></tr></table>"),
            "+-------+\n stray \n row   \n+-------+");
  // A table inside a caption, after the first rows, keeps the outer cells.
  EXPECT_EQ(convert("<table><tr><td>a</td></tr><caption><table><tr><td>c</td></tr></table></caption>"
                    "<tr><td>b</td></tr></table>"),
            "+---+\n c \n+---+\n+---+\n a \n b \n+---+");
}

TEST(HtmlText, CellsWiderThanThirtyColumnsWithinThePage) {
  // widths.html (made by make_fixtures.py): a URL, a header that must not
  // wrap, its words joined by no-break spaces, and a 34-column table inside
  // a cell widen their columns, as the tables still fit 80 columns; a
  // 160-letter token no page holds is broken to the room left its column.
  const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/widths.html";
  auto text = HtmlReader().ToText(page);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_LT(text->size(), 2 * ReadFile(page).size());
  EXPECT_EQ(*text,
            "+---------------+----------------------------------------------------------+\n"
            " Annual report  https://www.example.org/documents/annual-report-2024.pdf \n"
            "+---------------+----------------------------------------------------------+\n"
            "+---------------------------------------+---------+\n"
            " .NET\xC2\xA0" "FRAMEWORK\xC2\xA0" "ADMINISTRATOR\xC2\xA0" "OVERVIEW  VERSION \n"
            "+---------------------------------------+---------+\n"
            " Installing the runtime on a server         4.8 \n"
            " farm                                           \n"
            "+---------------------------------------+---------+\n"
            "+------------------------------------+---------+\n"
            " Figures for the first quarter, by   Checked \n"
            " region:                                     \n"
            " +---------------+-------+--------+          \n"
            "     REGION      UNITS  CHANGE           \n"
            " +---------------+-------+--------+          \n"
            "  North-eastern  1,204  +4.5%            \n"
            " +---------------+-------+--------+          \n"
            "+------------------------------------+---------+\n"
            "+-------+----------------------------------------------------------------------+\n"
            " Token  abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnop \n"
            "        qrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdef \n"
            "        ghijklmnopqrstuvwxyzabcd                                             \n"
            "+-------+----------------------------------------------------------------------+");
}

TEST(HtmlText, TablesInsideCellsLaidOutForTheCell) {
  // A table inside a cell is laid out for the page less the cell's frame:
  // a long token in it is broken so that the outer grid still fits.
  const std::string token(100, 'q');
  std::string text = convert("<table><tr><td><table><tr><td>" + token + "</td></tr></table></td></tr></table>");
  std::size_t widest = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    widest = std::max(widest, end - start);
    start = end + 1;
  }
  EXPECT_EQ(widest, 80u) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), 'q'), 100) << text;
  // The marks the writer reads at the start of cell lines never come from
  // the document, and never reach the text.
  EXPECT_EQ(convert("<table><tr><td>&#x1E;a&#31;</td><td>b</td></tr></table><p>&#x1E;c&#x1f;</p>"),
            "+---+---+\n a  b \n+---+---+\nc");
}

TEST(HtmlText, TableInsideAColumnLaidOutForThatColumn) {
  // nested.html (made by make_fixtures.py): a table inside the middle column
  // of a three-column table, too wide for the page whole. The columns of
  // text narrow down and the inner table is laid out for what its column
  // gets: every word of the page stands whole, the grid fits 80 columns and
  // no line is left blank.
  const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/nested.html";
  auto text = HtmlReader().ToText(page);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  for (const char* word : {"Home", "Tutorial", "API", "Changes", "Module", "documents:", "XSLT_LOAD_DOCUMENT",
                           "struct", "_xsltCompilerNodeInfo", "Index", "of", "the", "reference"}) {
    EXPECT_TRUE(WholeOnALine(*text, word)) << word << "\n" << *text;
  }
  // The inner table's row starts on one line, as its cells are side by side.
  EXPECT_TRUE(WholeOnALine(*text, "XSLT_LOAD_DOCUMENT  struct")) << *text;
  for (const auto& line : LinesOf(*text)) {
    EXPECT_LE(line.size(), 80u) << *text;
    EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "blank line\n" << *text;
  }

  // Inner tables whose words cannot fit the page side by side, two levels
  // deep: the lines are broken at spaces, never inside a word that fits.
  std::string inner = "<table><tr>";
  std::vector<std::string> words;
  for (char c = 'a'; c < 'f'; ++c) {
    words.push_back(std::string(24, c));
    inner += "<td>" + words.back() + " " + std::string(1, c) + "</td>";
  }
  inner += "</tr></table>";
  const std::string html = "<table><tr><td>left side</td><td><table><tr><td>deeper" + inner +
                           "</td><td>right</td></tr></table></td></tr></table>";
  std::string deep = convert(html);
  for (const auto& word : words) EXPECT_TRUE(WholeOnALine(deep, word)) << word << "\n" << deep;
  for (const char* word : {"left", "side", "deeper", "right"}) EXPECT_TRUE(WholeOnALine(deep, word)) << deep;
  for (const auto& line : LinesOf(deep)) {
    EXPECT_LE(line.size(), 80u) << deep;
    EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "blank line\n" << deep;
  }
}

TEST(HtmlText, LongWordOverManyRowsStaysWithinThePage) {
  // A 3,000-letter token in one cell of a table of 2,000 rows: whole, the
  // table would not fit the page, so the token is broken to the room the
  // page leaves its column and no row is padded to its length.
  std::string token(3000, 'x');
  std::string html = "<table><tr><td>" + token + "<td>first";
  for (int i = 0; i < 2000; ++i) html += "<tr><td>row" + std::to_string(i) + "<td>cell";
  html += "</table>";
  std::string text = convert(html);
  ASSERT_TRUE(HasGrid(text));
  EXPECT_LT(text.size(), 4 * html.size());
  EXPECT_EQ(std::count(text.begin(), text.end(), 'x'), 3000);
  std::size_t widest = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    widest = std::max(widest, end - start);
    start = end + 1;
  }
  // The page's 80 columns (the border lines: the reader removes the bars).
  EXPECT_EQ(widest, 80u);
}

TEST(HtmlText, GridsWithinTheDocumentsBudget) {
  // A page whose grid fits the budget of a document of its own; in a
  // document that spent its budget on earlier pieces, the table is written
  // cell by cell, each cell on its line.
  const std::string page = TallTablePage(300);
  auto own = HtmlReader().ByteToText(page, fileText::htmlXe::kCharsetUtf8);
  ASSERT_TRUE(own.ok());
  EXPECT_TRUE(HasGrid(*own));
  auto spent = fileText::htmlXe::GridBudget::ForDocument(0);
  ASSERT_TRUE(spent.Take(spent.Left()));
  auto shared = HtmlReader(spent).ByteToText(page, fileText::htmlXe::kCharsetUtf8);
  ASSERT_TRUE(shared.ok());
  EXPECT_FALSE(HasGrid(*shared));
  EXPECT_TRUE(shared->starts_with("x\nx\nx\n")) << shared->substr(0, 40);
  EXPECT_NE(shared->find("a a a a"), std::string::npos);

  // Tables of padding alone, in pages of growing size: the text is never
  // more than 16 KiB and 10 bytes per byte of the page, counted as written
  // (an empty line of a narrow column takes five bytes).
  for (int lines : {100, 1000, 20000}) {
    const std::string blank = BlankGridPage(15, lines);
    std::string text = convert(blank);
    EXPECT_LE(text.size(), 16 * 1024 + 10 * blank.size()) << lines;
  }
}

TEST(HtmlText, OptionsOfFromReader) {
  const std::string page = "<p><a href='http://x.org/'>site</a></p><table><tr><td>a</td><td>b c</td></tr></table>";
  fileText::htmlXe::TextifyOptions plain;  // no grids, link targets shown
  auto text = fileText::htmlXe::FromReader(page, plain);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "site ( http://x.org/ )\na b c");
  fileText::htmlXe::TextifyOptions styled;
  styled.PrettyTables = true;
  styled.HideLinkTargets = true;
  styled.TableStyle.emplace();
  styled.TableStyle->Borders = {false, false, false, false};
  styled.TableStyle->ColumnSeparator = "!";
  text = fileText::htmlXe::FromReader(page, styled);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "site\n a ! b c");
}

TEST(HtmlText, ReaderOnFiles) {
  TempDir dir;
  auto path = dir.Write("page.html", "<html lang='en'><body><p>Hello <b>world</b></p></body></html>");
  auto text = HtmlReader().ToText(path);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "Hello *world*");
  auto missing = HtmlReader().ToText(dir.Path() + "/missing.html");
  EXPECT_FALSE(missing.ok());

  // Pages in the charsets of the code table (made by make_fixtures.py).
  const std::string fixtures = std::string(VOSTREL_FIXTURES) + "/htmlXe/";
  struct Case {
    const char* file;
    const char* want;
  } cases[] = {
      {"gb2312.html", "\xE4\xB8\xAD\xE6\x96\x87\xE7\xBD\x91\xE9\xA1\xB5"},
      {"lang-zh.html", "\xE4\xB8\xAD\xE6\x96\x87\xE7\xBD\x91\xE9\xA1\xB5"},
      {"utf16.html", "\xE4\xB8\xAD\xE6\x96\x87\xE7\xBD\x91\xE9\xA1\xB5"},
      {"big5.html", "\xE4\xB8\xAD\xE6\x96\x87\xE7\xB6\xB2\xE9\xA0\x81"},
      // Declared "unicode" over UTF-8 bytes.
      {"rows.html", "----\nMenu\n----\n"
                    "+--------------+--------------------------------+\n"
                    "     DISH               DESCRIPTION           \n"
                    "+--------------+--------------------------------+\n"
                    " Apple pie     A sweet dish                   \n"
                    " Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e  Baked daily in the oven by the \n"
                    "               baker of the village           \n"
                    "+--------------+--------------------------------+"},
  };
  for (const auto& c : cases) {
    auto page = HtmlReader().ToText(fixtures + c.file);
    ASSERT_TRUE(page.ok()) << c.file;
    EXPECT_EQ(*page, c.want) << c.file;
  }
}

}  // namespace
