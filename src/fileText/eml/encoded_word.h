// Encoded words in header values (RFC 2047): "=?charset?B|Q?text?=".
#pragma once

#include <string>
#include <string_view>

namespace fileText::eml {

// Every encoded word of the value decoded to UTF-8; white space between
// two encoded words is dropped, other text is kept as written. A word that
// does not decode stays as written.
std::string DecodeHeader(std::string_view value);

}  // namespace fileText::eml
