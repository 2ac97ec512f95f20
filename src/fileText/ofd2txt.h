// OfdText: OFD documents (".ofd", GB/T 33190): a header from the document
// information, then each page's text objects, with line breaks and spaces
// inferred from their positions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileText/text_reader.h"
#include "fileText/zip_package.h"

namespace fileText {

class OfdText final : public TextReader {
 public:
  explicit OfdText(std::uint64_t maxMemberBytes) : maxMemberBytes_(maxMemberBytes) {}
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  std::uint64_t maxMemberBytes_;
};

common::Result<std::string> ParseOfd(ZipPackage& package);

// The total advance of a DeltaX list: numbers add up, "g n v" adds n × v;
// a "g" without two parts after it makes the whole total 0.
double OfdDeltaX(std::string_view list);

}  // namespace fileText
