#include "common/quote.h"

#include <cstdio>

#include "common/utf.h"

namespace common {

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    char32_t cp = NextUtf8(s, pos);
    char buf[12];
    if (cp == kReplacementChar && pos - start != 3) {  // not UTF-8
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[start]));
      out += buf;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\a': out += "\\a"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\v': out += "\\v"; continue;
      default: break;
    }
    if (cp < 0x20 || cp == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
      out += buf;
    } else if (cp >= 0x80 && cp < 0xA0) {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(s.substr(start, pos - start));
    }
  }
  out += '"';
  return out;
}

std::string BackQuote(std::string_view s) {
  bool plain = IsValidUtf8(s) && s.find('`') == std::string_view::npos &&
               s.find("\xEF\xBB\xBF") == std::string_view::npos;
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) plain = false;
  }
  return plain ? "`" + std::string(s) + "`" : Quote(s);
}

}  // namespace common
