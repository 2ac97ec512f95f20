// MIME media types and dispositions with their parameters (RFC 2045,
// RFC 2183), including RFC 2231 continuations and charset-tagged values.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/result.h"

namespace fileText::eml {

struct MediaType {
  std::string type;                           // lower-cased, "text/plain" or "attachment"
  std::map<std::string, std::string> params;  // lower-cased names; values decoded to UTF-8
  std::string Param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
  }
};

inline constexpr common::ErrorId errNoMediaType{"mime: no media type"};
inline constexpr common::ErrorId errExpectedSlash{"mime: expected slash after first token"};

// Parses "type/subtype; name=value; ...". A disposition ("attachment;
// filename=...") has no slash: `requireSlash` false. Malformed parameters
// are skipped.
common::Result<MediaType> ParseMediaType(std::string_view value, bool requireSlash = true);

}  // namespace fileText::eml
