// Laying a table out: how wide each column may be, then every cell wrapped
// to its column.
//
// Text wraps at spaces within the maximum column width (30). A word wider
// than that, a line that must not wrap and a line already laid out (a table
// inside the cell) widen their column when the whole table still fits the
// page; when it does not, each column gets at least what wrapping within
// the maximum width needs, the room left on the page is shared among the
// columns that want more (none gets more than it wants, the others equal
// shares), and what is still too wide is broken at its column's width.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

constexpr int kHeaderRowKey = -1;
constexpr int kFooterRowKey = -2;

enum class LineKind { Flowing, NoWrap, LaidOut };

// A run of a cell's text wrapped as one: flowing lines joined by spaces
// (when reflowing), or one line that is not joined with others.
struct Paragraph {
  std::string text;
  LineKind kind;
};

struct CellText {
  std::vector<Paragraph> paragraphs;
  int widest = 0;  // the widest line as set, without its mark
};

CellText parseCell(std::string_view s, bool reflow) {
  CellText cell;
  bool joining = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != '\n') continue;
    std::string_view line = s.substr(start, i - start);
    start = i + 1;
    LineKind kind = LineKind::Flowing;
    if (!line.empty() && line[0] == kLaidOutLine) kind = LineKind::LaidOut;
    if (!line.empty() && line[0] == kNoWrapLine) kind = LineKind::NoWrap;
    if (kind != LineKind::Flowing) line.remove_prefix(1);
    // A mark inside a line (a marked text put after other text) is dropped.
    std::string text(line);
    DropLineMarks(text);
    cell.widest = std::max(cell.widest, DisplayWidth(text));
    if (kind == LineKind::Flowing && reflow && joining) {
      cell.paragraphs.back().text += ' ';
      cell.paragraphs.back().text += text;
      continue;
    }
    cell.paragraphs.push_back({std::move(text), kind});
    joining = kind == LineKind::Flowing;
  }
  return cell;
}

int widestWord(std::string_view s) {
  int widest = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != ' ') continue;
    widest = std::max(widest, DisplayWidth(s.substr(start, i - start)));
    start = i + 1;
  }
  return widest;
}

// What a cell needs of its column: `least` when wrapped within the maximum
// width (long words broken), `whole` when nothing is broken.
struct Need {
  int least = 0;
  int whole = 0;
};

void grow(std::vector<Need>& needs, std::size_t col, Need n) {
  if (col >= needs.size()) needs.resize(col + 1);
  needs[col].least = std::max(needs[col].least, n.least);
  needs[col].whole = std::max(needs[col].whole, n.whole);
}

// Shares `room` columns among those whose width is below what they want:
// each gets an equal share, and what one wants less than its share goes to
// the others.
void shareRoom(std::vector<int>& widths, const std::vector<Need>& needs, std::int64_t room) {
  std::vector<std::size_t> wanting;
  for (std::size_t c = 0; c < needs.size(); ++c) {
    if (needs[c].whole > widths[c]) wanting.push_back(c);
  }
  auto want = [&](std::size_t c) { return static_cast<std::int64_t>(needs[c].whole) - widths[c]; };
  std::stable_sort(wanting.begin(), wanting.end(), [&](std::size_t a, std::size_t b) { return want(a) < want(b); });
  for (std::size_t k = 0; k < wanting.size(); ++k) {
    const auto left = static_cast<std::int64_t>(wanting.size() - k);
    const std::int64_t share = room / left;
    const std::size_t c = wanting[k];
    if (want(c) <= share) {
      room -= want(c);
      widths[c] = needs[c].whole;
      continue;
    }
    // Every column from here wants more than its share: each gets it, the
    // first ones in column order a column more until the room is used.
    std::vector<std::size_t> rest(wanting.begin() + static_cast<std::ptrdiff_t>(k), wanting.end());
    std::sort(rest.begin(), rest.end());
    std::int64_t extra = room - share * left;
    for (std::size_t r : rest) {
      widths[r] += static_cast<int>(share + (extra > 0 ? 1 : 0));
      if (extra > 0) --extra;
    }
    return;
  }
}

}  // namespace

std::vector<int> Table::columnWidths() const {
  // Broken, a line kept whole needs the maximum width at most (any width
  // when that is not positive: nothing is broken then).
  const int cap = mW_ > 0 ? mW_ : INT_MAX;
  std::vector<Need> needs;
  auto measure = [&](const std::vector<std::string>& cells) {
    for (std::size_t col = 0; col < cells.size(); ++col) {
      CellText cell = parseCell(cells[col], reflowText_);
      Need need;
      if (!autoWrap_) {
        // Without wrapping every line is as wide as it is.
        need = {cell.widest, cell.widest};
      } else {
        // Flowing text wraps within the cell's widest line or the maximum
        // width; without a positive limit the widest word sets it.
        const int limit = std::min(cell.widest, mW_);
        for (const auto& p : cell.paragraphs) {
          int whole = p.kind == LineKind::Flowing ? widestWord(p.text) : DisplayWidth(p.text);
          int least = p.kind != LineKind::Flowing ? std::min(whole, cap) : (limit > 0 ? limit : whole);
          need.least = std::max(need.least, least);
          need.whole = std::max({need.whole, least, whole});
        }
      }
      grow(needs, col, need);
    }
  };
  measure(headerTexts_);
  measure(footerTexts_);
  for (const auto& row : rowTexts_) measure(row);

  // The columns of the borders and the spaces beside each column's text.
  std::vector<int> widths(needs.size());
  const std::int64_t row = DisplayWidth(pRow_);
  const std::int64_t junction = DisplayWidth(pCenter_);
  const auto n = static_cast<std::int64_t>(needs.size());
  std::int64_t frame = (borders_.Left ? junction : row) + 2 * row * n;
  if (n > 0) frame += (n - 1) * junction + (borders_.Right ? junction : row);
  std::int64_t whole = frame;
  std::int64_t least = frame;
  for (std::size_t c = 0; c < needs.size(); ++c) {
    widths[c] = needs[c].whole;
    whole += needs[c].whole;
    least += needs[c].least;
  }
  if (whole <= pageWidth_) return widths;
  for (std::size_t c = 0; c < needs.size(); ++c) widths[c] = needs[c].least;
  if (least < pageWidth_) shareRoom(widths, needs, pageWidth_ - least);
  return widths;
}

Table::Cell Table::layoutCell(std::string_view str, int colKey, int rowKey, int width) {
  CellText cell = parseCell(str, reflowText_);
  Cell lines;
  int cellWidth = cell.widest;
  if (!autoWrap_) {
    for (auto& p : cell.paragraphs) lines.push_back(std::move(p.text));
  } else {
    // Flowing text wraps within the cell's widest line and the column's
    // width (or, when the maximum width is not positive, within that and
    // then the widest word); other lines stay whole when they fit.
    const int limit = std::min(cell.widest, mW_ > 0 ? width : mW_);
    cellWidth = limit;
    for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
      Paragraph& p = cell.paragraphs[i];
      // Without reflow each line is a paragraph, set off by a line of one
      // space from the one before; the lines of a table inside are not.
      if (i > 0 && !reflowText_ && p.kind != LineKind::LaidOut &&
          cell.paragraphs[i - 1].kind != LineKind::LaidOut) {
        lines.emplace_back(" ");
      }
      std::vector<std::string> wrapped;
      if (p.kind != LineKind::Flowing && DisplayWidth(p.text) <= width) {
        wrapped.push_back(std::move(p.text));
      } else if (p.kind == LineKind::LaidOut) {
        wrapped = BreakWord(p.text, width);
      } else {
        wrapped = WrapString(p.text, p.kind == LineKind::Flowing ? limit : width).lines;
      }
      for (auto& line : wrapped) {
        cellWidth = std::max(cellWidth, DisplayWidth(line));
        lines.push_back(std::move(line));
      }
    }
    cellWidth = std::max(cellWidth, 0);
  }
  // Cells of a row arrive in column order, so column keys grow one by one.
  if (colKey >= 0) {
    auto col = static_cast<std::size_t>(colKey);
    if (col >= cs_.size()) cs_.resize(col + 1, 0);
    cs_[col] = std::max(cs_[col], cellWidth);
  }
  int h = static_cast<int>(std::min<std::size_t>(lines.size(), INT32_MAX));
  auto [it, added] = rs_.emplace(rowKey, h);
  if (!added) it->second = std::max(it->second, h);
  return lines;
}

void Table::layout() {
  if (laidOut_) return;
  laidOut_ = true;
  const std::vector<int> widths = columnWidths();
  auto widthOf = [&](std::size_t col) { return col < widths.size() ? widths[col] : 0; };
  for (std::size_t i = 0; i < headerTexts_.size(); ++i) {
    headers_.push_back(layoutCell(headerTexts_[i], static_cast<int>(i), kHeaderRowKey, widthOf(i)));
  }
  for (std::size_t i = 0; i < footerTexts_.size(); ++i) {
    footers_.push_back(layoutCell(footerTexts_[i], static_cast<int>(i), kFooterRowKey, widthOf(i)));
  }
  lines_.reserve(rowTexts_.size());
  for (std::size_t r = 0; r < rowTexts_.size(); ++r) {
    const int rowKey = static_cast<int>(std::min<std::size_t>(r, INT32_MAX));
    Row row;
    row.reserve(rowTexts_[r].size());
    for (std::size_t i = 0; i < rowTexts_[r].size(); ++i) {
      row.push_back(layoutCell(rowTexts_[r][i], static_cast<int>(i), rowKey, widthOf(i)));
    }
    lines_.push_back(std::move(row));
  }
  headerTexts_.clear();
  footerTexts_.clear();
  rowTexts_.clear();
  headerTexts_.shrink_to_fit();
  footerTexts_.shrink_to_fit();
  rowTexts_.shrink_to_fit();
}

}  // namespace fileText::htmlXe::tablewriter
