// JsonText: the string values of chosen JSON keys. An action table maps a
// key (or a string standing in an array) to "*" (take the string and a
// space) or to a text appended where it is met. Members are visited in
// document order.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "fileText/xml2txt.h"

namespace fileText {

class JsonText {
 public:
  JsonText(std::string filename, ActionTable nodeNames)
      : filename_(std::move(filename)), nodeNames_(std::move(nodeNames)) {}
  // Collects into Text(); malformed JSON is an error and collects nothing.
  common::Status Parse(std::string_view bytes);
  const std::string& Text() const { return builder_; }

 private:
  std::string filename_;
  ActionTable nodeNames_;
  std::string builder_;
};

}  // namespace fileText
