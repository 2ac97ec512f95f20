// Text set over a pattern of thin rules drawn closer than a line of text
// (slides over squared paper, tests/fixtures/pdf_patterns) reads line by
// line as if the rules were not there; rules that part a table's cells, a
// double rule under its head among them, still part them.
#include <gtest/gtest.h>

#include <string>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_patterns/" + name; }

TEST(PatternRules, PagesOverAPatternAndRuledTablesReadAsSet) {
  for (const char* name : {"squared_title_1mm", "squared_title_2mm", "squared_text_1mm", "ruled_tables"}) {
    EXPECT_EQ(firstPageText(fixture(std::string(name) + ".pdf")), readFile(fixture(std::string(name) + ".txt")))
        << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
