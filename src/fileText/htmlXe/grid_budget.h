// GridBudget: the bytes the table grids of one document may still fill.
// It is set once from the size of the file handed to the library; every
// piece of HTML of that document (a page of a help file, a part of a web
// archive, a member of a ZIP archive, a mail attachment) draws on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/debug.h"
#include "common/limits.h"

namespace fileText::htmlXe {

class GridBudget {
 public:
  // The budget of a document of `fileBytes` bytes.
  static GridBudget ForDocument(std::uint64_t fileBytes) {
    namespace limits = common::limits;
    constexpr std::uint64_t kRoom = limits::kMaxHtmlGridBytes - limits::kHtmlGridBytesBase;
    std::uint64_t share = fileBytes > kRoom / limits::kHtmlGridBytesPerFileByte
                              ? kRoom
                              : fileBytes * limits::kHtmlGridBytesPerFileByte;
    return GridBudget(limits::kHtmlGridBytesBase + share);
  }
  // The budget of the document in the file at `path` (a file whose size
  // cannot be read gets the base).
  static GridBudget ForFile(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ForDocument(ec ? 0 : static_cast<std::uint64_t>(size));
  }
  // Takes `bytes` when that many are left; otherwise leaves the budget.
  bool Take(std::uint64_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }
  std::uint64_t Left() const { return left_; }
  // Says once per document, on the debug sink, that a grid did not fit.
  void SayExhausted() {
    if (said_) return;
    said_ = true;
    common::DebugLog("html: the document's table grid budget of " + std::to_string(total_) +
                     " bytes is spent; tables beyond it are written cell by cell");
  }

 private:
  explicit GridBudget(std::uint64_t left) : left_(left), total_(left) {}
  std::uint64_t left_;
  std::uint64_t total_;
  bool said_ = false;
};

}  // namespace fileText::htmlXe
