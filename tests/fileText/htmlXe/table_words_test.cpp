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
#include "fileText/htmlXe/tablewriter/text.h"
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

// The display columns of the widest line of a text.
int widestColumns(const std::string& text) {
  int w = 0;
  for (const auto& line : LinesOf(text)) w = std::max(w, fileText::htmlXe::tablewriter::DisplayWidth(line));
  return w;
}

// The characters of `s` outside ASCII, each as often as it stands there.
std::multiset<std::string> wideCharacters(const std::string& s) {
  std::multiset<std::string> chars;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    if (lead >= 0x80) chars.insert(s.substr(i, n));
    i += n;
  }
  return chars;
}

TEST(HtmlTableWords, TextWithoutSpacesBreaksBesideItsWideCharacters) {
  // Sentences written without spaces are no long words: they break beside
  // their wide characters where Unicode allows (never before a full stop
  // or comma), so their grid fits the page and every character is there
  // once.
  const std::string cat = ReadFile(fixture("cjk.html"));  // three Japanese sentences
  const std::string zh = "\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80\xE4\xB8\xAA\xE6\xB2\xA1\xE6\x9C\x89\xE7\xA9\xBA"
                         "\xE6\xA0\xBC\xE7\x9A\x84\xE4\xB8\xAD\xE6\x96\x87\xE5\x8F\xA5\xE5\xAD\x90\xEF\xBC\x8C"
                         "\xE5\xAE\x83\xE6\xAF\x94\xE4\xB8\x80\xE8\xA1\x8C\xE8\xBF\x98\xE8\xA6\x81\xE9\x95\xBF"
                         "\xE5\xBE\x97\xE5\xA4\x9A\xE3\x80\x82";  // a Chinese sentence, 38 columns
  std::string zhTwice = zh + zh;
  struct Case {
    const char* name;
    std::string html;
  } cases[] = {
      {"three Japanese sentences", cat},
      {"three Chinese sentences", rowOf(3, [&](int) { return zhTwice; })},
      {"beside an identifier", rowOf(2, [&](int i) { return i == 0 ? std::string(44, 'k') : zhTwice + zhTwice; })},
      {"with Latin words inside", rowOf(3, [&](int) { return zh + "HTML5" + zh + " and more " + zh; })},
  };
  const std::string fullStop = "\xE3\x80\x82", comma = "\xEF\xBC\x8C";
  for (const auto& c : cases) {
    const std::string out = convert(c.html);
    EXPECT_LE(widestColumns(out), 80) << c.name << "\n" << out;
    std::string cells = c.html.substr(c.html.find("<table"));
    EXPECT_EQ(wideCharacters(out), wideCharacters(cells)) << c.name << "\n" << out;
    for (const std::string& mark : {fullStop, comma}) {
      EXPECT_EQ(out.find(" " + mark), std::string::npos) << c.name << "\n" << out;
    }
  }
}

// The words of a text parted by its spaces.
std::vector<std::string> spacedWords(const std::string& text) {
  const std::multiset<std::string> words = WordsOnLines(text);
  return {words.begin(), words.end()};
}

TEST(HtmlTableWords, KoreanWordsPartAtSpacesOnly) {
  // Hangul is as wide as the ideographs beside which Chinese and Japanese
  // break, but Korean puts spaces between its words: each stays whole on
  // a line, while the Japanese and Chinese beside it still break between
  // their characters to fit the page; every character is there once.
  const std::string korean = ReadFile(fixture("korean.html"));
  const std::vector<std::string> cities = CellTexts(korean);
  ASSERT_EQ(cities.size(), 3u);
  const std::vector<std::string> cat = CellTexts(ReadFile(fixture("cjk.html")));
  ASSERT_EQ(cat.size(), 3u);
  const std::string zh = "\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80\xE4\xB8\xAA\xE6\xB2\xA1\xE6\x9C\x89\xE7\xA9\xBA"
                         "\xE6\xA0\xBC\xE7\x9A\x84\xE4\xB8\xAD\xE6\x96\x87\xE5\x8F\xA5\xE5\xAD\x90\xEF\xBC\x8C"
                         "\xE5\xAE\x83\xE6\xAF\x94\xE4\xB8\x80\xE8\xA1\x8C\xE8\xBF\x98\xE8\xA6\x81\xE9\x95\xBF"
                         "\xE5\xBE\x97\xE5\xA4\x9A\xE3\x80\x82";  // a Chinese sentence, 38 columns
  struct Case {
    const char* name;
    std::string html;
    std::vector<std::string> koreanCells;
  } cases[] = {
      {"three Korean cells", korean, cities},
      {"Korean beside Japanese", rowOf(3, [&](int i) { return i == 1 ? cat[2] : cities[i]; }), {cities[0], cities[2]}},
      {"Korean beside Chinese", rowOf(2, [&](int i) { return i == 0 ? zh + zh + zh : cities[1]; }), {cities[1]}},
  };
  for (const auto& c : cases) {
    const std::string out = convert(c.html);
    std::vector<std::string> words;
    for (const auto& cell : c.koreanCells) {
      for (auto& word : spacedWords(cell)) words.push_back(std::move(word));
    }
    EXPECT_EQ(missing(out, words), std::vector<std::string>{}) << c.name << "\n" << out;
    EXPECT_LE(widestColumns(out), 80) << c.name << "\n" << out;
    const std::string cells = c.html.substr(c.html.find("<table"));
    EXPECT_EQ(wideCharacters(out), wideCharacters(cells)) << c.name << "\n" << out;
  }
}

TEST(HtmlTableWords, GridPastThePageRunsNoFurtherThanItsWidestWordsTake) {
  // Where the widest words of a table do not fit the page side by side,
  // its columns of text keep to their widest words rather than their
  // maximum width; text written without spaces breaks beside its wide
  // characters there too. Long words stay whole, every character once.
  const std::string six = ReadFile(fixture("cjk_six.html"));  // six cells, a name of 17 to 20 columns in each
  const std::string beside = ReadFile(fixture("cjk_beside_words.html"));  // an identifier of 48, a URL of 52
  const std::string ident = "XML_SCHEMAP_IDENTIFIER_OF_FORTY_FIVE_COLS_";
  const std::string english = "The function reads the stream to its end while it checks it, and on an error "
                              "it returns where the error stands and why it was raised; a caller that wants "
                              "to stop early sets a flag.";
  struct Case {
    const char* name;
    std::string html;
    std::vector<std::string> whole;
  } cases[] = {
      {"six cells of Japanese with names", six,
       {"ConfigurationManager", "RenderingPipeline", "ConnectionMonitor", "DocumentRepository",
        "IndexBuilderService", "PermissionEvaluator"}},
      {"Japanese beside an identifier and a URL", beside,
       {"xmlSchemaValidateStreamWithParserInputBufferFlag", "https://www.example.org/docs/validation/streams.html"}},
      {"English beside two identifiers",
       rowOf(3, [&](int i) { return i == 0 ? english : ident + std::to_string(i); }),
       {ident + "1", ident + "2"}},
      {"three cells of Japanese, within the page", ReadFile(fixture("cjk.html")), {}},
  };
  for (const auto& c : cases) {
    const std::string out = convert(c.html);
    EXPECT_LE(widestColumns(out), WidestWordsOrPage(CellTexts(c.html))) << c.name << "\n" << out;
    EXPECT_EQ(missing(out, c.whole), std::vector<std::string>{}) << c.name << "\n" << out;
    const std::string cells = c.html.substr(c.html.find("<table"));
    EXPECT_EQ(wideCharacters(out), wideCharacters(cells)) << c.name << "\n" << out;
  }
}

TEST(HtmlTableWords, SentencesWithoutSpacesTakeTheRoomThePageHas) {
  // Keys beside Japanese and Chinese sentences wider than the maximum
  // column width: each sentence stands on one line, the grid within the
  // page.
  const std::string keys = ReadFile(fixture("cjk_keys.html"));
  const std::vector<std::string> cells = CellTexts(keys);
  ASSERT_EQ(cells.size(), 12u);
  const std::string out = convert(keys);
  for (std::size_t i = 1; i < cells.size(); i += 2) {
    EXPECT_TRUE(WholeOnALine(out, cells[i])) << cells[i] << "\n" << out;
  }
  EXPECT_LE(widestColumns(out), 80) << out;
}

TEST(HtmlTableWords, LongTextWithoutSpacesCostsItsSize) {
  // Cells of tens of thousands of wide characters, each a place to break:
  // every character is there once, the text a small multiple of the page.
  const std::string ideograph = "\xE5\xAD\x97", fullStop = "\xE3\x80\x82";
  auto repeated = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* name;
    std::string html;
  } cases[] = {
      {"one cell of 60,000 beside a short one", rowOf(2, [&](int i) { return i == 0 ? repeated(ideograph, 60000) : "a b"; })},
      {"three cells of 20,000", rowOf(3, [&](int) { return repeated(ideograph, 20000); })},
      {"full stops that stay with the character before",
       rowOf(2, [&](int) { return repeated(ideograph + ideograph + fullStop, 10000); })},
  };
  for (const auto& c : cases) {
    const std::string out = convert(c.html);
    EXPECT_EQ(wideCharacters(out), wideCharacters(c.html)) << c.name;
    EXPECT_LE(out.size(), 16 * 1024 + 3 * c.html.size()) << c.name;
    EXPECT_LE(widestColumns(out), 80) << c.name;
  }
}

TEST(HtmlTableWords, AWordThatFitsThePageIsNeverBroken) {
  // However many columns stand beside it, a word that fits the page alone
  // stays whole: the grid runs wider instead.
  struct Case {
    const char* name;
    int cells;
    const char* cell;   // how each cell of an identifier opens
    const char* after;  // the words after its identifier
    const char* beside;  // a cell of words after them
  } cases[] = {
      {"two side by side", 2, "<td>", "", ""},
      {"three side by side", 3, "<td>", "", ""},
      {"two with words after them", 2, "<td>", " and a few words", ""},
      {"two beside a column of words", 2, "<td>", "", "<td>short words that wrap here and there"},
      {"two in cells that must not wrap", 2, "<td nowrap>", " and words", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    std::string html = "<table><tr>";
    for (int i = 0; i < c.cells; ++i) {
      words.push_back("XML_SCHEMAP_IDENTIFIER_OF_FORTY_FIVE_COLS_" + std::to_string(100 + i));  // 45 columns
      html += c.cell + words.back() + c.after + "</td>";
    }
    html += std::string(c.beside) + "</tr></table>";
    const std::string out = convert(html);
    EXPECT_EQ(missing(out, words), std::vector<std::string>{}) << c.name << "\n" << out;
  }
}

TEST(HtmlTableWords, CodeJoinedByTabsIsCutAtItsTabs) {
  // A listing in a cell whose words, joined by tabs, make one word wider
  // than the page (as libxml-globals.html sets its declarations): it is
  // cut at its tabs, so an identifier of it that fits the page stays whole
  // however little room the columns beside it leave.
  const std::string ident = "xmlThrDefParserInputBufferCreateFilenameDefault";  // 47 columns
  const std::string code = "int\txmlThrDefParserDebugEntities\t(int v)\nxmlParserInputBufferCreateFilenameFunc\t" + ident +
                           "\t(xmlParserInputBufferCreateFilenameFunc func)";
  struct Case {
    const char* name;
    std::string beside;
  } cases[] = {
      {"between two columns of words", "Related documentation"},
      {"between two columns of wider words", "Internationalization documentation"},
  };
  for (const auto& c : cases) {
    const std::string out =
        convert("<table><tr><td>" + c.beside + "<td><pre>" + code + "</pre><td>" + c.beside + "</table>");
    EXPECT_NE(out.find(ident), std::string::npos) << c.name << "\n" << out;
  }
}

// A table of one row: a short cell, a table of `rows` rows of `columns`
// identifiers (28 columns each), another short cell; the identifiers go to
// `words`.
std::string identifiersBetweenShortCells(int rows, int columns, std::vector<std::string>& words) {
  std::string inner = "<table>";
  for (int r = 0; r < rows; ++r) {
    inner += "<tr>";
    for (int c = 0; c < columns; ++c) {
      words.push_back("xmlSchemaIdentifierNumber" + std::to_string(100 + r * columns + c));
      inner += "<td>" + words.back() + "</td>";
    }
    inner += "</tr>";
  }
  inner += "</table>";
  return "<table><tr><td>Short cell</td><td>" + inner + "</td><td>Another one</td></tr></table>";
}

// The lines of a text that hold nothing but pieces of border lines and
// column separators.
std::size_t borderOnlyLines(const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : LinesOf(text)) {
    const bool blank = line.find_first_not_of(' ') == std::string::npos;
    if (!blank && line.find_first_not_of("+-| ") == std::string::npos) ++n;
  }
  return n;
}

// The lines of a text that hold `piece`.
std::size_t linesWith(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (const auto& line : LinesOf(text)) n += line.find(piece) != std::string::npos;
  return n;
}

TEST(HtmlTableWords, ATableTooWideForItsColumnIsWrittenCellByCell) {
  // 200 identifiers in a table between two short cells: where the table
  // drawn would not fit its column (nor, the first three, any column of
  // the page), its cells stand in it one by one, each whole, and the grid
  // around it stays within the page with no more than a fifth of its lines
  // border lines; a table that fits its column is drawn there.
  struct Case {
    const char* name;
    int rows, columns;
    bool drawn;
  } cases[] = {
      {"one row of 200", 1, 200, false},
      {"two rows of 100", 2, 100, false},
      {"ten rows of 20", 10, 20, false},
      {"200 rows of one", 200, 1, true},
      {"three rows of two, narrower than the page but not than its column", 3, 2, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    const std::string out = convert(identifiersBetweenShortCells(c.rows, c.columns, words));
    EXPECT_EQ(missing(out, words), std::vector<std::string>{}) << c.name << "\n" << out;
    if (words.size() == 200) {
      EXPECT_LE(borderOnlyLines(out) * 5, LinesOf(out).size()) << c.name << "\n" << out;
    }
    EXPECT_LE(widest(out), 80u) << c.name << "\n" << out;
    // Besides the two border lines of the table around it, a table drawn
    // inside has border lines of its own.
    EXPECT_EQ(linesWith(out, "+--") > 2, c.drawn) << c.name << "\n" << out;
  }
}

TEST(HtmlTableWords, TablesWrittenCellByCellCostTheirText) {
  // Wide tables in every cell of wide tables, three levels: none is drawn
  // inside, each is written once, cell by cell; the text stays within a
  // small multiple of the page.
  struct Case {
    const char* name;
    int cells;
    int levels;
  } cases[] = {{"100 cells, two levels", 100, 2}, {"24 cells, three levels", 24, 3}, {"6 cells, four levels", 6, 4}};
  for (const auto& c : cases) {
    std::vector<std::string> placed;
    std::function<std::string(int, const std::string&)> level = [&](int depth, const std::string& path) {
      if (depth == c.levels) {
        placed.push_back("identifier_of_a_cell_" + path);
        return placed.back();
      }
      return rowOf(c.cells, [&](int i) { return level(depth + 1, path + (path.empty() ? "" : "_") + std::to_string(i)); });
    };
    const std::string html = level(0, "");
    const std::string out = convert(html);
    EXPECT_EQ(missing(out, placed), std::vector<std::string>{}) << c.name;
    EXPECT_LE(out.size(), 16 * 1024 + 4 * html.size()) << c.name;
  }
}

}  // namespace
