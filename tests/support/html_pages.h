// HTML pages for the tests of the table grid budget.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fileText/htmlXe/html_xe.h"

// One table whose grid fills many times more bytes than the page has: a
// tall cell (`words` one-letter words) beside three hundred narrow cells,
// which every line of that row pads.
inline std::string TallTablePage(int words) {
  std::string html = "<table><tr>";
  for (int i = 0; i < 300; ++i) html += "<td>x";
  html += "<tr><td>";
  for (int i = 0; i < words; ++i) html += "a ";
  for (int i = 1; i < 300; ++i) html += "<td>";
  return html + "</table>";
}

// A table whose grid is all padding: a cell of `lines` empty lines beside
// `columns` - 1 others. Written cell by cell it leaves nothing, so the
// text of a document of such pages is its grids and little else.
inline std::string BlankGridPage(int columns, int lines) {
  std::string html = "<table><tr>";
  for (int i = 0; i < columns; ++i) html += "<td>x";
  html += "<tr><td>";
  for (int i = 0; i < lines; ++i) html += "<br>";
  for (int i = 1; i < columns; ++i) html += "<td>";
  return html + "</table>";
}

// Whether `text` holds a table drawn as a grid (its border lines).
inline bool HasGrid(const std::string& text) { return text.find("+---") != std::string::npos; }

// A page of which two copies go into one document, and the texts of both
// copies: the first is drawn as a grid, the second finds the budget spent
// and is written cell by cell.
struct TwoCopies {
  std::string page;
  std::string grid;
  std::string cells;
};

// The smallest TallTablePage whose two copies come out that way in a
// document whose grid budget `budgetOf` gives for the page.
inline TwoCopies TwoCopiesOverOneBudget(
    const std::function<fileText::htmlXe::GridBudget(const std::string& page)>& budgetOf) {
  using fileText::htmlXe::HtmlReader;
  for (int words = 30; words < 100000; words += words / 8) {
    TwoCopies copies;
    copies.page = TallTablePage(words);
    fileText::htmlXe::GridBudget budget = budgetOf(copies.page);
    auto first = HtmlReader(budget).ByteToText(copies.page, fileText::htmlXe::kCharsetUtf8);
    auto second = HtmlReader(budget).ByteToText(copies.page, fileText::htmlXe::kCharsetUtf8);
    if (!first.ok() || !second.ok()) break;
    if (HasGrid(*first) && !HasGrid(*second)) {
      copies.grid = std::move(first).value();
      copies.cells = std::move(second).value();
      return copies;
    }
  }
  ADD_FAILURE() << "no page fills half of the budget";
  return {};
}
