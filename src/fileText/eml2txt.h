// EmlText: the reader for mail messages (".eml"): headers, body and the
// text of a bounded number of attachments, each converted by the reader
// its extension chooses.
#pragma once

#include <string>

#include "config/base_config.h"
#include "fileText/text_reader.h"

namespace fileText {

class EmlText final : public TextReader {
 public:
  // `cfg` gives the temporary directory, the attachment limit and the
  // readers' configuration.
  explicit EmlText(config::BaseConfig cfg) : cfg_(std::move(cfg)) {}
  common::Result<std::string> ToText(const std::string& path) override;

 private:
  config::BaseConfig cfg_;
};

}  // namespace fileText
