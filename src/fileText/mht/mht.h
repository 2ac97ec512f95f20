// ParseBody: a web archive (RFC 2557: a MIME message holding a page and its
// resources) into its subject and its text parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "fileText/eml/multipart.h"

namespace fileText::mht {

struct ParsedMht {
  std::string ContentType;
  std::string Transfer;
  std::string Charset;
  std::string Subject;
  std::string Date;  // as written
  std::vector<eml::Part> Parts;  // text/plain and text/html parts, in order
};

common::Result<ParsedMht> ParseBody(std::string_view data);

}  // namespace fileText::mht
