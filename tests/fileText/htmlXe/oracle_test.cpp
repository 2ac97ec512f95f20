// Peer tools as oracles: on a page without tables, and on one whose table
// rows each fit a line, w3m and html2text show the same words in the same
// order as the reader (the markup and the case of headers differ); on a
// page of cells wider than 30 columns, w3m and the reader keep the same
// ones whole on a line; sentences written without spaces that w3m keeps on
// a line beside their keys the reader keeps so too; a page that declares
// its charset far down its head reads as w3m reads it. Skipped when a tool
// is absent. Debian's html2text (1.3.2a) reads a page's bytes as
// Latin-1 and pads table columns by bytes, with or without -utf8, which cuts
// letters of other scripts: it is asked about ASCII pages only. w3m writes
// in the locale's charset unless told to write UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fileText/htmlXe/html_xe.h"
#include "fileText/htmlXe/tablewriter/text.h"
#include "support/html_pages.h"
#include "support/test_files.h"

namespace {

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The standard output of a command, or "" when it fails to run.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  return ::pclose(pipe) == 0 ? out : std::string();
}

bool isAscii(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(HtmlOracle, SameWordsAsPeerTools) {
  int ran = 0;
  for (const char* name : {"prose.html", "rows.html"}) {
    const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/" + name;
    auto ours = fileText::htmlXe::HtmlReader().ToText(page);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    const bool ascii = isAscii(ReadFile(page));
    struct Peer {
      const char* name;
      std::string command;
      bool readsUtf8;
    } peers[] = {
        {"w3m", "w3m -dump -cols 200 -O UTF-8 -T text/html '" + page + "' 2>/dev/null", true},
        {"html2text", "html2text '" + page + "' 2>/dev/null", false},
    };
    for (const auto& peer : peers) {
      if (!ascii && !peer.readsUtf8) continue;
      std::string theirs = run("command -v " + std::string(peer.name) + " >/dev/null && " + peer.command);
      if (theirs.empty()) continue;
      ++ran;
      EXPECT_EQ(words(*ours), words(theirs)) << peer.name << " on " << name;
    }
  }
  if (ran == 0) GTEST_SKIP() << "neither w3m nor html2text is installed";
}

// The lines of a text lower-cased, no-break spaces as spaces, bars and
// runs of spaces as one space.
std::vector<std::string> plainLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (text.compare(i, 2, "\xC2\xA0") == 0) {
      c = ' ';
      ++i;
    }
    if (c == '|') c = ' ';
    std::string& line = lines.back();
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lines;
}

// What w3m shows of the page at 80 columns; empty without w3m.
std::string w3mAt80Columns(const std::string& page) {
  return run("command -v w3m >/dev/null && w3m -dump -cols 80 -O UTF-8 -T text/html '" + page + "' 2>/dev/null");
}

bool onOneLine(const std::vector<std::string>& lines, const std::string& phrase) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(phrase) != std::string::npos; });
}

TEST(HtmlOracle, WideCellsWholeAsW3mKeepsThem) {
  const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/widths.html";
  const std::string theirs = w3mAt80Columns(page);
  if (theirs.empty()) GTEST_SKIP() << "w3m is not installed";
  auto ours = fileText::htmlXe::HtmlReader().ToText(page);
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  // The URL, the header that must not wrap, and a row of the table inside a
  // cell. (The 160-letter token w3m lets run past its 80 columns; the
  // reader breaks it.)
  for (const char* phrase : {"https://www.example.org/documents/annual-report-2024.pdf",
                             "net framework administrator overview", "region units change",
                             "north-eastern 1,204 +4.5%"}) {
    EXPECT_TRUE(onOneLine(plainLines(theirs), phrase)) << "w3m: " << phrase << "\n" << theirs;
    EXPECT_TRUE(onOneLine(plainLines(*ours), phrase)) << "ours: " << phrase << "\n" << *ours;
  }
}

// Runs of letters, digits and "_" (identifiers stay one word), lower-cased.
std::vector<std::string> identifiers(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

TEST(HtmlOracle, NestedTableWordsWholeAsW3mKeepsThem) {
  // A table inside the middle column of a wider one: every word w3m keeps
  // whole (it lays the inner table out for its column) is whole in ours,
  // as often as w3m has it.
  const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/nested.html";
  const std::string theirs = w3mAt80Columns(page);
  if (theirs.empty()) GTEST_SKIP() << "w3m is not installed";
  auto ours = fileText::htmlXe::HtmlReader().ToText(page);
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  std::vector<std::string> want = identifiers(theirs);
  std::vector<std::string> got = identifiers(*ours);
  ASSERT_FALSE(want.empty());
  for (const auto& word : want) {
    EXPECT_GE(std::count(got.begin(), got.end(), word), std::count(want.begin(), want.end(), word))
        << word << "\nw3m:\n" << theirs << "\nours:\n" << *ours;
  }
}

TEST(HtmlOracle, WordsOfNestedTablesWholeAsW3mKeepsThem) {
  // A row of tables whose words do not fit 80 columns side by side (w3m
  // runs past the page), and long identifiers three frame tables deep
  // beside a column of short words (w3m narrows that column): every word
  // w3m keeps whole is whole in ours, as often as w3m has it.
  for (const char* name : {"row_of_tables.html", "frames.html"}) {
    const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/" + name;
    const std::string theirs = w3mAt80Columns(page);
    if (theirs.empty()) GTEST_SKIP() << "w3m is not installed";
    auto ours = fileText::htmlXe::HtmlReader().ToText(page);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    std::vector<std::string> want = identifiers(theirs);
    std::vector<std::string> got = identifiers(*ours);
    ASSERT_FALSE(want.empty()) << name;
    for (const auto& word : want) {
      EXPECT_GE(std::count(got.begin(), got.end(), word), std::count(want.begin(), want.end(), word))
          << name << ": " << word << "\nw3m:\n" << theirs << "\nours:\n" << *ours;
    }
  }
}

// Display columns, as a terminal shows them, of the widest line.
int widestColumns(const std::string& text) {
  int widest = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    widest = std::max(widest, fileText::htmlXe::tablewriter::DisplayWidth(text.substr(start, i - start)));
    start = i + 1;
  }
  return widest;
}

// The characters outside ASCII, sorted.
std::vector<std::string> otherCharacters(const std::string& text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0x80) chars.push_back(text.substr(i, n));
    i += n;
  }
  std::sort(chars.begin(), chars.end());
  return chars;
}

TEST(HtmlOracle, SentencesWithoutSpacesWithinThePageAsW3mLaysThemOut) {
  // Three Japanese sentences side by side: w3m breaks them between their
  // wide characters within 80 columns; so does the reader, every character
  // once.
  const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/cjk.html";
  const std::string theirs = w3mAt80Columns(page);
  if (theirs.empty()) GTEST_SKIP() << "w3m is not installed";
  auto ours = fileText::htmlXe::HtmlReader().ToText(page);
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  EXPECT_LE(widestColumns(theirs), 80) << theirs;
  EXPECT_LE(widestColumns(*ours), 80) << *ours;
  // The title is not in w3m's text.
  std::vector<std::string> want = otherCharacters(theirs);
  EXPECT_EQ(otherCharacters(*ours), want) << "w3m:\n" << theirs << "\nours:\n" << *ours;
}

TEST(HtmlOracle, JapaneseColumnsPastThePageWithinW3msWidthAndTheirWidestWords) {
  // Japanese sentences with long words among them or beside them, too wide
  // side by side for the page: the grid runs no further past w3m's width
  // (or the page) than its widest words take beyond the page; every
  // character is there once.
  int ran = 0;
  for (const char* name : {"cjk_six.html", "cjk_beside_words.html"}) {
    const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/" + name;
    const std::string theirs = w3mAt80Columns(page);
    if (theirs.empty()) continue;
    ++ran;
    auto ours = fileText::htmlXe::HtmlReader().ToText(page);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    const int beyondPage = WidestWordsOrPage(CellTexts(ReadFile(page))) - 80;
    EXPECT_LE(widestColumns(*ours), std::max(widestColumns(theirs), 80) + beyondPage)
        << name << "\nw3m:\n" << theirs << "\nours:\n" << *ours;
    EXPECT_EQ(otherCharacters(*ours), otherCharacters(theirs)) << name;
  }
  if (ran == 0) GTEST_SKIP() << "w3m is not installed";
}

// `s` with ASCII letters lower-cased.
std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The text of a piece of markup without its tags and white space, the
// entities for <, > and & decoded.
std::string textWithoutSpaces(std::string_view markup) {
  std::string text;
  bool inTag = false;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c == '<' || c == '>') {
      inTag = c == '<';
    } else if (inTag || std::isspace(static_cast<unsigned char>(c))) {
      continue;
    } else if (markup.compare(i, 4, "&gt;") == 0 || markup.compare(i, 4, "&lt;") == 0) {
      text += markup[i + 1] == 'g' ? '>' : '<';
      i += 3;
    } else if (markup.compare(i, 5, "&amp;") == 0) {
      text += '&';
      i += 4;
    } else {
      text += c;
    }
  }
  return text;
}

// The sentences (without white space, each up to its full stop) of the
// second cells of the two-cell rows of a page's tables, whose rows and
// cells may go without end tags.
std::vector<std::string> keyTableSentences(const std::string& html) {
  const std::string lower = lowerAscii(html);
  const std::string stops[] = {"\xEF\xBC\x8E", "\xE3\x80\x82"};  // fullwidth and ideographic full stops
  std::vector<std::string> sentences;
  for (std::size_t table = lower.find("<table"); table != std::string::npos; table = lower.find("<table", table + 1)) {
    const std::size_t end = std::min(lower.find("</table", table), lower.size());
    for (std::size_t row = lower.find("<tr", table); row < end;) {
      const std::size_t next = std::min(lower.find("<tr", row + 3), end);
      std::vector<std::string> cells;
      for (std::size_t cell = lower.find("<td", row); cell < next;) {
        const std::size_t open = std::min(lower.find('>', cell), next);
        const std::size_t after = std::min(lower.find("<td", cell + 3), next);
        cells.push_back(textWithoutSpaces(std::string_view(html).substr(open, after - open)));
        cell = after;
      }
      row = next;
      if (cells.size() != 2) continue;
      std::size_t start = 0;
      for (std::size_t i = 0; i <= cells[1].size(); ++i) {
        const bool stop = std::any_of(std::begin(stops), std::end(stops),
                                      [&](const std::string& s) { return cells[1].compare(i, s.size(), s) == 0; });
        if (!stop && i < cells[1].size()) continue;
        if (stop) i += 3;
        if (i > start) sentences.push_back(cells[1].substr(start, i - start));
        start = i;
      }
    }
  }
  return sentences;
}

// The lines of a text without their spaces and bars.
std::vector<std::string> linesWithoutSpaces(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != ' ' && c != '|') {
      lines.back() += c;
    }
  }
  return lines;
}

// Display columns of the widest border line of a text's grids.
int widestGridColumns(const std::string& text) {
  int widest = 0;
  for (const auto& line : linesWithoutSpaces(text)) {
    if (line.starts_with("+-")) widest = std::max(widest, fileText::htmlXe::tablewriter::DisplayWidth(line));
  }
  return widest;
}

TEST(HtmlOracle, SentencesBesideKeysOnOneLineWhereW3mKeepsThem) {
  // Keys beside sentences written without spaces (a page of ours, and the
  // key tables of w3m's Japanese manual): each sentence w3m shows on one
  // line stands on one line in ours, the grids within 80 columns.
  int ran = 0;
  for (const std::string& page : {std::string(VOSTREL_FIXTURES) + "/htmlXe/cjk_keys.html",
                                  std::string("/usr/share/doc/w3m/ja/MANUAL.html")}) {
    if (!std::ifstream(page)) continue;
    const std::string theirs = w3mAt80Columns(page);
    if (theirs.empty()) continue;
    ++ran;
    auto ours = fileText::htmlXe::HtmlReader().ToText(page);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    EXPECT_LE(widestGridColumns(*ours), 80) << page;
    const std::vector<std::string> theirLines = linesWithoutSpaces(theirs);
    const std::vector<std::string> ourLines = linesWithoutSpaces(*ours);
    int kept = 0;
    for (const auto& sentence : keyTableSentences(ReadFile(page))) {
      if (!onOneLine(theirLines, sentence)) continue;
      ++kept;
      EXPECT_TRUE(onOneLine(ourLines, sentence)) << page << ": " << sentence;
    }
    EXPECT_GT(kept, 0) << page;
  }
  if (ran == 0) GTEST_SKIP() << "w3m is not installed";
}

TEST(HtmlOracle, LongIdentifiersOfLibxml2PagesWholeAsW3mKeepsThem) {
  // Two pages of libxml2's manual (libxml2-doc), long enum and function
  // names in frame tables: every identifier wider than 30 columns that w3m
  // keeps whole stands whole in ours.
  int ran = 0;
  for (const char* name : {"libxml-xmlerror.html", "libxml-globals.html"}) {
    const std::string page = std::string("/usr/share/doc/libxml2/html/html/") + name;
    if (!std::ifstream(page)) continue;
    const std::string theirs = w3mAt80Columns(page);
    if (theirs.empty()) continue;
    ++ran;
    auto ours = fileText::htmlXe::HtmlReader().ToText(page);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    std::vector<std::string> got = identifiers(*ours);
    std::sort(got.begin(), got.end());
    int checked = 0;
    for (const auto& word : identifiers(theirs)) {
      if (word.size() <= 30) continue;
      ++checked;
      EXPECT_TRUE(std::binary_search(got.begin(), got.end(), word)) << name << ": " << word;
    }
    EXPECT_GT(checked, 0) << name;
  }
  if (ran == 0) GTEST_SKIP() << "w3m or libxml2-doc is not installed";
}

}  // namespace

TEST(HtmlOracle, AFarCharsetDeclarationReadAsW3mReadsIt) {
  // far-charset.html declares windows-1251 after some 5 KB of comments,
  // scripts and styles: w3m and the reader show the same text.
  const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/far-charset.html";
  const std::string theirs = w3mAt80Columns(page);
  if (theirs.empty()) GTEST_SKIP() << "w3m is not installed";
  auto ours = fileText::htmlXe::HtmlReader().ToText(page);
  ASSERT_TRUE(ours.ok());
  // The words of a text, split at ASCII white space.
  auto spaced = [](const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
      if (!std::isspace(static_cast<unsigned char>(c))) {
        word += c;
      } else if (!word.empty()) {
        out.push_back(std::move(word));
        word.clear();
      }
    }
    return out;
  };
  EXPECT_EQ(spaced(*ours), spaced(theirs)) << "w3m:\n" << theirs << "\nours:\n" << *ours;
  EXPECT_NE(theirs.find("\xD0\x90\xD1\x80\xD0\xB5\xD0\xBD\xD0\xB4\xD0\xB0"), std::string::npos) << theirs;  // Аренда
}
