// Reading order of right-to-left text: lines given as they lie on the page,
// left to right, come out in the order they are read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/utf.h"
#include "paglex/extractor/layout/bidi_order.h"

namespace paglex::extractor {
namespace {

// One piece per code point, except where a piece is given as "[..]".
std::vector<std::string> piecesOf(std::string_view line) {
  std::vector<std::string> out;
  for (std::size_t pos = 0; pos < line.size();) {
    if (line[pos] == '[') {
      const std::size_t end = line.find(']', pos);
      out.emplace_back(line.substr(pos + 1, end - pos - 1));
      pos = end + 1;
      continue;
    }
    const std::size_t start = pos;
    common::NextUtf8(line, pos);
    out.emplace_back(line.substr(start, pos - start));
  }
  return out;
}

std::string read(std::string_view line) {
  const std::vector<std::string> pieces = piecesOf(line);
  const std::vector<std::string_view> views(pieces.begin(), pieces.end());
  std::string out;
  for (std::size_t i : readingOrder(views)) out += pieces[i];
  return out;
}

TEST(BidiOrder, ReadingOrderTable) {
  struct readCase {
    const char* name;
    const char* onPage;  // left to right
    const char* read;
  };
  const readCase cases[] = {
      {"Latin keeps its order", "see here 12", "see here 12"},
      {"Hebrew words", "םלוע םולש", "שלום עולם"},
      {"Arabic words", "صنلا نم ديزمو", "ومزيد من النص"},
      {"digits keep their order in an Arabic line", "صنلا 2024 هذه", "هذه 2024 النص"},
      {"a ligature piece stays whole", "2024 م[لا]س", "سلام 2024"},
      {"Latin inside a Hebrew line", "Writer לש 365 הסרג", "גרסה 365 של Writer"},
      {"a Hebrew word inside a Latin line", "see םולש here", "see שלום here"},
      {"a Latin line ending in a Hebrew word", "one two three םולש", "one two three שלום"},
      {"an empty piece (a glyph without text) is kept", "ג[]בא", "אבג"},
      {"no pieces", "", ""},
  };
  for (const readCase& c : cases) EXPECT_EQ(read(c.onPage), c.read) << c.name;
}

TEST(BidiOrder, HoldsRightToLeft) {
  struct rtlCase {
    const char* text;
    bool holds;
  };
  const rtlCase cases[] = {
      {"", false},
      {"plain Latin", false},
      {"Ελληνικά Кириллица", false},
      {"日本語 ١٢٣", false},  // Arabic-Indic digits are no letters
      {"a ש b", true},
      {"سلام", true},
      {"\uFEFB", true},      // the lam-alef presentation form
      {"\U00010900", true},  // Phoenician
  };
  for (const rtlCase& c : cases) EXPECT_EQ(holdsRightToLeft(c.text), c.holds) << c.text;
}

}  // namespace
}  // namespace paglex::extractor
