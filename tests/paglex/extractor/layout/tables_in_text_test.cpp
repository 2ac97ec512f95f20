// Tables set at the line space between paragraphs of running text, as TeX
// sets a tabular with a narrow justified p{} column: each row reads whole,
// a wrapped cell's lines together inside its row, and the paragraphs round
// the table read as before. One column of text and two, two engines, rules
// or none, the wrapped column first, in the middle or last, its cells
// starting in capitals or in lower case.
#include <gtest/gtest.h>

#include <string>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_tables_in_text/" + name; }

// What is wrong with fixture `name`'s text, or "" when nothing is
// (`testing::lineRunFault`).
std::string lineRunFault(const std::string& name) {
  return testing::lineRunFault(fixture(name + ".pdf"), fixture(name + ".txt"));
}

TEST(TablesInText, EachRowReadsWholeWithItsWrappedCellAndTheParagraphsRoundItStay) {
  for (const char* name : {"tex_table_between_paragraphs", "lua_table_between_paragraphs",
                           "tex_table_beside_two_columns", "lua_booktabs_small", "tex_hline_float_top_of_column",
                           "tex_wrapped_column_first", "lua_wrapped_column_last_two_columns",
                           "tex_notes_in_lower_case"}) {
    EXPECT_EQ(lineRunFault(name), "") << name;
  }
}

// Shapes that stand like such a table and are none: three narrow justified
// columns of prose, their spaces wider than a cell gap, each paragraph read
// whole; a list of short items in a column beside prose, each item whole.
TEST(TablesInText, NarrowJustifiedProseAndAListBesideProseReadAsTheirParagraphs) {
  for (const char* name : {"lookalike_narrow_justified_columns", "lookalike_list_in_a_column"}) {
    EXPECT_EQ(lineRunFault(name), "") << name;
  }
}

// A ruled table with text right under its last rule, set by pdflatex: the
// line under the rule stands so close that its box runs through the rule,
// its letters under it. The last row reads whole, each cell of it whole,
// and the text under the rule reads after the table, none of it in the
// last row's cells. Rules round every cell or booktabs rules, tabularx or
// p{} columns, 10 to 12 points, a caption above or below.
TEST(TablesInText, RuledTablesEndAtTheirLastRule) {
  for (const char* name : {"ruled_tabularx_11pt_text_under", "ruled_p_columns_12pt_paragraph_under",
                           "ruled_tabularx_12pt_caption_above", "ruled_tabularx_10pt_caption_below"}) {
    EXPECT_EQ(lineRunFault(name), "") << name;
  }
}

// Text right under a rule that is no table: a heading's rule over a
// paragraph, words underlined at a tight line space, a listing framed by
// rules. Each paragraph and listing line reads whole, in order.
TEST(TablesInText, ProseAndListingsUnderRulesReadWhole) {
  for (const char* name : {"lookalike_prose_under_rules", "lookalike_listing_between_rules"}) {
    EXPECT_EQ(lineRunFault(name), "") << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
