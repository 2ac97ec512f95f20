// Peer tools as oracles: on a page without tables, and on one whose table
// rows each fit a line, w3m and html2text show the same words in the same
// order as the reader (the markup and the case of headers differ); on a
// page of cells wider than 30 columns, w3m and the reader keep the same
// ones whole on a line. Skipped when a tool is absent. Debian's html2text (1.3.2a) reads a page's bytes as
// Latin-1 and pads table columns by bytes, with or without -utf8, which cuts
// letters of other scripts: it is asked about ASCII pages only. w3m writes
// in the locale's charset unless told to write UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "fileText/htmlXe/html_xe.h"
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

}  // namespace
