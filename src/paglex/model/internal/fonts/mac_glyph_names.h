// The 258 standard Macintosh glyph names, in the order of TrueType post
// tables of format 1; generated into mac_glyph_names.cpp.
#pragma once

#include <array>
#include <string_view>

namespace paglex::model::internal::fonts {

extern const std::array<std::string_view, 258> kMacGlyphNames;

}  // namespace paglex::model::internal::fonts
