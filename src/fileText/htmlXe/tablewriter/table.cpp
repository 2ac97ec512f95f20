// Setting up a table: cells are split into lines, wrapped and measured as
// they are added.
#include <algorithm>

#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe::tablewriter {
namespace {

constexpr int kHeaderRowKey = -1;
constexpr int kFooterRowKey = -2;

std::vector<std::string> getLines(std::string_view s) {
  std::vector<std::string> lines;
  lines.reserve(1 + static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')));
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '\n') {
      lines.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

// The escape-sequence parameter of a list of colour codes: "1;31".
std::string makeSequence(const Colors& codes) {
  std::string seq;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) seq += ';';
    seq += std::to_string(codes[i]);
  }
  return seq;
}

std::vector<std::string> makeParams(const std::vector<Colors>& colors) {
  std::vector<std::string> params;
  params.reserve(colors.size());
  for (const auto& c : colors) params.push_back(makeSequence(c));
  return params;
}

}  // namespace

Table::Cell Table::parseDimension(std::string_view str, int colKey, int rowKey) {
  std::vector<std::string> raw = getLines(str);
  int maxWidth = 0;
  for (const auto& line : raw) maxWidth = std::max(maxWidth, DisplayWidth(line));
  if (autoWrap_) {
    // Wrap to the cell's own width, or to the maximum width when that is
    // smaller; a word wider than that is broken across lines.
    if (maxWidth > mW_) maxWidth = mW_;
    int newMaxWidth = maxWidth;
    std::vector<std::string> newRaw;
    if (reflowText_) {
      std::string joined;
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += raw[i];
      }
      raw.assign(1, std::move(joined));
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
      WrappedText para = WrapString(raw[i], maxWidth);
      for (const auto& line : para.lines) newMaxWidth = std::max(newMaxWidth, DisplayWidth(line));
      if (i > 0) newRaw.emplace_back(" ");
      for (auto& line : para.lines) newRaw.push_back(std::move(line));
    }
    raw = std::move(newRaw);
    maxWidth = newMaxWidth;
  }
  // Cells of a row arrive in column order, so column keys grow one by one.
  if (colKey >= 0) {
    auto col = static_cast<std::size_t>(colKey);
    if (col >= cs_.size()) cs_.resize(col + 1, -1);
    if (cs_[col] < maxWidth || cs_[col] <= 0) cs_[col] = maxWidth;
  }
  int h = static_cast<int>(std::min<std::size_t>(raw.size(), INT32_MAX));
  auto it = rs_.find(rowKey);
  if (it == rs_.end()) {
    rs_.emplace(rowKey, h);
  } else if (it->second < h || it->second == 0) {
    it->second = h;
  }
  return raw;
}

void Table::SetHeader(const std::vector<std::string>& keys) {
  colSize_ = static_cast<int>(std::min<std::size_t>(keys.size(), INT32_MAX));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    headers_.push_back(parseDimension(keys[i], static_cast<int>(i), kHeaderRowKey));
  }
}

void Table::SetFooter(const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    footers_.push_back(parseDimension(keys[i], static_cast<int>(i), kFooterRowKey));
  }
}

void Table::Append(const std::vector<std::string>& row) {
  int rowSize = static_cast<int>(std::min<std::size_t>(headers_.size(), INT32_MAX));
  if (rowSize > colSize_) colSize_ = rowSize;
  int n = static_cast<int>(std::min<std::size_t>(lines_.size(), INT32_MAX));
  Row line;
  line.reserve(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) line.push_back(parseDimension(row[i], static_cast<int>(i), n));
  lines_.push_back(std::move(line));
}

void Table::AppendBulk(const std::vector<std::vector<std::string>>& rows) {
  for (const auto& row : rows) Append(row);
}

void Table::SetColumnAlignment(const std::vector<int>& keys) {
  for (int v : keys) columnsAlign_.push_back(v >= ALIGN_CENTER && v <= ALIGN_LEFT ? v : ALIGN_DEFAULT);
}

void Table::SetCaption(bool show, std::string_view text) {
  caption_ = show;
  if (!text.empty()) captionText_ = std::string(text);
}

void Table::SetHeaderColor(const std::vector<Colors>& colors) { headerParams_ = makeParams(colors); }
void Table::SetColumnColor(const std::vector<Colors>& colors) { columnsParams_ = makeParams(colors); }
void Table::SetFooterColor(const std::vector<Colors>& colors) { footerParams_ = makeParams(colors); }

int Table::height(int rowKey) const {
  auto it = rs_.find(rowKey);
  return it == rs_.end() ? 0 : it->second;
}

std::uint64_t Table::GridColumns() const {
  // A line: a separator, then per column its width and three characters.
  std::uint64_t lineWidth = 1;
  for (int w : cs_) lineWidth += static_cast<std::uint64_t>(std::max(w, 0)) + 3;
  std::uint64_t lines = static_cast<std::uint64_t>(height(kHeaderRowKey)) + height(kFooterRowKey) + 4;
  for (std::size_t r = 0; r < lines_.size(); ++r) lines += static_cast<std::uint64_t>(height(static_cast<int>(r)));
  // Both factors are bounded by the text held in memory: no overflow.
  return lines * lineWidth;
}

}  // namespace fileText::htmlXe::tablewriter
