/*
 * Copies text to the C heap with one extra byte, so empty text yields an empty string, not null.
 */
#include "libWinLinux/c_strings.h"

#include <cstdlib>
#include <cstring>

namespace libWinLinux {

char* NewCString(std::string_view text) noexcept {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  // An empty view may hold a null pointer, which memcpy must not get.
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace libWinLinux
