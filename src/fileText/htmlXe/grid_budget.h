// GridBudget: the bytes the table grids of one document may still fill.
// It is set once from the size of the file handed to the library; every
// piece of HTML of that document (a page of a help file, a part of a web
// archive, a member of a ZIP archive, a mail attachment) draws on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "common/debug.h"
#include "common/limits.h"

namespace fileText::htmlXe {

class GridBudget {
 public:
  // The budget of a document of `fileBytes` bytes; `name` (a path) names
  // it on the debug sink.
  static GridBudget ForDocument(std::uint64_t fileBytes, std::string name = {}) {
    namespace limits = common::limits;
    constexpr std::uint64_t kRoom = limits::kMaxHtmlGridBytes - limits::kHtmlGridBytesBase;
    std::uint64_t share = fileBytes > kRoom / limits::kHtmlGridBytesPerFileByte
                              ? kRoom
                              : fileBytes * limits::kHtmlGridBytesPerFileByte;
    return GridBudget(limits::kHtmlGridBytesBase + share, std::move(name));
  }
  // The budget of the document in the file at `path` (a file whose size
  // cannot be read gets the base).
  static GridBudget ForFile(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ForDocument(ec ? 0 : static_cast<std::uint64_t>(size), path);
  }
  // Takes `bytes` when that many are left; otherwise leaves the budget.
  bool Take(std::uint64_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }
  std::uint64_t Left() const { return left_; }
  // Says once per document, on the debug sink, that a grid of `what` (its
  // rows and columns) was refused as it would pass the budget's cap: it
  // needs `needed` bytes, more than are left (one more than left: layout
  // stopped once that was sure). Later tables are still drawn while they
  // fit what is left.
  void SayRefused(std::uint64_t needed, const std::string& what) {
    if (said_) return;
    said_ = true;
    std::string line = "html: ";
    if (!name_.empty()) line += name_ + ": ";
    line += "a table grid of " + what + " needs ";
    if (needed > left_ + 1) line += std::to_string(needed) + " bytes, ";
    line += "more than the " + std::to_string(left_) + " bytes left of the document's table grid budget of " +
            std::to_string(total_) + " bytes (" + std::to_string(total_ - left_) +
            " used); it is written cell by cell, as is any later table beyond what is left";
    common::DebugLog(line);
  }

 private:
  GridBudget(std::uint64_t left, std::string name) : left_(left), total_(left), name_(std::move(name)) {}
  std::uint64_t left_;
  std::uint64_t total_;
  std::string name_;
  bool said_ = false;
};

}  // namespace fileText::htmlXe
