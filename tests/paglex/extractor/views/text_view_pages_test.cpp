// The text view of whole pages: paragraphs part by a blank line unless the
// one before ends on the baseline where the next starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;
using testing::wordsOf;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_breaks/" + name; }

std::vector<std::string> linesOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

// Is `part` a run of whole words of `line`?
bool isRunOf(const std::string& part, const std::string& line) {
  const std::vector<std::string> p = wordsOf(part), l = wordsOf(line);
  return !p.empty() && std::search(l.begin(), l.end(), p.begin(), p.end()) != l.end();
}

TEST(TextViewPages, ColumnsOfOneParagraphEachPartByABlankLine) {
  // The right column's first line stands level with the left column's
  // first line, not with its last.
  EXPECT_EQ(firstPageText(fixture("columns_one_paragraph.pdf")), readFile(fixture("columns_one_paragraph.txt")));
}

TEST(TextViewPages, NoLineJoinsWordsOfTwoLines) {
  // A listing line whose end stands apart from its start, right of the
  // lines below it: wherever that end is read, it is not glued to the end
  // of another line.
  const std::string want = readFile(fixture("code_cut_line.txt"));
  const std::string got = firstPageText(fixture("code_cut_line.pdf"));
  for (const std::string& line : linesOf(got)) {
    const std::vector<std::string> source = linesOf(want);
    EXPECT_TRUE(std::any_of(source.begin(), source.end(), [&](const std::string& s) { return isRunOf(line, s); }))
        << "\"" << line << "\" is on no line of the page";
  }
  std::vector<std::string> gotWords = wordsOf(got), wantWords = wordsOf(want);
  std::sort(gotWords.begin(), gotWords.end());
  std::sort(wantWords.begin(), wantWords.end());
  EXPECT_EQ(gotWords, wantWords);
}

// A word broken at a line's end whose row goes on past it (a parallel
// edition's right side numbering its lines after them, a table row drawn
// across a wrapped cell beside its amount) reads whole, with no number in
// it; what stands after it on the row reads after it.
TEST(TextViewPages, AWordBrokenBeforeWhatItsRowHoldsAfterItReadsWhole) {
  struct pageCase {
    const char* file;
    std::vector<std::string> whole;   // words of the page's text
    std::vector<std::string> broken;  // in it nowhere
  };
  const std::vector<pageCase> cases = {
      {"wrapped_cell_figures.pdf",
       {"accommodation", "participants", "equipment", "451.13", "1207.50"},
       {"accom-", "partici-", "equip-"}},
      {"parallel_right_numbers.pdf",
       {"au\u00DFerordentlich", "charakteristisch", "Beharrlichkeit", "2", "4", "6"},
       {"au\u00DFerordentlich2", "charak-", "Behar-", "teristisch"}},
  };
  for (const pageCase& c : cases) {
    const std::string text = firstPageText(std::string(VOSTREL_FIXTURES) + "/pdf_line_ends/" + c.file);
    const std::vector<std::string> words = wordsOf(text);
    for (const std::string& w : c.whole) {
      EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << c.file << ": " << w << " in\n" << text;
    }
    for (const std::string& w : c.broken) {
      EXPECT_EQ(std::find(words.begin(), words.end(), w), words.end()) << c.file << ": " << w << " in\n" << text;
    }
  }
  // The row reads as its source sets it: the wrapped cell whole, its broken
  // words joined, then the amount.
  const std::string table = firstPageText(std::string(VOSTREL_FIXTURES) + "/pdf_line_ends/wrapped_cell_figures.pdf");
  EXPECT_NE(table.find("accommodation of the participants\n451.13"), std::string::npos) << table;
}

// A label set over a sentence on its row (a list of labels typeset over the
// text before it) is drawn over the sentence's words: a word starting
// inside the label is no part of it; the list's other rows, number, label,
// leader dots and page number, read as they stand.
TEST(TextViewPages, AWordStartingInsideALabelDrawnOverItIsNoPartOfIt) {
  const std::string text = firstPageText(std::string(VOSTREL_FIXTURES) + "/pdf_overprint/labels_over_sentences.pdf");
  const std::vector<std::string> words = wordsOf(text);
  for (const char* w : {"plant", "visible", "3.6", "foosectionlabel", "3.6.1", "foosubsectionlabel",
                        "pythagoreantheorem", "12"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w << " in\n" << text;
  }
  for (const char* w : {"somelabelplant", "ussomelabelplant", "invisiblelabelvisible"}) {
    EXPECT_EQ(std::find(words.begin(), words.end(), w), words.end()) << w << " in\n" << text;
  }
  const std::vector<std::string> lines = linesOf(text);
  const auto row = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("3.6 foosectionlabel .", 0) == 0; });
  ASSERT_NE(row, lines.end()) << text;
  EXPECT_EQ(wordsOf(*row).back(), "11") << *row;
}

}  // namespace
}  // namespace paglex::extractor
