// Quoting of texts for error and diagnostic messages.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Every form below writes at most limits::kMaxEchoedNameBytes bytes of `s`
// (escapes counted), cut at a character boundary; a longer text is followed
// by "...[cut: N bytes]" with its length N.

// `s` between double quotes: quote and backslash escaped, \a \b \f \n \r
// \t \v for those controls, \xNN for other controls, DEL and bytes that
// are no UTF-8, \u00NN for the C1 controls; other characters as they are.
std::string Quote(std::string_view s);

// `s` between back quotes when it can stand there as it is (valid UTF-8 with
// no back quote, no byte-order mark and no control but tab), else Quote(s).
std::string BackQuote(std::string_view s);

// `s` as a message echoes a name taken from a document, without quotes:
// controls, DEL and bytes that are no UTF-8 escaped as Quote escapes them
// (so a name cannot start a line of its own or drive a terminal), quotes
// and backslashes as they are.
std::string EchoName(std::string_view s);

}  // namespace common
