// Entry names as the compound-file format compares them: without regard to
// case, each character upper-cased by its simple Unicode mapping.
#pragma once

#include <string_view>

namespace fileText::mscfb {

// True when the UTF-8 names are equal once each character is upper-cased.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace fileText::mscfb
