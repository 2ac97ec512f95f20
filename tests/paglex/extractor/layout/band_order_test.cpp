// Bands of blocks one above the other, a white band across the page between
// them (tests/fixtures/pdf_bands): the band ends the gutter and parts the
// page, each band reads whole before the next whatever the page drew first;
// white inside columns (a paragraph break level in both, a heading's space
// in one) and a heading across two-column text part nothing new. Where the
// drawing cannot tell, a white higher than the text on either side of it
// parts the page.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;
using testing::wordsOf;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_bands/" + name; }

void expectSourceOrder(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    EXPECT_EQ(wordsOf(firstPageText(fixture(std::string(name) + ".pdf"))),
              wordsOf(readFile(fixture(std::string(name) + ".source.txt"))))
        << name;
  }
}

TEST(BandOrder, EachBandOfBlocksReadsWholeBeforeTheNext) {
  // A newspaper front (Chromium, a grid drawn column by column), an invoice
  // in pdfTeX (parboxes drawn left column then right) and one from
  // wkhtmltopdf (table cells), each two bands of two blocks; hand-placed
  // bands drawn right block first, or column by column down both bands.
  expectSourceOrder({"chrome_front_bands", "tex_invoice_bands", "wk_invoice_bands", "bands_right_first",
                     "bands_drawn_down"});
}

TEST(BandOrder, BlocksLaidOutAnewUnderALowWhiteReadBandByBand) {
  // Under a white of little more than a line, the blocks right of the
  // gutter stand at another place than over it: one invoice (the sender and
  // the facts far right over the bill-to and ship-to addresses) from a CSS
  // grid in Chromium (the white 18.7 in 9.5 points), pdfTeX minipages,
  // a LibreOffice Writer table and a wkhtmltopdf table; hand-placed ones
  // with a rule across the white, or drawn right block first.
  expectSourceOrder({"chrome_grid_invoice_bands", "tex_letterhead_bands", "lo_table_invoice_bands",
                     "wk_table_invoice_bands", "moved_blocks_ruled", "moved_blocks_right_first"});
}

TEST(BandOrder, AWhiteOfABlankLineKeepsColumnsAndFormsWhole) {
  // The same white where the blocks stand on: two columns of prose with a
  // heading level in both, a two-column index whose letters start level,
  // a form's labels beside their values, rows spaced wide, the values
  // standing further right after the white.
  expectSourceOrder({"prose_section_level", "index_letters_level", "form_rows_spaced_wide"});
}

TEST(BandOrder, WhiteInsideColumnsPartsNoBand) {
  // Two columns whose paragraphs break level with each other, one blank
  // line between, set solid or double spaced; a heading's space in the left column beside the right
  // one running on; a two-column article (pdfTeX) with 10 pt between
  // paragraphs and subsections in the columns; two-column text under and
  // over a section heading across (multicol).
  expectSourceOrder({"break_level_in_both", "double_spaced_break_level", "heading_gap_left", "tex_twocol_parskip",
                     "tex_multicol_heading_across"});
}

TEST(BandOrder, AWhiteThatOnlyHappensLevelInBothColumnsPartsNoBand) {
  // A white across both columns where no new row of blocks starts under
  // it: one column's float space beside the other's section space, the
  // right column going on lower; a heading in each column, level, over text
  // set half a line apart; two copies side by side, level row for row; a
  // white tall enough to end the gutter, the right column going on under it
  // a line before the left.
  expectSourceOrder({"float_space_one_side", "headings_level", "copies_level", "section_under_tall_white"});
}

TEST(BandOrder, WhereTheDrawingCannotTellATallWhitePartsThePage) {
  // Pages of too few words for the drawing to tell, or drawn out of order:
  // a running head and foot round a drawing with no text, each read as a
  // row; captions under two rows of pictures set far apart, row by row, the
  // page number last. Look-alikes: a short list in two columns at the line
  // space, and a grid of figures numbered and drawn down each column, read
  // column by column.
  expectSourceOrder({"tex_sparse_header_footer", "tex_sparse_captions_grid", "tex_sparse_list_columns",
                     "tex_sparse_figures_by_columns"});
}

}  // namespace
}  // namespace paglex::extractor
