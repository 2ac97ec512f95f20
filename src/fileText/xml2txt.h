// XmlText: the text of chosen elements of an XML document. An action table
// maps an element's local name to "*" (take the element's own text and a
// space) or to a text appended when the element starts.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/result.h"

namespace fileText {

using ActionTable = std::map<std::string, std::string, std::less<>>;

class XmlText {
 public:
  // Collecting starts at the first element named `bodyName` (letter case
  // ignored).
  XmlText(std::string bodyName, ActionTable elementNames)
      : bodyName_(std::move(bodyName)), elementNames_(std::move(elementNames)) {}
  // Collects into Text(); fails only when the start element is never met.
  common::Status ParseBody(std::string_view doc);
  const std::string& Text() const { return builder_; }

 private:
  std::string bodyName_;
  ActionTable elementNames_;
  std::string builder_;
};

}  // namespace fileText
