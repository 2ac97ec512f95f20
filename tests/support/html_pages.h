// HTML pages for the tests of the table grid budget, and what the tests of
// HTML tables look for in a text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fileText/htmlXe/html_xe.h"
#include "fileText/htmlXe/tablewriter/text.h"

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

// The lines of a text.
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Whether `word` (or a phrase) stands whole on a line of `text`, between
// spaces or line ends.
inline bool WholeOnALine(const std::string& text, const std::string& word) {
  for (const auto& line : LinesOf(text)) {
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
      const bool startOk = at == 0 || line[at - 1] == ' ';
      const bool endOk = at + word.size() == line.size() || line[at + word.size()] == ' ';
      if (startOk && endOk) return true;
    }
  }
  return false;
}

// The words of a text as they stand on its lines (parted by spaces and
// line feeds), each as often as it stands whole.
inline std::multiset<std::string> WordsOnLines(const std::string& text) {
  std::multiset<std::string> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ' && text[i] != '\n') continue;
    if (i > start) words.insert(text.substr(start, i - start));
    start = i + 1;
  }
  return words;
}

// The texts of the cells of a page written as "<td>text</td>".
inline std::vector<std::string> CellTexts(const std::string& html) {
  std::vector<std::string> texts;
  for (std::size_t at = html.find("<td>"); at != std::string::npos; at = html.find("<td>", at)) {
    at += 4;
    texts.push_back(html.substr(at, html.find("</td>", at) - at));
  }
  return texts;
}

// The columns a grid of one row of `cells` takes with each column at its
// widest word (pieces of text written without spaces included: its words
// fit side by side no narrower), or the page's 80 when that is wider.
inline int WidestWordsOrPage(const std::vector<std::string>& cells) {
  int columns = 1;  // the left border; each column adds "| " and " " beside its text
  for (const auto& cell : cells) columns += fileText::htmlXe::tablewriter::WrapString(cell, 0).limit + 3;
  return std::max(columns, 80);
}
