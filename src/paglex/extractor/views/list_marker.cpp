// "^\s*(\d+\.?|[Iiv]+)\s*\)?$" by hand: each part takes a class of bytes
// the next cannot start with, so taking greedily is the whole match.
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

bool isListSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isRomanLetter(char c) { return c == 'I' || c == 'i' || c == 'v'; }

template <typename Pred>
std::size_t skip(std::string_view s, std::size_t pos, Pred pred) {
  while (pos < s.size() && pred(s[pos])) ++pos;
  return pos;
}

}  // namespace

bool matchesListMarker(std::string_view s) {
  std::size_t pos = skip(s, 0, isListSpace);
  if (pos < s.size() && isDigit(s[pos])) {
    pos = skip(s, pos, isDigit);
    if (pos < s.size() && s[pos] == '.') ++pos;
  } else if (pos < s.size() && isRomanLetter(s[pos])) {
    pos = skip(s, pos, isRomanLetter);
  } else {
    return false;
  }
  pos = skip(s, pos, isListSpace);
  if (pos < s.size() && s[pos] == ')') ++pos;
  return pos == s.size();
}

}  // namespace paglex::extractor
