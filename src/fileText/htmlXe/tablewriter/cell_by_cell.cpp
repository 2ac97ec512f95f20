// A table written cell by cell: what stands in the place of a grid that has
// no room (a table inside a column narrower than its words side by side)
// or that the document's grid budget cannot pay for.
#include <algorithm>

#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

// `text` with the tables it refers to written cell by cell in their place;
// a mark that refers to no table goes.
void expand(std::string_view text, const NestedTables* nested, std::string& out) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t mark = std::min(text.find(kNestedTable, pos), text.size());
    out.append(text.substr(pos, mark - pos));
    if (mark == text.size()) break;
    std::size_t length = 0;
    const Table* table = nested != nullptr ? nested->Find(text.substr(mark), length) : nullptr;
    if (table == nullptr) {
      pos = mark + 1;
      continue;
    }
    pos = mark + length;
    // As deep as tables nest in cells, which the HTML walk bounds.
    table->WriteCells(out);
  }
}

}  // namespace

void Table::ForEachCellText(const std::function<void(const std::string&)>& put) const {
  for (const auto& t : headerTexts_) put(t);
  for (const auto& row : rowTexts_) {
    for (const auto& t : row) put(t);
  }
  for (const auto& t : footerTexts_) put(t);
}

void Table::WriteCells(std::string& out) const {
  const std::size_t start = out.size();
  ForEachCellText([&](const std::string& cell) {
    expand(cell, nested_, out);
    out += '\n';
  });
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), IsLineMark), out.end());
}

std::vector<std::string> Table::CellLines() const {
  std::string cells;
  WriteCells(cells);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < cells.size();) {
    const std::size_t end = std::min(cells.find('\n', start), cells.size());
    if (end > start) lines.emplace_back(cells, start, end - start);
    start = end + 1;
  }
  return lines;
}

}  // namespace fileText::htmlXe::tablewriter
