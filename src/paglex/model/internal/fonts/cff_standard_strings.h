// The 391 standard strings of CFF font programs: the names of string ids
// 0 to 390, which a program uses without storing them; generated into
// cff_standard_strings.cpp.
#pragma once

#include <array>
#include <string_view>

namespace paglex::model::internal::fonts {

extern const std::array<std::string_view, 391> kCffStandardStrings;

}  // namespace paglex::model::internal::fonts
