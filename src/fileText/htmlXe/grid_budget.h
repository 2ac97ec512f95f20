// GridBudget: the character columns the table grids of one document may
// still fill. Every piece of HTML of the document (a page of a help file, a
// part of a web archive) adds its share and draws on the same budget, so a
// document of many pieces gets no more than one of all their bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/limits.h"

namespace fileText::htmlXe {

class GridBudget {
 public:
  // Adds the share of `inputBytes` more bytes of HTML.
  void Credit(std::size_t inputBytes) {
    constexpr std::uint64_t kMax = UINT64_MAX;
    std::uint64_t share = static_cast<std::uint64_t>(inputBytes) > kMax / common::limits::kHtmlGridColumnsPerByte
                              ? kMax
                              : static_cast<std::uint64_t>(inputBytes) * common::limits::kHtmlGridColumnsPerByte;
    left_ = share > kMax - left_ ? kMax : left_ + share;
  }
  // Takes `columns` when that many are left; otherwise leaves the budget.
  bool Take(std::uint64_t columns) {
    if (columns > left_) return false;
    left_ -= columns;
    return true;
  }
  std::uint64_t Left() const { return left_; }

 private:
  std::uint64_t left_ = common::limits::kHtmlGridColumnsBase;
};

}  // namespace fileText::htmlXe
