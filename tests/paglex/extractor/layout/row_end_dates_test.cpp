// Dates set flush right on a title's line (tests/fixtures/pdf_dates, made
// by its make_fixtures.py): each reads with its title, before the lines
// under it, however late the page drew it after those lines (or before
// its title), on every entry or some, the last one too, and with the
// title's place under it in one paragraph with it; a column of dates the
// page drew after the whole list reads as that column. Look-alikes keep
// their reading: two columns of prose whose right column's first line
// stands level with a line of the left one, a sidebar's short lines beside
// a paragraph, labels beside their values, a note in the margin level with
// a line of prose, a list set in two columns in one face, a note level with
// a line that goes on lowercase from the line over it, a name in type going
// on in the text's face. A manual's key set
// lowercase on a line of its own reads with its default set flush right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout/drawing/page_drawing.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/page_rows.h"
#include "paglex/extractor/layout/rows/row_ends.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::kPage;
using testing::makeWord;
using testing::readFile;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_dates/" + name; }

TEST(RowEndDates, ADateReadsWithItsTitleBeforeTheLinesUnderIt) {
  for (const char* name : {"after_lines", "after_some", "after_last", "after_one_line", "after_footer",
                           "before_lines", "first_lines", "drawn_last", "title_place",
                           "two_columns", "sidebar", "form", "margin_note", "list_columns", "key_defaults",
                           "note_mid_line", "type_in_text"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// One row's words, each drawn right after the one before.
struct placedWord {
  const char* text;
  double Llx, Urx, y, fs;
};

// The regions the vote finds among `placed`, drawn in their order.
std::size_t rowEndRegions(const std::vector<placedWord>& placed) {
  layoutArena arena;
  std::vector<textWord*> words;
  pageDrawing drawing;
  for (const placedWord& p : placed) {
    words.push_back(makeWord(arena, p.text, p.Llx, p.y, p.Urx, p.y + p.fs, p.fs));
    words.back()->drawRank = words.size() - 1;
  }
  drawing.words = words;
  const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
  return voteRowEnds(buildPageRows(bag, drawing), nullptr).size();
}

// A title's row with its date and the line under it votes; each look-alike
// of it, a test of the vote failing, none.
TEST(RowEndDates, TheVoteAndItsLookAlikes) {
  const placedWord under{"Kingsport", 72, 117, 688, 10};
  struct voteCase {
    const char* name;
    std::vector<placedWord> words;
    std::size_t regions;
  };
  const placedWord title{"Engineer", 72, 150, 700, 10};
  const placedWord date{"2019", 500, 523, 700, 10};
  const std::vector<voteCase> cases = {
      {"a date on a title's line", {title, date, under}, 1},
      {"the date drawn after the line under", {title, under, date}, 0},
      {"an end larger than the start", {title, {"2019", 480, 523, 700, 14}, under}, 0},
      {"an item wider than its bullet", {{"\u2022", 72, 77, 700, 10}, {"Masonry", 440, 523, 700, 10}, under}, 0},
      {"page numbers going on", {title, {"354,", 480, 500, 700, 10}, {"357,", 503, 523, 700, 10}, under}, 0},
      {"a value after leader dots",
       {{"Harbour", 72, 110, 700, 10}, {".....", 113, 200, 700, 10}, {"59", 510, 523, 700, 10}, under},
       0},
      {"code and its comment",
       {{"Total(y);", 72, 150, 700, 10}, {"//", 480, 490, 700, 10}, {"sum", 493, 523, 700, 10}, under},
       0},
      {"a line going on from the row above", {{"quay", 72, 110, 700, 10}, {"wall", 113, 150, 700, 10}, date, under}, 0},
      {"a line going on from the line over it",
       {{"Harbour", 72, 150, 712, 10}, {"quay", 72, 110, 700, 10}, {"wall", 113, 150, 700, 10}, date, under},
       0},
      {"a key set lowercase under white",
       {{"Options", 72, 150, 740, 10}, {"slit-width", 72, 130, 700, 10}, date, under},
       1},
      {"a word under the end", {title, date, {"2020", 500, 523, 688, 10}}, 0},
  };
  for (const voteCase& c : cases) EXPECT_EQ(rowEndRegions(c.words), c.regions) << c.name;
}

// Thousands of titles, each with its date flush right: every title with a
// line under it votes, and titles one right under the other (their dates a
// column) vote none; either way the work stays a small multiple of the words.
TEST(RowEndDates, ManyTitleRowsStayCheap) {
  struct manyCase {
    const char* name;
    double pitch;
    bool lineUnder;
    std::size_t regions;
  };
  const std::size_t n = 3000;
  for (const manyCase& c : {manyCase{"a line under each", 40, true, n}, manyCase{"a column of dates", 12, false, 0}}) {
    layoutArena arena;
    std::vector<textWord*> words;
    for (std::size_t i = 0; i < n; ++i) {
      const double y = 100000 - c.pitch * static_cast<double>(i);
      words.push_back(makeWord(arena, "Engineer", 72, y, 112, y + 10, 10));
      words.push_back(makeWord(arena, "2019", 500, y, 523, y + 10, 10));
      if (c.lineUnder) words.push_back(makeWord(arena, "Kingsport", 72, y - 12, 117, y - 2, 10));
    }
    // Drawn as made: each title, its date, the line under it.
    pageDrawing drawing;
    drawing.words = words;
    for (std::size_t i = 0; i < words.size(); ++i) words[i]->drawRank = i;
    const wordBag bag = buildWordBag(words, kPage.Ury, nullptr, nullptr);
    const pageRows rows = buildPageRows(bag, drawing);
    std::size_t work = 0;
    EXPECT_EQ(voteRowEnds(rows, nullptr, nullptr, &work).size(), c.regions) << c.name;
    EXPECT_LE(work, 4 * words.size()) << c.name;
  }
}

}  // namespace
}  // namespace paglex::extractor
