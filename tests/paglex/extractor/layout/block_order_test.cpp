// The order of blocks on hand-placed pages (tests/fixtures/pdf_blocks): a
// column's tail that runs on below the other columns' end is read with its
// column, over a footer or none.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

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

TEST(BlockOrder, ATailBelowTheOtherColumnsReadsWithItsColumn) {
  // Two columns, the left or the right one running on; three columns, the
  // middle one running on; a full-width footer under them drawn last or
  // first, or none.
  expectPages({"tail_left_footer", "tail_left", "tail_left_footer_first", "tail_left_long_footer",
               "tail_right_footer", "tail_middle_footer", "tail_middle"});
}

}  // namespace
}  // namespace paglex::extractor
