// XlsxText: Excel packages (".xlsx", ".xlsm", ".xltm" and spreadsheet-family
// files that are ZIP packages): every cell's stored value, row by row, each
// sheet followed by a marker line with its number and name.
#pragma once

#include <cstdint>
#include <string>

#include "fileText/text_reader.h"
#include "fileText/zip_package.h"

namespace fileText {

class XlsxText final : public TextReader {
 public:
  explicit XlsxText(std::uint64_t maxMemberBytes) : maxMemberBytes_(maxMemberBytes) {}
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  std::uint64_t maxMemberBytes_;
};

common::Result<std::string> ParseXlsx(ZipPackage& package);

}  // namespace fileText
