// HTML pages for the tests of the table grid budget.
#pragma once

#include <string>

// One table whose grid fills many times more character columns than the
// page has bytes: a tall cell (a hundred lines of one-letter words) beside
// three hundred narrow cells, which every line of that row pads. Alone the
// grid fits a document's budget; a second copy in the same document does
// not.
inline std::string TallTablePage() {
  std::string html = "<table><tr>";
  for (int i = 0; i < 300; ++i) html += "<td>x";
  html += "<tr><td>";
  for (int i = 0; i < 1500; ++i) html += "a ";
  for (int i = 1; i < 300; ++i) html += "<td>";
  return html + "</table>";
}

// Whether `text` holds a table drawn as a grid (its border lines).
inline bool HasGrid(const std::string& text) { return text.find("+---") != std::string::npos; }
