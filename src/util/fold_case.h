// Unicode simple case folding of UTF-8 text, for names compared without
// regard to letter case (package member names, XML element names).
#pragma once

#include <string>
#include <string_view>

namespace util {

// Each code point replaced by its simple case fold; a byte that is not part
// of valid UTF-8 becomes U+FFFD, so any two such bytes compare equal.
std::string FoldCase(std::string_view s);

// FoldCase(a) == FoldCase(b), without building either.
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace util
