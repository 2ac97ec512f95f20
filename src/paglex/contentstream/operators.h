// The operators of the PDF operator summary: the standard set the inline
// image reader tests candidates against, and the interned operator names
// parsed operations carry.
#pragma once

#include <array>
#include <string_view>

namespace paglex::contentstream {

// The 73 operators of the PDF operator summary.
extern const std::array<std::string_view, 73> standardOperators;

// The name as kept in static storage when it is a standard operator, else
// an empty view. Cheap: a hash of at most three bytes and one compare.
std::string_view StandardOperatorName(std::string_view name);

inline bool IsStandardOperator(std::string_view name) { return !StandardOperatorName(name).empty(); }

}  // namespace paglex::contentstream
