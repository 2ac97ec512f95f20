// ZipText: the reader for ZIP archives (".zip"): each member, in the order
// of the central directory, under a header line with its name, converted by
// the reader its extension chooses. Positions and sizes are bounded by the
// configuration; nested ".zip" and ".eml" members are never opened.
#pragma once

#include <string>

#include "config/base_config.h"
#include "fileText/text_reader.h"

namespace fileText {

class ZipText final : public TextReader {
 public:
  explicit ZipText(config::BaseConfig cfg) : cfg_(std::move(cfg)) {}
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  config::BaseConfig cfg_;
};

// A member name as shown: the raw bytes when they are valid UTF-8 (many
// tools write UTF-8 without setting the flag), otherwise decoded from GBK.
std::string ZipMemberName(const std::string& raw);

}  // namespace fileText
