// The header block of a mail message or MIME part: raw header lines, their
// canonical names, and a lookup map.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace fileText::eml {

struct RawHeader {
  std::string Key;
  std::string Value;
};

struct HeaderBlock {
  std::vector<RawHeader> headers;
  std::string_view body;
};

inline constexpr common::ErrorId errUnexpectedEof{"unexpected EOF"};

// Reads header lines up to the first empty line; the body is what follows.
// Folded lines are joined with their CR LF pairs removed. Data that ends
// before an empty line fails with errUnexpectedEof.
common::Result<HeaderBlock> ParseRaw(std::string_view data);

// "content-type" -> "Content-Type".
std::string CanonicalKey(std::string_view key);

// Header values by canonical name, in file order.
using HeaderMap = std::map<std::string, std::vector<std::string>>;
HeaderMap MakeHeaderMap(const std::vector<RawHeader>& headers);
// The first value of the header, or "".
std::string_view FirstValue(const HeaderMap& map, const std::string& canonicalKey);

}  // namespace fileText::eml
