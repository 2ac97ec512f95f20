#include "common/quote.h"

#include <cstdio>

#include "common/limits.h"
#include "common/utf.h"

namespace common {
namespace {

// Marks a text cut at the cap, with its whole length.
std::string cutMark(std::size_t length) { return "...[cut: " + std::to_string(length) + " bytes]"; }

// Appends `s` to `out`, controls and bytes that are no UTF-8 escaped, and
// double quotes and backslashes too when `quoteMarks`; stops before a
// character whose bytes would pass kMaxEchoedNameBytes. False when cut.
bool appendEscaped(std::string& out, std::string_view s, bool quoteMarks) {
  const std::size_t limit = out.size() + limits::kMaxEchoedNameBytes;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    char32_t cp = NextUtf8(s, pos);
    char buf[12];
    std::string_view piece = s.substr(start, pos - start);
    if (cp == kReplacementChar && pos - start != 3) {  // not UTF-8
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[start]));
      piece = buf;
    } else if (quoteMarks && (cp == '"' || cp == '\\')) {
      piece = cp == '"' ? "\\\"" : "\\\\";
    } else if (cp == '\a' || cp == '\b' || cp == '\f' || cp == '\n' || cp == '\r' || cp == '\t' || cp == '\v') {
      static constexpr std::string_view kLetters = "abtnvfr";  // for \a (7) to \r (13)
      buf[0] = '\\';
      buf[1] = kLetters[cp - '\a'];
      piece = std::string_view(buf, 2);
    } else if (cp < 0x20 || cp == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
      piece = buf;
    } else if (cp >= 0x80 && cp < 0xA0) {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      piece = buf;
    }
    if (out.size() + piece.size() > limit) return false;
    out.append(piece);
  }
  return true;
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out = "\"";
  bool whole = appendEscaped(out, s, true);
  out += '"';
  if (!whole) out += cutMark(s.size());
  return out;
}

std::string BackQuote(std::string_view s) {
  bool plain = IsValidUtf8(s) && s.find('`') == std::string_view::npos &&
               s.find("\xEF\xBB\xBF") == std::string_view::npos;
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) plain = false;
  }
  if (!plain) return Quote(s);
  // Valid UTF-8: cut before the character that passes the cap.
  std::size_t keep = s.size();
  if (keep > limits::kMaxEchoedNameBytes) {
    keep = limits::kMaxEchoedNameBytes;
    while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) --keep;
  }
  std::string out = "`" + std::string(s.substr(0, keep)) + "`";
  if (keep < s.size()) out += cutMark(s.size());
  return out;
}

std::string EchoName(std::string_view s) {
  std::string out;
  if (!appendEscaped(out, s, false)) out += cutMark(s.size());
  return out;
}

}  // namespace common
