// Pages of listings whose line numbers read with their lines, set by a
// script (tests/fixtures/pdf_listing_numbers): numbers too wide to start
// where the narrower ones above them do, and numbers in the code's size
// drawn after their lines or just before them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;
using testing::readFile;

// The lines of a text that hold more than white space, each with its white
// space squeezed to single spaces; page marks left out.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string squeezed;
    for (std::string w; words >> w;) squeezed += (squeezed.empty() ? "" : " ") + w;
    if (!squeezed.empty() && squeezed.rfind("----------Page", 0) != 0) out.push_back(squeezed);
  }
  return out;
}

TEST(ListingNumbers, EachLineReadsAfterItsNumber) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_listing_numbers/";
  for (const char* name : {"twoup_wide_numbers", "same_size_after", "same_size_before"}) {
    EXPECT_EQ(linesOf(firstPageText(dir + name + ".pdf")), linesOf(readFile(dir + name + ".txt"))) << name;
  }
}

}  // namespace
}  // namespace paglex::extractor
