#include "fileText/eml/encoded_word.h"

#include <algorithm>
#include <optional>

#include "fileText/eml/charset.h"
#include "fileText/eml/transfer.h"

namespace fileText::eml {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The encoded word starting at `pos` ("=?"): its end and decoded text.
std::optional<std::pair<std::size_t, std::string>> encodedWordAt(std::string_view s, std::size_t pos) {
  // Encoded words are short (75 characters at most); a bounded look keeps a
  // long header line with many stray "=?" linear.
  constexpr std::size_t kMaxWord = 256;
  std::size_t window = std::min(s.size(), pos + kMaxWord);
  s = s.substr(0, window);
  std::size_t q1 = s.find('?', pos + 2);
  if (q1 == std::string_view::npos) return std::nullopt;
  std::size_t q2 = s.find('?', q1 + 1);
  if (q2 == std::string_view::npos || q2 != q1 + 2) return std::nullopt;
  std::size_t end = s.find("?=", q2 + 1);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view charset = s.substr(pos + 2, q1 - pos - 2);
  std::string_view text = s.substr(q2 + 1, end - q2 - 1);
  if (charset.empty() || text.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  // RFC 2231 adds an optional "*language" to the charset.
  if (std::size_t star = charset.find('*'); star != std::string_view::npos) charset = charset.substr(0, star);
  char letter = s[q1 + 1];
  Decoded bytes;
  if (letter == 'B' || letter == 'b') bytes = DecodeBase64(text);
  else if (letter == 'Q' || letter == 'q') bytes = DecodeQ(text);
  else return std::nullopt;
  if (!bytes.ok && bytes.bytes.empty()) return std::nullopt;
  return std::make_pair(end + 2, DecodeCharset(charset, bytes.bytes));
}

}  // namespace

std::string DecodeHeader(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::size_t pos = 0;
  bool lastWasWord = false;
  while (pos < value.size()) {
    if (value.compare(pos, 2, "=?") == 0) {
      if (auto word = encodedWordAt(value, pos)) {
        out += word->second;
        pos = word->first;
        lastWasWord = true;
        continue;
      }
    }
    if (isSpace(value[pos])) {
      std::size_t start = pos;
      while (pos < value.size() && isSpace(value[pos])) ++pos;
      // White space between two encoded words goes (RFC 2047, 6.2).
      if (lastWasWord && value.compare(pos, 2, "=?") == 0 && encodedWordAt(value, pos)) continue;
      out += value.substr(start, pos - start);
      lastWasWord = false;
      continue;
    }
    out += value[pos++];
    lastWasWord = false;
  }
  return out;
}

}  // namespace fileText::eml
