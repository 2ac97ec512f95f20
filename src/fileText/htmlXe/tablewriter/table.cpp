// Setting up a table: the cell texts and the settings.
#include <algorithm>

#include "fileText/htmlXe/tablewriter/table.h"

namespace fileText::htmlXe::tablewriter {
namespace {

// The escape-sequence parameter of a list of colour codes: "1;31".
std::string makeSequence(const Colors& codes) {
  // An empty list gives an empty string, which format and colourBytes take as no colour.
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

void Table::SetHeader(const std::vector<std::string>& keys) {
  // colSize_ takes the count of this call alone, while the texts add to earlier ones. After calls
  // with 2 and 3 keys it is 3, until an Append raises it to 5.
  colSize_ = static_cast<int>(std::min<std::size_t>(keys.size(), INT32_MAX));
  headerTexts_.insert(headerTexts_.end(), keys.begin(), keys.end());
}

void Table::SetFooter(const std::vector<std::string>& keys) {
  footerTexts_.insert(footerTexts_.end(), keys.begin(), keys.end());
}

void Table::Append(const std::vector<std::string>& row) {
  // colSize_ grows with the header count, not with the cells of the row.
  int rowSize = static_cast<int>(std::min<std::size_t>(headerTexts_.size(), INT32_MAX));
  if (rowSize > colSize_) colSize_ = rowSize;
  rowTexts_.push_back(row);
}

void Table::AppendBulk(const std::vector<std::vector<std::string>>& rows) {
  for (const auto& row : rows) Append(row);
}

void Table::SetHeader(std::vector<std::string>&& keys) {
  colSize_ = static_cast<int>(std::min<std::size_t>(keys.size(), INT32_MAX));
  for (auto& k : keys) headerTexts_.push_back(std::move(k));
}

void Table::SetFooter(std::vector<std::string>&& keys) {
  for (auto& k : keys) footerTexts_.push_back(std::move(k));
}

void Table::AppendBulk(std::vector<std::vector<std::string>>&& rows) {
  // The header count cannot change while rows are moved in, so one update before the loop is
  // enough.
  int rowSize = static_cast<int>(std::min<std::size_t>(headerTexts_.size(), INT32_MAX));
  if (rowSize > colSize_) colSize_ = rowSize;
  rowTexts_.reserve(rowTexts_.size() + rows.size());
  for (auto& row : rows) rowTexts_.push_back(std::move(row));
}

void Table::SetColumnAlignment(const std::vector<int>& keys) {
  // Alignments add to those already set, and a value outside the known range becomes
  // ALIGN_DEFAULT.
  for (int v : keys) columnsAlign_.push_back(v >= ALIGN_CENTER && v <= ALIGN_LEFT ? v : ALIGN_DEFAULT);
}

void Table::SetCaption(bool show, std::string_view text) {
  caption_ = show;
  // An empty text keeps the earlier caption, so a caller can switch it on or off without repeating
  // it.
  if (!text.empty()) captionText_ = std::string(text);
}

// Colours replace the earlier list, unlike header and footer texts, which accumulate.
void Table::SetHeaderColor(const std::vector<Colors>& colors) { headerParams_ = makeParams(colors); }
void Table::SetColumnColor(const std::vector<Colors>& colors) { columnsParams_ = makeParams(colors); }
void Table::SetFooterColor(const std::vector<Colors>& colors) { footerParams_ = makeParams(colors); }

int Table::height(int rowKey) const {
  auto it = rs_.find(rowKey);
  // A key without an entry has height 0, so the drawing loops write no lines for it.
  return it == rs_.end() ? 0 : it->second;
}

}  // namespace fileText::htmlXe::tablewriter
