// The grid budget of a document: a table inside the cells of others is
// charged once, with the grid it is drawn in; a document whose budget runs
// out says so once on the debug sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fileText/htmlXe/html_xe.h"
#include "support/debug_sink.h"
#include "support/html_pages.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kDebugFile = CatchDebugLines("vostrel_html_budget_debug_");

std::string debugText() { return DebugLinesIn(kDebugFile); }

// Three levels of tables, the innermost of `rows` short rows of words,
// beside a wide column of the outer table that pads each of its lines.
std::string threeLevels(int rows) {
  std::string inner = "<table><tr><td>w<td>" + std::string(20, 'v');
  for (int i = 0; i < rows; ++i) inner += "<tr><td>w" + std::to_string(i);
  inner += "</table>";
  return "<table><tr><td>outer<table><tr><td>middle" + inner + "<td>m</table><td>" + std::string(30, 'o') +
         "</table>";
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HtmlGridBudget, NestedGridsChargedOnce) {
  // The page's budget is 16 KiB and 8 bytes per byte of it. Pages of
  // growing size up to one whose three grids write more than 60 % of that:
  // charged per level (the inner grids' lines again in each grid around
  // them), the outer grid would not fit; charged once, all three are drawn,
  // every word of the innermost table on a grid line.
  for (int rows = 50;; rows += rows / 4) {
    const std::string page = threeLevels(rows);
    const std::size_t budget = 16 * 1024 + 8 * page.size();
    auto text = fileText::htmlXe::HtmlReader().ByteToText(page, fileText::htmlXe::kCharsetUtf8);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    ASSERT_TRUE(text->starts_with("+---")) << rows << "\n" << text->substr(0, 400);
    // The border lines of the outer grid (top, bottom), and of the middle
    // and inner ones inside its cells (top, bottom each).
    ASSERT_GE(count(*text, "+---"), 6u) << rows;
    ASSERT_EQ(count(*text, " w" + std::to_string(rows - 1) + " "), 1u) << rows;
    ASSERT_LE(text->size(), budget) << rows;
    if (10 * text->size() > 6 * budget) break;
    ASSERT_LT(rows, 100000);
  }
}

TEST(HtmlGridBudget, OneDebugLinePerDocument) {
  // Three pages of one document, the last two beyond the budget the first
  // left: one line says the budget is spent.
  TwoCopies copies = TwoCopiesOverOneBudget([](const std::string& page) {
    return fileText::htmlXe::GridBudget::ForDocument(2 * page.size());
  });
  const std::size_t before = count(debugText(), "\n");
  fileText::htmlXe::GridBudget budget = fileText::htmlXe::GridBudget::ForDocument(2 * copies.page.size());
  fileText::htmlXe::HtmlReader reader(budget);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(reader.ByteToText(copies.page, fileText::htmlXe::kCharsetUtf8).ok());
  const std::string added = debugText().substr(0, std::string::npos);
  EXPECT_EQ(count(added, "\n") - before, 1u) << added;
  EXPECT_NE(added.find("budget"), std::string::npos) << added;
}

TEST(HtmlGridBudget, DebugLineSaysWhatWasRefused) {
  // A page read from a file, whose one table (two rows of 300 columns, a
  // tall cell padding every line) needs more than the page's whole budget:
  // the line names the file, the table's size and the amounts, all of the
  // budget still left.
  TempDir dir;
  const std::string page = TallTablePage(3000);
  const std::string path = dir.Write("tall.html", page);
  const std::string budget = std::to_string(16 * 1024 + 8 * page.size());
  const std::size_t before = debugText().size();
  auto text = fileText::htmlXe::HtmlReader().ToText(path);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_FALSE(HasGrid(*text));
  const std::string line = debugText().substr(before);
  for (const std::string& part : {path + ": ", std::string("2 rows and 300 columns"),
                                  "more than the " + budget + " bytes left", "budget of " + budget + " bytes (0 used)"}) {
    EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
  }
  EXPECT_EQ(count(line, "\n"), 1u) << line;
  EXPECT_EQ(line.find("spent"), std::string::npos) << line;
}

}  // namespace
