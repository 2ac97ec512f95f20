// Tables in the shapes typesetters and report writers give them, read row
// by row: a remarks column wrapped over lines, a header word centred over
// two columns, section rows spanning the table, a table drawn column by
// column, rows far apart whose cells stand a little off one baseline. And
// prose standing side by side like cells, which reads as its paragraphs.
//
// A test named DISABLED_ reads its page wrongly today: the page's rows are
// found only after its paragraphs have grown down each column, and are not
// found again. Each loses the prefix when its page reads right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;
using wordList = std::vector<std::string>;

std::string fixture(const std::string& name) {
  return std::string(VOSTREL_FIXTURES) + "/pdf_table_row_shapes/" + name;
}

// The expected text's paragraphs (parted by blank lines), each its lines'
// words.
std::vector<std::vector<wordList>> paragraphsOf(const std::string& text) {
  std::vector<std::vector<wordList>> out(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    wordList words = testing::wordsOf(line);
    if (words.empty()) {
      if (!out.back().empty()) out.emplace_back();
    } else {
      out.back().push_back(std::move(words));
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

std::string joined(const wordList& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Where the run of words `run` first stands in `words` at or after `from`,
// or words.size().
std::size_t runAt(const wordList& words, const wordList& run, std::size_t from) {
  return static_cast<std::size_t>(std::search(words.begin() + static_cast<std::ptrdiff_t>(from), words.end(),
                                              run.begin(), run.end()) -
                                  words.begin());
}

// What is wrong with the rows of fixture `name`, or "" when nothing is.
// Every line of the expected text is a row (a title, a header row, a
// section row or a body row) whose words stand together in the page's
// words, in order, on one line or on lines that follow each other with no
// other word between; each row after the row above it. The words of the
// first `looseLines` lines (a header of two levels, whose cells a reader may
// take in another order) only have to come before the first row under them.
std::string rowRunFault(const std::string& name, std::size_t looseLines) {
  const std::string text = firstPageText(fixture(name + ".pdf"));
  const wordList got = testing::wordsOf(text);
  std::vector<wordList> rows;
  for (const std::vector<wordList>& p : paragraphsOf(readFile(fixture(name + ".txt")))) {
    rows.insert(rows.end(), p.begin(), p.end());
  }
  if (rows.size() <= looseLines) return "no rows expected";
  std::size_t from = 0;
  for (std::size_t r = looseLines; r < rows.size(); ++r) {
    const std::size_t at = runAt(got, rows[r], from);
    if (at == got.size()) {
      const bool anywhere = runAt(got, rows[r], 0) != got.size();
      return "\"" + joined(rows[r]) + "\" " + (anywhere ? "comes before the row above it" : "is not read as one row") +
             " in:\n" + text;
    }
    if (r == looseLines) {
      std::map<std::string, int> above;
      for (std::size_t k = 0; k < at; ++k) ++above[got[k]];
      for (std::size_t k = 0; k < looseLines; ++k) {
        for (const std::string& w : rows[k]) {
          if (above[w]-- <= 0) return "the header's \"" + w + "\" is not above the first row in:\n" + text;
        }
      }
    }
    from = at + rows[r].size();
  }
  return "";
}

// What is wrong with the paragraphs of fixture `name`, or "" when nothing
// is: each paragraph of the expected text (a poem's lines, a block of
// short lines) stands whole in the page's words, in order, with no other
// word inside it; with `inOrder` the paragraphs come in the expected order
// too (blocks side by side left to right).
std::string paragraphRunFault(const std::string& name, bool inOrder) {
  const std::string text = firstPageText(fixture(name + ".pdf"));
  const wordList got = testing::wordsOf(text);
  std::size_t from = 0;
  for (const std::vector<wordList>& p : paragraphsOf(readFile(fixture(name + ".txt")))) {
    wordList words;
    for (const wordList& line : p) words.insert(words.end(), line.begin(), line.end());
    const std::size_t at = runAt(got, words, inOrder ? from : 0);
    if (at == got.size()) {
      const bool anywhere = runAt(got, words, 0) != got.size();
      return "the paragraph \"" + joined(p.front()) + " ...\" " +
             (anywhere ? "comes before the one left of it" : "is not read whole") + " in:\n" + text;
    }
    from = at + words.size();
  }
  return "";
}

// A remarks column wrapped over one to three lines, the other cells one
// line: the row's cells, then the remark's lines, then the next row.
TEST(TableRowShapes, DISABLED_WrappedRemarksWithoutRules) { EXPECT_EQ(rowRunFault("remarks_open", 0), ""); }
TEST(TableRowShapes, WrappedRemarksUnderBooktabsRules) {
  EXPECT_EQ(rowRunFault("remarks_booktabs", 0), "");
}
TEST(TableRowShapes, WrappedRemarksRuledRoundEveryCell) { EXPECT_EQ(rowRunFault("remarks_hline", 0), ""); }

// A header word centred over two columns, alone over a second header row
// or beside the other columns' names in the one header row.
TEST(TableRowShapes, HeaderOverTheLastTwoColumnsOverASecondHeader) {
  EXPECT_EQ(rowRunFault("span_last_two", 2), "");
}
TEST(TableRowShapes, HeaderOverTheLastTwoColumnsInTheOneHeader) { EXPECT_EQ(rowRunFault("span_last_one", 0), ""); }
TEST(TableRowShapes, HeaderOverTheMiddleTwoColumnsOverASecondHeader) {
  EXPECT_EQ(rowRunFault("span_middle_two", 2), "");
}
TEST(TableRowShapes, HeaderOverTheMiddleTwoColumnsInTheOneHeader) {
  EXPECT_EQ(rowRunFault("span_middle_one", 0), "");
}

// A row naming each section, spanning the columns, over the section's rows.
TEST(TableRowShapes, DISABLED_SectionRowsUnderBooktabsRules) { EXPECT_EQ(rowRunFault("sections_booktabs", 0), ""); }
TEST(TableRowShapes, DISABLED_SectionRowsWithoutRules) { EXPECT_EQ(rowRunFault("sections_open", 0), ""); }

// An invoice drawn one column at a time, which says nothing of its rows:
// the cells stand level, the headers centred over their columns or at
// their left edges.
TEST(TableRowShapes, DISABLED_InvoiceDrawnColumnByColumnHeadersCentred) {
  EXPECT_EQ(rowRunFault("invoice_centred", 0), "");
}
TEST(TableRowShapes, DISABLED_InvoiceDrawnColumnByColumnHeadersLeft) { EXPECT_EQ(rowRunFault("invoice_left", 0), ""); }

// Twelve rows 28 points apart, each drawn across its ten cells, the
// letters of seven styles a size larger and each a little off the row's
// baseline (a font's table of symbols).
TEST(TableRowShapes, SymbolRowsFarApartWithCellsOffTheBaseline) { EXPECT_EQ(rowRunFault("symbols_28", 0), ""); }

// Prose side by side whose lines stand level as a table's cells do: each
// block reads whole.
TEST(TableRowShapes, PoemParagraphAndPoemSideBySideStayWhole) {
  EXPECT_EQ(paragraphRunFault("poem_prose_poem", true), "");
}
TEST(TableRowShapes, ShortLinesEndingInColonsBesideAParagraphStayWhole) {
  EXPECT_EQ(paragraphRunFault("colon_lines", true), "");
}
// The numbers in the margin may come before or after the paragraph, never
// inside it.
TEST(TableRowShapes, ParagraphWithMarksInTheMarginStaysWhole) {
  EXPECT_EQ(paragraphRunFault("margin_marks", false), "");
}

}  // namespace
}  // namespace paglex::extractor
