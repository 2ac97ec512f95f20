// Strings across the C boundary: arguments (null counts as empty) and new
// strings for the host on the C heap (malloc, released with FreeString).
#pragma once

#include <string>
#include <string_view>

namespace libWinLinux {

inline std::string ArgString(const char* s) { return s == nullptr ? std::string() : std::string(s); }

// A zero-terminated malloc copy of `text` (whole, zero bytes included);
// null when memory runs out.
char* NewCString(std::string_view text) noexcept;

}  // namespace libWinLinux
