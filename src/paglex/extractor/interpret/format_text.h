// Formatting of numbers and texts into a std::string by a C format text, for diagnostic texts.
#pragma once

#include <string>

namespace paglex::extractor {

[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);

}  // namespace paglex::extractor
