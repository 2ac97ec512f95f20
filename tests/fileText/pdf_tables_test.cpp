// Tables made by LibreOffice come out of the PDF reader with every cell's
// text once, and row by row where the layout keeps the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileText/pdf2txt.h"

namespace fileText {
namespace {

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Positions where the words of `cell` start in `text`.
std::vector<std::size_t> find(const std::vector<std::string>& text, const std::vector<std::string>& cell) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + cell.size() <= text.size(); ++i) {
    if (std::equal(cell.begin(), cell.end(), text.begin() + static_cast<std::ptrdiff_t>(i))) at.push_back(i);
  }
  return at;
}

TEST(PdfTables, LibreOfficeTablesComeOutRowByRow) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/pdf_tables/";
  // A sheet printed without grid lines gives one paragraph per column
  // (three, too few for the table search); the page draws it row by row,
  // and so it reads. A cell of several paragraphs (numbered_cell, the
  // nested table's outer cell) reads them top to bottom. Each cell's text
  // comes out exactly once.
  for (const char* name : {"bordered_3x3", "merged_cells", "nested", "borderless_2x3", "sheet_50rows",
                           "numbered_cell"}) {
    PdfText reader;
    common::Result<std::string> text = reader.ToText(dir + name + ".pdf");
    ASSERT_TRUE(text.ok()) << name << ": " << text.error().Text();
    const std::vector<std::string> got = words(*text);
    std::ifstream rows(dir + name + ".rows.txt");
    std::size_t previousRowEnd = 0;
    bool first = true;
    for (std::string row; std::getline(rows, row);) {
      std::size_t rowStart = SIZE_MAX, rowEnd = 0;
      for (std::size_t from = 0; from <= row.size();) {
        std::size_t bar = row.find(" | ", from);
        if (bar == std::string::npos) bar = row.size();
        const std::vector<std::string> cell = words(row.substr(from, bar - from));
        const std::vector<std::size_t> at = find(got, cell);
        ASSERT_EQ(at.size(), 1u) << name << ": \"" << row.substr(from, bar - from) << "\" in\n" << *text;
        rowStart = std::min(rowStart, at[0]);
        rowEnd = std::max(rowEnd, at[0]);
        from = bar + 3;
      }
      if (!first) {
        EXPECT_GT(rowStart, previousRowEnd) << name << ": row \"" << row << "\"";
      }
      previousRowEnd = rowEnd;
      first = false;
    }
  }
}

}  // namespace
}  // namespace fileText
