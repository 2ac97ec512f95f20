/*
 * Turns the tables among paragraphs into their exported form: tables passes each one that
 * isExportable accepts to toTextTable. A cell's text and marks come from two separate walks, so
 * both take the same spellings; otherwise a line-end hyphen could go from one and stay in the
 * other.
 */
#include <algorithm>

#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

// A first-column cell that a list could have: a short text or a number.
bool looksLikeListMarker(const std::string& text) { return codePointCount(text) < 2 || matchesListMarker(text); }

TextTable toTextTable(const textTable& table, const wordSpellings& spellings) {
  TextTable out;
  out.W = std::max(table.w, 0);
  out.H = std::max(table.h, 0);
  // Negative sizes are raised to 0 first, as cast to size_t they would ask for a huge grid.
  out.Cells.assign(static_cast<std::size_t>(out.H), std::vector<TableCell>(static_cast<std::size_t>(out.W)));
  for (int y = 0; y < table.h; ++y) {
    for (int x = 0; x < table.w; ++x) {
      const textPara* p = table.get(x, y);
      if (p == nullptr) continue;
      TableCell& cell = out.Cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      cell.Text = text(*p, spellings);
      std::int64_t offset = 0;
      toTextMarks(*p, offset, cell.Marks, spellings);
    }
  }
  return out;
}

}  // namespace

bool isExportable(const textTable& table) {
  // Cells that read as paragraphs are a block of the text, no table.
  if (table.cellsReadAsParagraphs) return false;
  // One missing or longer first cell settles it: "1.", "2)", "iv" make a list, "1.", "Total" a
  // table. No rows at all also means no export.
  for (int y = 0; y < table.h; ++y) {
    const textPara* first = table.get(0, y);
    if (first == nullptr || !looksLikeListMarker(text(*first))) return true;
  }
  return false;
}

std::vector<TextTable> tables(const paraList& paras, const wordSpellings& spellings) {
  std::vector<TextTable> out;
  for (const textPara* p : paras) {
    if (p->table != nullptr && isExportable(*p->table)) out.push_back(toTextTable(*p->table, spellings));
  }
  return out;
}

std::vector<TextTable> tables(const paraList& paras) { return tables(paras, spellingsOf(paras)); }

}  // namespace paglex::extractor
