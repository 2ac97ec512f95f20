// Formatting of numbers and texts into a std::string, by a C format text.
#include "paglex/extractor/interpret/format_text.h"

#include <cstdarg>
#include <cstdio>

namespace paglex::extractor {

std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string s;
  if (n > 0) {
    s.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(s.data(), s.size(), format, again);
    s.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return s;
}

}  // namespace paglex::extractor
