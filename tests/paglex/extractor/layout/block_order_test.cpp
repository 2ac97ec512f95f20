// The order of blocks on hand-placed pages (tests/fixtures/pdf_blocks): a
// column's tail that runs on below the other columns' end is read with its
// column, over a footer or none, over a footline in pieces too, and so
// is one headed by a line of its own; a footer line under columns is read
// last, and so is one under the longest column
// drawn after them all; a pull quote over the middle of three
// columns reads with that column; a block over a gutter, the lines beside
// it shortened, reads as drawn and parts neither column; a framed box set
// in a column reads after the column's text under it, however drawn;
// sections stacked down the page read top down whichever the page drew
// first; a line whose height holds the text behind it (a chapter's numeral
// set hundreds of points high) reads first.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_blocks/" + name; }

void expectPages(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

// The words of a text in order, split at white space.
std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) {
    if (w.rfind("----------Page", 0) != 0) words.push_back(w);
  }
  return words;
}

// Pages printed by chromium (make_chromium_fixtures.py): their words in the
// order the page's text reads, whatever the line breaks.
void expectWords(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    EXPECT_EQ(wordsOf(firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsOf(readFile(fixture(std::string(name) + ".words.txt"))))
        << name;
  }
}

TEST(BlockOrder, ATailBelowTheOtherColumnsReadsWithItsColumn) {
  // Two columns, the left or the right one running on; three columns, the
  // middle one running on; a full-width footer under them drawn last or
  // first, or none.
  expectPages({"tail_left_footer", "tail_left", "tail_left_footer_first", "tail_left_long_footer",
               "tail_right_footer", "tail_middle_footer", "tail_middle"});
}

TEST(BlockOrder, AFooterLineUnderColumnsReadsLast) {
  // Three columns over a one-line footer that reaches across them all, or
  // ends under the middle one; the middle or the right column longest. Two
  // columns over a slide's footline in pieces, one under the left column.
  // A page number under blocks of two columns one under another, in the
  // white between the columns, drawn last or first.
  expectPages({"footer_three_areas", "footer_three_areas_short", "footer_three_areas_short_right_long",
               "footline_pieces", "glyph_list_page_number", "glyph_list_page_number_first"});
}

TEST(BlockOrder, BlocksOfTwoColumnsReadBlockByBlockUnderARaisedMark) {
  // Blocks of codes and names one under another, each drawn its left
  // column, then its right one; a block's first name carries a small
  // asterisk raised above its line (a row of its own, level with that
  // line). The block above reads whole before it, its right column too,
  // also where its left column runs a line past its right one.
  expectPages({"glyph_list_marks", "glyph_list_marks_longer_left"});
}

TEST(BlockOrder, AColumnTailInParagraphsReadsBeforeTheNextColumnOverAFootline) {
  // The left column in paragraphs, the last ones below the other columns'
  // end, over a footline in pieces: two or three columns, only the
  // footline's right-hand piece, the tail one paragraph.
  expectPages({"footline_tail_paragraphs", "footline_tail_paragraphs_three",
               "footline_tail_paragraphs_right_only", "footline_tail_one_paragraph"});
}

TEST(BlockOrder, AColumnTailHeadedByALineOfItsOwnReadsBeforeTheNextColumn) {
  // The left column runs on below the right one's end in a one-line
  // heading and a paragraph, over a full-width footer; the right column as
  // wide as the left one or a narrow sidebar.
  expectPages({"tail_heading_footer", "tail_heading_footer_sidebar"});
}

TEST(BlockOrder, AShortFooterUnderTheLongestColumnReadsLast) {
  // A footer too short to reach across the gutter, under the left column
  // that runs on below the others, drawn after all the columns: two or
  // three columns, a heading over them drawn late. A look-alike: the left
  // column's last paragraph, one line as short as the footer, drawn before
  // the right column, reads with its column.
  expectPages({"short_footer_left_tail", "short_footer_three", "short_footer_heading_late",
               "short_tail_before_right"});
}

TEST(BlockOrder, APullQuoteReadsWithItsColumnAndPartsNone) {
  // A quote over the middle of three columns, reaching into both
  // neighbours, whose lines beside it stop short: two lines or three,
  // reaching 25 or 40 into them, drawn last or in the middle column's flow.
  // A heading across all three columns from the left margin still parts
  // the sections above and below it.
  expectPages({"pull_quote_drawn_last", "pull_quote_in_flow", "pull_quote_three_lines", "heading_across_three"});
}

TEST(BlockOrder, ABlockOverTheGutterOfTwoColumnsPartsNeither) {
  // The lines beside it shortened in both columns: a 14-point italic quote
  // drawn after both columns or between them, a framed box of 9-point sans
  // lines drawn last. Each column reads whole, the block as drawn.
  expectWords({"quote_over_two_columns_last", "quote_over_two_columns_between", "sidebar_over_two_columns_last"});
}

TEST(BlockOrder, AFramedBoxSetInAColumnReadsAfterIt) {
  // Hand-placed (make_framed_box_fixtures.py), the column's paragraph
  // running on across the box: the box in the right column drawn last,
  // first, in place or font by font; in the left column, read before the
  // right column; in the middle one of three. From producers: a pdflatex
  // float framed in the left column's third paragraph, an aside with a
  // border floated into a paragraph of chromium's CSS columns, a Writer
  // frame anchored in a paragraph of the left column.
  expectWords({"box_right_last", "box_right_first", "box_right_in_place", "box_right_by_font", "box_left_in_place",
               "box_three_columns", "tex_sidebar_left", "chromium_aside_left", "writer_frame_left"});
}

TEST(BlockOrder, BoxesNotSetInAColumnReadWhereTheyStand) {
  // An equation boxed in the flow, a box between two paragraphs of a
  // column (the line above it a paragraph's last), a box at a column's top,
  // a frame across both columns (it parts them), the box's lines with no
  // frame, a box in a page of one column.
  expectWords({"boxed_equation_left", "box_top_of_right", "box_across_columns", "unframed_right", "box_one_column",
               "box_between_paragraphs"});
}

TEST(BlockOrder, ABandAcrossTwoColumnsStillPartsThem) {
  // A heading across both columns over their top, a table across the
  // middle of two columns, a quote in the flow of one of three columns.
  expectWords({"heading_over_two_columns", "table_across_two_columns", "quote_in_one_of_three"});
}

TEST(BlockOrder, StackedSectionsReadTopDown) {
  // Each section a heading over two columns; the lower section drawn first
  // or last, headings short or a full line, two or three sections.
  expectPages({"sections_lower_first", "sections_upper_first", "sections_wide_lower_first",
               "sections3_lower_first"});
}

TEST(BlockOrder, ALineWhoseHeightHoldsTheTextBehindItReadsByItsTop) {
  // A chapter's numeral hundreds of points high behind its title (and a
  // paragraph under the title) reads first; a large page number in a
  // corner, a section number beside its title and a drop capital beside
  // its paragraph's first lines read where they did.
  for (const char* name : {"numeral_behind_title", "numeral_over_title_and_text", "page_number_corner",
                           "numeral_beside_title", "drop_capital"}) {
    EXPECT_EQ(wordsOf(firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsOf(readFile(fixture(std::string(name) + ".txt"))))
        << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
