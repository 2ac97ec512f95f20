// A C format text's formatting into a std::string, for diagnostic texts.
#pragma once

#include <string>

namespace paglex::extractor {

[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);

}  // namespace paglex::extractor
