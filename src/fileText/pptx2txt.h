// PptxText: PowerPoint packages (".pptx", ".pptm", ".potm", ".ppsm" and
// presentation-family files that are ZIP packages): every slide's text in
// presentation order, each slide followed by a marker line with its number.
#pragma once

#include <cstdint>
#include <string>

#include "fileText/text_reader.h"
#include "fileText/zip_package.h"

namespace fileText {

class PptxText final : public TextReader {
 public:
  explicit PptxText(std::uint64_t maxMemberBytes) : maxMemberBytes_(maxMemberBytes) {}
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  std::uint64_t maxMemberBytes_;
};

common::Result<std::string> ParsePptx(ZipPackage& package);

}  // namespace fileText
