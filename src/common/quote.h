// Quoting of texts for error and diagnostic messages.
#pragma once

#include <string>
#include <string_view>

namespace common {

// `s` between double quotes: quote and backslash escaped, \a \b \f \n \r
// \t \v for those controls, \xNN for other controls, DEL and bytes that
// are no UTF-8, \u00NN for the C1 controls; other characters as they are.
std::string Quote(std::string_view s);

// `s` between back quotes when it can stand there as it is (valid UTF-8 with
// no back quote, no byte-order mark and no control but tab), else Quote(s).
std::string BackQuote(std::string_view s);

}  // namespace common
