// A list's numbers standing apart from their items, found in the page's
// rows before paragraphs grow: each reads on its item's first line, where
// enough items start at one edge and no item's line goes on with the
// sentence above; a listing's line numbers, counting up row by row; and
// the cost on pages of many numbers.
#include "paglex/extractor/layout/rows/list_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::kPage;
using testing::layOut;
using testing::makeWord;
using testing::markPage;
using testing::writePhrase;

// A line of the page: its text at x (font size 10, 5 wide a character),
// and the number standing at x = 80 level with it ("" for none); a mark
// in a slightly larger font after the text ("" for none), as a formula's
// sign draws.
struct listLine {
  std::string number, text;
  double x = 100;
  std::string larger = {};
};

// The lines from baseline 800 down, 12 apart, numbers drawn after every
// line; each paragraph laid out as its lines joined by "/".
std::vector<std::string> readList(const std::vector<listLine>& lines) {
  markPage page;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double y = 800 - 12 * static_cast<double>(k);
    writePhrase(page, lines[k].text, lines[k].x, y);
    if (!lines[k].larger.empty()) {
      writePhrase(page, lines[k].larger, lines[k].x + 5 * static_cast<double>(lines[k].text.size() + 1), y, 10.5);
    }
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!lines[k].number.empty()) writePhrase(page, lines[k].number, 80, 800 - 12 * static_cast<double>(k));
  }
  return layOut(page);
}

TEST(ListNumbers, NumbersReadOnTheLinesTheyStandLevelWith) {
  struct listCase {
    const char* name;
    std::vector<listLine> lines;
    std::vector<std::string> paragraphs;
  };
  const std::vector<listCase> cases = {
      {"numbers level with lines 0, 2 and 3",
       {{"1.", "first"}, {"", "more"}, {"2.", "second"}, {"3.", "third"}, {"", "last"}},
       {"1. first/more/2. second/3. third/last"}},
      {"two numbers are no list",
       {{"1.", "first"}, {"", "more"}, {"2.", "second"}, {"", "third"}, {"", "last"}},
       {"1.", "2.", "first/more/second/third/last"}},
      {"a number level with an indented line stands before no item, and two numbers are no list",
       {{"1.", "first"}, {"2.", "more", 120}, {"3.", "second"}, {"", "third"}},
       {"1./2./3.", "first/more/second/third"}},
      {"numbers of one-line items",
       {{"1.", "first"}, {"2.", "more"}, {"3.", "second"}, {"", "third"}, {"4.", "last"}},
       {"1. first/2. more/3. second/third/4. last"}},
      // Marks beside a justified paragraph, each level with a line that
      // goes on with the sentence of the line above, which runs to the
      // right edge: no list. The same lines after full stops are items.
      {"marks beside a justified paragraph going on mid-sentence",
       {{"", "aaaa bbbb cccc dddd"},
        {"1.", "eeee ffff gggg hhhh"},
        {"2.", "iiii jjjj kkkk llll"},
        {"3.", "mmmm nnnn oooo pppp"},
        {"", "qqqq rrrr"}},
       {"1./2./3.", "aaaa bbbb cccc dddd/eeee ffff gggg hhhh/iiii jjjj kkkk llll/mmmm nnnn oooo pppp/qqqq rrrr"}},
      {"the same paragraph's sentences ending at the right edge",
       {{"", "aaaa bbbb cccc ddd."},
        {"1.", "eeee ffff gggg hhh."},
        {"2.", "iiii jjjj kkkk lll."},
        {"3.", "mmmm nnnn oooo pppp"},
        {"", "qqqq rrrr"}},
       {"aaaa bbbb cccc ddd./1. eeee ffff gggg hhh./2. iiii jjjj kkkk lll./3. mmmm nnnn oooo pppp/qqqq rrrr"}},
      // A word broken at a line's end goes on under it: the line under
      // it starts no item, so two numbers are left.
      {"a line under a hyphen starts no item",
       {{"1.", "first"}, {"", "brok-"}, {"2.", "en"}, {"3.", "second"}, {"", "last"}},
       {"1.", "2./3.", "first/brok-/en/second/last"}},
      // Items a line apart. The first one's second line starts a little
      // left of its first and ends in a larger sign; its short last line
      // goes on with a word broken at the line above, and reads in the
      // item all the same.
      {"an item's last line under a line with a larger sign",
       {{"1.", "aaaa bbbb cccc", 103},
        {"", "dddd eeee", 100, "-"},
        {"", "ffff gggg quan-"},
        {"", "tities."},
        {"", ""},
        {"2.", "second", 103},
        {"", ""},
        {"3.", "third", 103}},
       {"1. aaaa bbbb cccc/dddd eeee -/ffff gggg quan-/tities.", "2. second", "3. third"}},
  };
  for (const listCase& c : cases) EXPECT_EQ(readList(c.lines), c.paragraphs) << c.name;
}

// The page's rows of `words`, known to no drawing.
struct rowsPage {
  layoutArena arena;
  std::vector<textWord*> words;
  pageRows rows;

  void word(const std::string& text, double x, double y) {
    words.push_back(makeWord(arena, text, x, y, x + 5 * static_cast<double>(text.size()), y + 10, 10));
  }
  listNumbersMarked mark(const pageDrawing& drawing = pageDrawing{}) {
    const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    rows = buildPageRows(bag, pageDrawing{});
    return markListNumbers(rows, drawing);
  }
  // Marks the page drawn as a listing's numbers are: every line first,
  // then the plain numbers.
  listNumbersMarked markNumbersDrawnLast() {
    pageDrawing drawing;
    for (const bool numbers : {false, true}) {
      for (textWord* w : words) {
        if (isNumber(*w) != numbers) continue;
        w->drawRank = drawing.words.size();
        drawing.words.push_back(w);
      }
    }
    return mark(drawing);
  }
};

TEST(ListNumbers, ManyNumbersStayCheap) {
  // Thousands of numbers each before a line of one long ragged column.
  {
    rowsPage page;
    const std::size_t n = 3000;
    static const char* const items[] = {"item", "items", "it"};
    for (std::size_t i = 0; i < n; ++i) {
      const double y = 100000 - 12 * static_cast<double>(i);
      page.word("1.", 80, y);
      page.word(items[i % 3], 100, y);
    }
    const listNumbersMarked marked = page.mark();
    EXPECT_EQ(marked.numbers, n);
    EXPECT_LE(marked.steps, common::limits::kMaxLabelRowStepsPerPara * (page.words.size() + 1));
  }
  // Lists of three items each at an edge of its own, their rows spread
  // down the whole page: each list's column spans every row.
  {
    rowsPage page;
    const std::size_t n = 3000;
    for (std::size_t i = 0; i < n; ++i) {
      const double y = 100000 - 12 * static_cast<double>(i), x = 100 + 0.5 * static_cast<double>(i % (n / 3));
      page.word("1.", x - 20, y);
      page.word("item", x, y);
    }
    const listNumbersMarked marked = page.mark();
    EXPECT_LE(marked.steps, common::limits::kMaxLabelRowStepsPerPara * (page.words.size() + 1));
  }
}

// A row of the page from baseline 800 down, 12 apart: its words, each at
// its x ("" for an empty row).
struct numberedRow {
  std::vector<std::pair<std::string, double>> words;
};

// "number>first" for each number led into a line's first word.
std::vector<std::string> ledIn(const std::vector<numberedRow>& rowsDown) {
  rowsPage page;
  for (std::size_t k = 0; k < rowsDown.size(); ++k) {
    for (const auto& [text, x] : rowsDown[k].words) page.word(text, x, 800 - 12 * static_cast<double>(k));
  }
  page.markNumbersDrawnLast();
  std::vector<std::string> out;
  for (const textWord* w : page.words) {
    if (w->leadsInto != nullptr) out.push_back(w->text + ">" + w->leadsInto->text);
  }
  return out;
}

TEST(ListNumbers, ListingNumbersCountingUpRowByRowLeadIntoTheirLines) {
  struct listingCase {
    const char* name;
    std::vector<numberedRow> rows;
    std::vector<std::string> led;
  };
  const std::vector<listingCase> cases = {
      {"code indented at any depth, a blank line's number alone",
       {{{{"1", 80}, {"def", 100}}},
        {{{"2", 80}, {"with", 120}}},
        {{{"3", 80}, {"rows", 140}}},
        {{{"4", 80}}},
        {{{"5", 80}, {"return", 120}}}},
       {"1>def", "2>with", "3>rows", "5>return"}},
      {"numbers of one and two digits flush right",
       {{{{"8", 85}, {"a", 100}}}, {{{"9", 85}, {"b", 120}}}, {{{"10", 80}, {"c", 100}}}, {{{"11", 80}, {"d", 100}}}},
       {"8>a", "9>b", "10>c", "11>d"}},
      {"a poem numbered every fifth line",
       {{{{"5", 80}, {"aa", 100}}}, {{{"bb", 100}}}, {{{"cc", 100}}}, {{{"dd", 100}}}, {{{"ee", 100}}},
        {{{"10", 75}, {"ff", 100}}}},
       {}},
      {"a table's figures counting no way",
       {{{{"12", 80}, {"apples", 100}}}, {{{"7", 85}, {"pears", 100}}}, {{{"30", 80}, {"plums", 100}}}},
       {}},
      {"numbers counting down",
       {{{{"3", 80}, {"a", 100}}}, {{{"2", 80}, {"b", 100}}}, {{{"1", 80}, {"c", 100}}}},
       {}},
      {"two numbers are no listing",
       {{{{"1", 80}, {"a", 100}}}, {{{"2", 80}, {"b", 100}}}, {{{"c", 100}}}},
       {}},
      {"numbers flush at no edge",
       {{{{"1", 80}, {"a", 100}}}, {{{"2", 70}, {"b", 100}}}, {{{"3", 90}, {"c", 100}}}},
       {}},
      {"a line far right of its number is none of its",
       {{{{"1", 80}, {"a", 100}}}, {{{"2", 80}, {"b", 300}}}, {{{"3", 80}, {"c", 120}}}},
       {"1>a", "3>c"}},
      {"lines all flush at one edge are a table's cells",
       {{{{"1", 80}, {"Kalendis", 100}}}, {{{"2", 80}, {"ante", 100}}}, {{{"3", 80}, {"pridie", 100}}}},
       {}},
  };
  for (const listingCase& c : cases) EXPECT_EQ(ledIn(c.rows), c.led) << c.name;
  // The same indented rows drawn row by row, each number just before its
  // line, as a table draws its rows: no listing.
  rowsPage page;
  pageDrawing drawing;
  for (std::size_t k = 0; k < 4; ++k) {
    page.word(std::to_string(k + 1), 80, 800 - 12 * static_cast<double>(k));
    page.word("line", 100 + 20 * static_cast<double>(k % 2), 800 - 12 * static_cast<double>(k));
  }
  for (textWord* w : page.words) {
    w->drawRank = drawing.words.size();
    drawing.words.push_back(w);
  }
  EXPECT_EQ(page.mark(drawing).numbers, 0U);
}

TEST(ListNumbers, ListingNumbersStayCheap) {
  // Thousands of rows numbered, counting up or all alike: one look at the
  // next row's numbers a number.
  for (const bool counting : {true, false}) {
    rowsPage page;
    const std::size_t n = 3000;
    for (std::size_t i = 0; i < n; ++i) {
      const double y = 100000 - 12 * static_cast<double>(i);
      page.word(counting ? std::to_string(i + 1) : "7", 60, y);
      page.word("line", 100 + 20 * static_cast<double>(i % 2), y);
    }
    const listNumbersMarked marked = page.markNumbersDrawnLast();
    EXPECT_EQ(marked.numbers, counting ? n : 0);
    EXPECT_LE(marked.steps, common::limits::kMaxLabelRowStepsPerPara * (page.words.size() + 1));
  }
}

TEST(ListNumbers, ItemsSideBySideInEveryBandKeepEveryWordOnce) {
  // Forty numbered lists side by side, each of thirty items of two lines:
  // every item looks for its lines among the bags of the band under it,
  // which all forty lists share. Every word reads once, whatever the join
  // takes in before its budget is spent.
  markPage page;
  std::size_t words = 0;
  for (std::size_t c = 0; c < 40; ++c) {
    const double x = 20 + 24 * static_cast<double>(c);
    for (std::size_t k = 0; k < 30; ++k) {
      const double y = 980 - 30 * static_cast<double>(k);
      writePhrase(page, "1.", x, y);
      writePhrase(page, "ab", x + 12, y);
      writePhrase(page, "cd", x + 12, y - 12);
      words += 3;
    }
  }
  std::size_t read = 0;
  for (const std::string& para : layOut(page)) {
    for (std::size_t at = 0; at < para.size();) {
      const std::size_t end = para.find_first_of(" /", at);
      if (end != at) ++read;
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  EXPECT_EQ(read, words);
}

}  // namespace
}  // namespace paglex::extractor
