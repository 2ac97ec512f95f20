// ChmText: the reader for compiled HTML help (".chm"). An unpacking program
// (vostrel-chm-unpack by default) writes the CHM's files into a private work
// directory; the pages under its "html" folder, then those in the rest of
// the unpacked tree, are converted in name order, each followed by a page
// line on a line of its own, and the directory is removed. When no page was
// unpacked and the unpacker says why by its exit status (1 not a CHM file,
// 3 damaged), the error says so; a tree without any page is an error too.
// A CHM read only in part (the unpacker left files out, or passed over part
// of a damaged one) is told in one line on the debug sink. Messages name
// files as the CHM does, never by the work directory.
#pragma once

#include <cstdint>
#include <string>

#include "config/base_config.h"
#include "fileText/htmlXe/grid_budget.h"
#include "fileText/text_reader.h"

namespace fileText {

inline constexpr std::string_view kMsgChmTimeout = "timeout of file decompile";
inline constexpr std::string_view kMsgChmWalkPrefix = "walk chm pages: ";
inline constexpr std::string_view kMsgChmNotChm = "not a CHM file";
inline constexpr std::string_view kMsgChmDamaged = "damaged CHM";
inline constexpr std::string_view kMsgChmNoPage = "no HTML page in the CHM file";
// The unpacker's exit statuses that name why it unpacked no page.
inline constexpr int kChmUnpackNotChm = 1;
inline constexpr int kChmUnpackDamaged = 3;
inline constexpr std::int32_t kChmUnpackTimeoutMs = 30000;

class ChmText final : public TextReader {
 public:
  explicit ChmText(config::BaseConfig cfg, std::int32_t timeoutMs = kChmUnpackTimeoutMs)
      : cfg_(std::move(cfg)), timeoutMs_(timeoutMs) {}
  common::Result<std::string> ToText(const std::string& path) override;
  void JoinDocument(htmlXe::GridBudget& documentBudget) override { documentBudget_ = &documentBudget; }

 private:
  config::BaseConfig cfg_;
  std::int32_t timeoutMs_;
  htmlXe::GridBudget* documentBudget_ = nullptr;
};

// vostrel-chm-unpack in the directory of the module holding this code.
std::string DefaultChmUnpacker();

}  // namespace fileText
