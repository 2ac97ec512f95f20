// Marks of one glyph before a form's labels (ticks, crosses) read with
// their labels however the page drew them; look-alikes drawn in order, and
// marks standing apart from any label, read as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::layOut;
using testing::markPage;
using testing::readFile;
using testing::wordsOf;
using testing::writePhrase;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_form_marks/" + name; }

TEST(FormMarks, ATickDrawnOverAFormReadsWithItsLabel) {
  // A form drawn whole, each option a box with its label beside it, the
  // ticks drawn into the boxes afterwards: each box's side stood as a wall
  // between a tick and its label, and the ticks of a row read after the
  // label before them ("Student X Regular"), the last after its label.
  // Drawn in order (each tick right before its label) and the look-alikes
  // led by a glyph of their own drawn in order read as they did.
  for (const char* name : {"ticks_overlaid", "ticks_in_order", "checkbox_glyphs"}) {
    EXPECT_EQ(wordsOf(firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsOf(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

TEST(FormMarks, AMarkFarFromAnyWordLeadsIntoNone) {
  // A table's crosses drawn after its text, each in a cell several font
  // sizes from the next cell's text: no cross reads before a row's name.
  const std::vector<std::string> words = wordsOf(firstPageText(fixture("ticks_in_table.pdf")));
  ASSERT_EQ(words.size(), wordsOf(readFile(fixture("ticks_in_table.txt"))).size());
  for (std::size_t k = 0; k + 1 < words.size(); ++k) {
    const std::string& next = words[k + 1];
    EXPECT_FALSE(words[k] == "X" && (next == "Backups" || next == "Support" || next == "Sharing")) << k;
  }
}

TEST(FormMarks, ACrossDrawnBeforeTheCellRightOfItLeadsIntoNone) {
  // A grid of one-letter cells, crosses in its third column, drawn column
  // by column: each cross stands just before the word of the cell right of
  // it, drawn later. A mark reads with a label drawn before it only (a
  // tick drawn over the form); the grid reads whole, row by row or column
  // by column, never a cross with the word beside it.
  const std::vector<std::string> rows = wordsOf(readFile(fixture("letters_by_column.txt")));
  const std::vector<std::string> columns{"a", "v", "m", "k", "b", "w", "n", "X", "x", "X", "L", "do", "yo", "po", "cvb"};
  const std::vector<std::string> words = wordsOf(firstPageText(fixture("letters_by_column.pdf")));
  EXPECT_TRUE(words == rows || words == columns) << ::testing::PrintToString(words);
}

TEST(FormMarks, ManyMarksCostLittle) {
  // 10,000 options, one a line, each label drawn first; then a tick before
  // every label, and 10,000 more stacked over the first tick: each asks for
  // the word right of it once, and every tick but the stacked ones reads
  // right before its label, in its paragraph.
  const int options = 10000;
  markPage page;
  for (int l = 0; l < options; ++l) writePhrase(page, "option", 53, 18.0 * (options - l));
  for (int l = 0; l < options; ++l) page.write("X", 45, 18.0 * (options - l), 10, 5);
  for (int k = 0; k < options; ++k) page.write("X", 45, 18.0 * options, 10, 5);
  std::size_t ticked = 0, labels = 0;
  for (const std::string& p : layOut(page)) {
    for (std::size_t at = 0; (at = p.find("option", at)) != std::string::npos; ++at) {
      ++labels;
      ticked += at >= 2 && p.compare(at - 2, 1, "X") == 0;
    }
  }
  EXPECT_EQ(labels, static_cast<std::size_t>(options));
  EXPECT_EQ(ticked, static_cast<std::size_t>(options));
}

}  // namespace
}  // namespace paglex::extractor
