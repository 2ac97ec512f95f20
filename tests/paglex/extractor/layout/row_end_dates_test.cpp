// Dates set flush right on a title's line (tests/fixtures/pdf_dates, made
// by its make_fixtures.py): each reads with its title, before the lines
// under it, however late the page drew it after those lines (or before
// its title), on every entry or some, the last one too; a column of dates
// the page drew after the whole list reads as that column.
#include <gtest/gtest.h>

#include <string>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_dates/" + name; }

TEST(RowEndDates, ADateReadsWithItsTitleBeforeTheLinesUnderIt) {
  for (const char* name : {"after_lines", "after_some", "after_last", "after_one_line", "after_footer",
                           "before_lines", "first_lines", "drawn_last"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
