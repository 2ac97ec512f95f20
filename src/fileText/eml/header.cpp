/*
 * Scans a header block in one pass with a four-state machine, collecting raw name and value pairs
 * until an empty line. The body is a view into the input, so the input must outlive the block.
 * Names keep their spelling there; MakeHeaderMap canonicalizes them for lookup.
 */
#include "fileText/eml/header.h"

namespace fileText::eml {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string stripCrLf(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Only the line break goes; the blank that starts the folded line stays and separates the
    // words: "a\r\n b" becomes "a b".
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += value[i];
  }
  return out;
}

}  // namespace

common::Result<HeaderBlock> ParseRaw(std::string_view data) {
  enum { kLineStart, kKey, kAfterColon, kValue } state = kLineStart;
  HeaderBlock block;
  std::size_t keyStart = 0, colon = 0, valueStart = 0;
  const std::size_t n = data.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = data[i];
    switch (state) {
      case kLineStart:
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n') {
          block.body = data.substr(i + 2);
          return block;
        }
        if (c == '\n') {
          block.body = data.substr(i + 1);
          return block;
        }
        keyStart = i;
        state = kKey;
        break;
      case kKey:
        if (c == ':') {
          colon = i;
          state = kAfterColon;
        }
        break;
      case kAfterColon:
        if (isBlank(c)) break;
        valueStart = i;
        state = kValue;
        // The first non-blank character may itself be the line end of an empty value, so it has to
        // pass the end test below as well.
        [[fallthrough]];
      case kValue: {
        std::size_t end = std::string_view::npos;
        std::size_t next = 0;
        // A line break ends the value only if the next character exists and is not a blank; a
        // blank means the value is folded onto the next line.
        if (c == '\r' && i + 2 < n && data[i + 1] == '\n' && !isBlank(data[i + 2])) {
          end = i;
          next = i + 1;
        } else if (c == '\n' && i + 1 < n && !isBlank(data[i + 1])) {
          end = i;
          next = i;
        }
        if (end != std::string_view::npos) {
          block.headers.push_back({std::string(data.substr(keyStart, colon - keyStart)),
                                   stripCrLf(data.substr(valueStart, end - valueStart))});
          // Leaves i on the line feed, so the loop's increment lands on the next line's first
          // character.
          i = next;
          state = kLineStart;
        }
        break;
      }
    }
  }
  return common::Error(errUnexpectedEof);
}

// The rule is mechanical: "MESSAGE-ID" becomes "Message-Id", not "Message-ID", and lookups must
// use that spelling.
std::string CanonicalKey(std::string_view key) {
  std::string out(key);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    else if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    upper = c == '-';
  }
  return out;
}

HeaderMap MakeHeaderMap(const std::vector<RawHeader>& headers) {
  HeaderMap map;
  for (const auto& h : headers) {
    // ParseRaw keeps blanks before the colon in the key, so "Subject : x" needs this to be found
    // as "Subject".
    std::string_view key = h.Key;
    while (!key.empty() && isBlank(key.back())) key.remove_suffix(1);
    map[CanonicalKey(key)].push_back(h.Value);
  }
  return map;
}

// The view points into the map and is valid only while that entry lives unchanged.
std::string_view FirstValue(const HeaderMap& map, const std::string& canonicalKey) {
  auto it = map.find(canonicalKey);
  if (it == map.end() || it->second.empty()) return {};
  return it->second.front();
}

}  // namespace fileText::eml
