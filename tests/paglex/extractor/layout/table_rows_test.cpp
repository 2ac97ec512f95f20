// Tables drawn row by row, as a typesetter draws them, read row by row:
// every body row's words on one line of the page text, left to right, the
// rows top to bottom, whatever the rows' pitch, the header above them and
// the rules drawn round them. Prose below a table stays apart from its
// last row; blocks side by side whose lines stand level stay blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_tables_rows/" + name; }

using wordLine = std::vector<std::string>;

wordLine wordsOf(const std::string& text) {
  std::istringstream in(text);
  wordLine out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<wordLine> linesOf(const std::string& text) {
  std::vector<wordLine> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(wordsOf(line));
  return out;
}

// The expected text's paragraphs (parted by blank lines), each its lines.
std::vector<std::vector<wordLine>> paragraphsOf(const std::string& text) {
  std::vector<std::vector<wordLine>> out(1);
  for (wordLine& line : linesOf(text)) {
    if (line.empty()) {
      if (!out.back().empty()) out.emplace_back();
    } else {
      out.back().push_back(std::move(line));
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

bool holds(const wordLine& line, const wordLine& run) {
  return std::search(line.begin(), line.end(), run.begin(), run.end()) != line.end();
}

std::string joined(const wordLine& line) {
  std::string out;
  for (const std::string& w : line) out += (out.empty() ? "" : " ") + w;
  return out;
}

// What is wrong with the page text of fixture `name` against its expected
// text, or "" when nothing is. Every expected line is a row (of a table or
// of a block) whose words must stand together, in order, on one line of
// the page text that holds no word of another paragraph, each row on a
// later line than the row before. The first `looseLines` lines are a
// table's header: what the source fixes of them is only that their words
// come before the first row (a grid may read a two-level header's cells in
// another order: the first column's cell spans both header rows).
std::string rowFault(const std::string& name, std::size_t looseLines) {
  const std::string text = firstPageText(fixture(name + ".pdf"));
  const std::vector<wordLine> got = linesOf(text);
  const std::vector<std::vector<wordLine>> paragraphs = paragraphsOf(readFile(fixture(name + ".txt")));
  if (paragraphs.empty() || paragraphs[0].size() <= looseLines) return "no rows expected";
  std::vector<std::set<std::string>> wordsOfParagraph;
  for (const std::vector<wordLine>& p : paragraphs) {
    std::set<std::string> words;
    for (const wordLine& line : p) words.insert(line.begin(), line.end());
    wordsOfParagraph.push_back(words);
  }
  std::size_t from = 0;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    for (std::size_t l = p == 0 ? looseLines : 0; l < paragraphs[p].size(); ++l) {
      const wordLine& row = paragraphs[p][l];
      std::size_t at = from;
      while (at < got.size() && !holds(got[at], row)) ++at;
      if (at == got.size()) {
        const bool anywhere = std::any_of(got.begin(), got.end(), [&](const wordLine& g) { return holds(g, row); });
        return "\"" + joined(row) + "\" " + (anywhere ? "comes before the row above it" : "is on no line") +
               " in:\n" + text;
      }
      for (const std::string& w : got[at]) {
        for (std::size_t q = 0; q < paragraphs.size(); ++q) {
          if (q != p && wordsOfParagraph[q].count(w) != 0 && wordsOfParagraph[p].count(w) == 0) {
            return "\"" + joined(row) + "\" shares its line with \"" + w + "\" in:\n" + text;
          }
        }
      }
      if (p == 0 && l == looseLines) {
        std::multiset<std::string> above;
        for (std::size_t k = 0; k < at; ++k) above.insert(got[k].begin(), got[k].end());
        for (std::size_t k = 0; k < looseLines; ++k) {
          for (const std::string& w : paragraphs[0][k]) {
            const auto it = above.find(w);
            if (it == above.end()) return "the header's \"" + w + "\" is not above the first row in:\n" + text;
            above.erase(it);
          }
        }
      }
      from = at + 1;
    }
  }
  return "";
}

// The generated tables: HEAD_BODY_PITCH_RULES (make_fixtures.py), and the
// number of header lines above their five body rows.
struct tableCase {
  std::string name;
  std::size_t headerLines;
};

std::vector<tableCase> generatedTables() {
  std::vector<tableCase> out;
  const std::pair<const char*, std::size_t> heads[] = {{"plain", 0}, {"head", 1}, {"twohead", 2}};
  for (const auto& [head, lines] : heads) {
    for (const char* body : {"words", "numbers"}) {
      if (lines == 2 && std::string(body) == "words") continue;
      for (const char* pitch : {"12", "14", "16"}) {
        for (const char* rules : {"open", "across", "boxed"}) {
          out.push_back({std::string(head) + "_" + body + "_" + pitch + "_" + rules, lines});
        }
      }
    }
  }
  return out;
}

// Every case, among them tables whose header row has a rule across under
// it and whose body rows stand 1.2 or 1.4 font sizes apart: paragraphs grow
// down each column before the page's rows are known, and only the rows the
// page draws across the cells make the table's rows again.
TEST(TableRows, TablesDrawnRowByRowReadRowByRow) {
  for (const tableCase& c : generatedTables()) EXPECT_EQ(rowFault(c.name, c.headerLines), "") << c.name;
}

TEST(TableRows, ProseBelowATableKeepsApartFromItsLastRow) {
  // The last row ends in "1990-": joined to the prose as a line of one
  // paragraph, its hyphen would join it to the prose's first word.
  EXPECT_EQ(rowFault("boxed_table_then_prose", 1), "");
}

TEST(TableRows, BlocksSideBySideReadAsBlocks) {
  // Two author blocks (a name, an affiliation, a city) whose lines stand
  // level: each block whole, the left one first, no line across both.
  EXPECT_EQ(rowFault("author_blocks", 0), "");
}

// What is wrong with the order of the page's words against the fixture's
// expected text (every word, in reading order), or "" when nothing is.
std::string wordOrderFault(const std::string& name) {
  const std::string text = firstPageText(fixture(name + ".pdf"));
  const wordLine got = wordsOf(text), want = wordsOf(readFile(fixture(name + ".txt")));
  if (got == want) return "";
  std::size_t k = 0;
  while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
  return "word " + std::to_string(k) + " is \"" + (k < got.size() ? got[k] : "") + "\" not \"" +
         (k < want.size() ? want[k] : "") + "\" in:\n" + text;
}

// Tables whose cells hold lists and wrapped remarks (make_ruled_cells.py),
// the list's first line closer under the row's rule than a box a font size
// tall allows (0.76 to 0.86 font sizes, in 8, 10 and 12 points), ruled
// round every cell or only across: each cell is read whole, row by row.
// And tiles ruled round a section of rows drawn row by row, some rows with
// an empty first cell, the first line as close under the rule: read row by
// row.
TEST(TableRows, RuledCellsHoldTheirFirstLines) {
  const std::pair<const char*, std::vector<const char*>> gaps[] = {
      {"8", {"76", "80"}}, {"10", {"80", "84"}}, {"12", {"84", "86"}}};
  for (const auto& [size, gapsOfSize] : gaps) {
    for (const char* gap : gapsOfSize) {
      for (const char* rules : {"boxed", "across"}) {
        const std::string cells = std::string("cells_") + size + "_" + gap + "_" + rules;
        EXPECT_EQ(wordOrderFault(cells), "") << cells;
      }
      const std::string rows = std::string("rows_") + size + "_" + gap;
      EXPECT_EQ(wordOrderFault(rows), "") << rows;
    }
  }
}

// Tables of a word and eight numbers a row set by pdfTeX in an IEEEtran
// paper (make_tex_tables.py), in 8 and 9 points, the rows at the font's
// line space or 1.3 times it, ruled across or round every cell. The page
// is drawn row by row straight across the table's columns, which says
// nothing of columns; it still draws each table row across the cells, and
// the table reads row by row.
TEST(TableRows, TexTablesDrawnAcrossReadRowByRow) {
  for (const char* size : {"footnotesize", "small"}) {
    for (const char* stretch : {"10", "13"}) {
      for (const char* rules : {"across", "boxed"}) {
        const std::string name = std::string("ieee_") + size + "_" + stretch + "_" + rules;
        EXPECT_EQ(wordOrderFault(name), "") << name;
      }
    }
  }
}

}  // namespace
}  // namespace paglex::extractor
