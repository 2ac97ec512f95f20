// The size of a drawn table, worked out from the laid-out cells before it
// is drawn: every line of a row pads every cell of the row, so a tall cell
// beside many others asks for far more bytes than the cells hold. Each term
// follows one step of the drawing in render.cpp; a cell's lines are each
// visited once, the lines a cell lacks (filled with blanks) are counted
// together.
#include <algorithm>

#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

constexpr int kHeaderRowKey = -1;
constexpr int kFooterRowKey = -2;
// The blank a row gives the lines its shorter cells lack.
constexpr std::string_view kFiller = "  ";

using Bytes = std::uint64_t;

// Bytes of a text padded with spaces to `width` columns; `extra` bytes of
// colour sequence (one column each) may stand around it.
Bytes padded(std::string_view s, int width, Bytes extra = 0) {
  const auto shown = static_cast<std::int64_t>(DisplayWidth(s)) + static_cast<std::int64_t>(extra);
  return s.size() + extra + static_cast<Bytes>(std::max<std::int64_t>(0, width - shown));
}

// The bytes ESC [ params m ... ESC [ 0 m add around a text.
Bytes colourBytes(const std::vector<std::string>& params, std::size_t col) {
  if (col >= params.size() || params[col].empty()) return 0;
  return params[col].size() + 7;
}

Bytes times(Bytes a, Bytes b) { return a * b; }

}  // namespace

std::uint64_t Table::borderBytes() const {
  Bytes border = newLine_.size();
  borderLine([&border](std::string_view piece, int n) { border += times(piece.size(), static_cast<Bytes>(std::max(n, 0))); });
  return border;
}

std::uint64_t Table::RenderedBytes() { return RenderedBytes(UINT64_MAX); }

std::uint64_t Table::RenderedBytes(std::uint64_t limit) {
  layout(Allowance{limit, 0, false});
  if (stopped_) return limit + 1;  // stopped only below UINT64_MAX
  // Counts stay far below 2^64: each is bounded by lines times columns of
  // cells held in memory.
  const Bytes border = borderBytes();
  Bytes total = borders_.Top ? border : 0;
  total += headerBytes();
  if (autoMergeCells_) {
    // Rows with their repeated cells blank, and the row lines between them
    // open above such cells: at most the plain rows and full row lines.
    Bytes open = pCenter_.size() + newLine_.size();
    for (int w : cs_) open += times(std::max<Bytes>(pRow_.size(), 1), static_cast<Bytes>(w) + 2) + pCenter_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      total += rowBytes(lines_[i], static_cast<int>(i), true);
      if (i > 0 && rowLine_) total += open;
    }
    if (rowLine_) total += border;
  } else {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      total += rowBytes(lines_[i], static_cast<int>(i), false);
      if (rowLine_) total += border;
    }
  }
  if (!rowLine_ && borders_.Bottom) total += border;
  total += footerBytes();
  if (caption_) {
    for (const auto& line : WrapString(captionText_, tableWidth()).lines) total += line.size() + 1;
  }
  return total;
}

std::uint64_t Table::headerBytes() const {
  if (headers_.empty()) return 0;
  const auto lines = static_cast<Bytes>(height(kHeaderRowKey));
  const bool colored = !headerParams_.empty();
  const Bytes lead = noWhiteSpace_ ? 0 : (borders_.Left ? pColumn_ : std::string(" ")).size();
  Bytes total = times(lines, lead + newLine_.size());
  for (std::size_t y = 0; y < cs_.size(); ++y) {
    const bool last = y + 1 == cs_.size();
    const Bytes sep = last && !borders_.Left ? 1 : (noWhiteSpace_ ? tablePadding_.size() : pColumn_.size());
    const Bytes spaces = noWhiteSpace_ ? (colored ? 1 : 0) : 2;
    const Bytes colour = colored ? colourBytes(headerParams_, y) : 0;
    total += times(lines, spaces + sep + colour);
    // The text is padded first and coloured after.
    Bytes present = 0;
    if (y < headers_.size()) {
      for (std::size_t x = 0; x < headers_[y].size() && x < lines; ++x) {
        total += padded(autoFmt_ ? Title(headers_[y][x]) : headers_[y][x], cs_[y]);
        ++present;
      }
    }
    total += times(lines - present, padded("", cs_[y]));
  }
  return hdrLine_ ? total + borderBytes() : total;
}

std::uint64_t Table::footerBytes() const {
  if (footers_.empty()) return 0;
  Bytes total = borders_.Bottom ? 0 : borderBytes();
  const auto lines = static_cast<Bytes>(height(kFooterRowKey));
  const bool colored = !footerParams_.empty();
  const Bytes lead = (borders_.Bottom ? pColumn_ : std::string(" ")).size();
  total += times(lines, lead + newLine_.size());
  for (std::size_t y = 0; y < cs_.size(); ++y) {
    auto text = [&](std::size_t x) -> std::string {
      if (y >= footers_.size() || x >= footers_[y].size()) return {};
      return autoFmt_ ? Title(footers_[y][x]) : footers_[y][x];
    };
    // A cell whose first line is empty has a space after it on every line.
    const bool erased = lines > 0 && text(0).empty();
    const bool last = y + 1 == cs_.size();
    const Bytes sep = erased || (last && !borders_.Top) ? 1 : pColumn_.size();
    const Bytes colour = colored ? colourBytes(footerParams_, y) : 0;
    total += times(lines, 2 + sep + colour);
    Bytes present = 0;
    if (y < footers_.size()) {
      for (std::size_t x = 0; x < footers_[y].size() && x < lines; ++x) {
        total += padded(text(x), cs_[y]);
        ++present;
      }
    }
    total += times(lines - present, padded("", cs_[y]));
  }
  footerClosingLine([&total](std::string_view piece, int n) { total += times(piece.size(), static_cast<Bytes>(std::max(n, 0))); });
  return total + newLine_.size();
}

std::uint64_t Table::rowFrameBytes(std::size_t cells, bool merged) const {
  // Merged rows are drawn with their side spaces whatever the setting.
  const bool compact = noWhiteSpace_ && !merged;
  if (compact) return newLine_.size() + times(cells, tablePadding_.size());
  // Each cell: the separator before it (a space before the first without a
  // left border), a space on each side; the border or space at the end.
  Bytes frame = (borders_.Left ? pColumn_.size() : 1) + newLine_.size() + times(cells, pColumn_.size() + 2);
  if (cells > 0 && !borders_.Left) frame = frame - pColumn_.size() + 1;
  return frame;
}

std::uint64_t Table::rowBytes(const Row& columns, int rowIdx, bool merged) const {
  const auto lines = static_cast<Bytes>(height(rowIdx));
  const bool colored = !columnsParams_.empty();
  Bytes total = times(lines, rowFrameBytes(columns.size(), merged));
  for (std::size_t y = 0; y < columns.size(); ++y) {
    // Body text is coloured first and padded after.
    const Bytes colour = colored ? colourBytes(columnsParams_, y) : 0;
    Bytes present = 0;
    for (std::size_t x = 0; x < columns[y].size() && x < lines; ++x) {
      total += padded(columns[y][x], cs_[y], colour);
      ++present;
    }
    total += times(lines - present, padded(kFiller, cs_[y], colour));
  }
  return total;
}

}  // namespace fileText::htmlXe::tablewriter
