// Hand-written matchers of the file parser's patterns (leftmost-first, as a
// regular expression engine would find them).
#include "paglex/core/parser_patterns.h"

#include <limits>
#include <optional>

namespace paglex::core::patterns {
namespace {

// Index behind the run of digits starting at i.
std::size_t skipDigits(std::string_view t, std::size_t i) {
  while (i < t.size() && IsDigit(t[i])) ++i;
  return i;
}
std::size_t skipSpace(std::string_view t, std::size_t i) {
  while (i < t.size() && IsSpace(t[i])) ++i;
  return i;
}
// Start of the run of digits ending just before `end`.
std::size_t digitsBefore(std::string_view t, std::size_t end) {
  while (end > 0 && IsDigit(t[end - 1])) --end;
  return end;
}
std::size_t spaceBefore(std::string_view t, std::size_t end) {
  while (end > 0 && IsSpace(t[end - 1])) --end;
  return end;
}

// The two runs of digits parted by white space that end just before `end`
// ("12 0"), as the numbers of a subsection header or a table entry.
struct digitPair {
  std::string_view first, second;
};
// Works backwards from `end`: in "a12 0" it finds the "0", then the space, then "12". What stands
// before the first run is not examined, so the "a" does no harm. The views point into t.
std::optional<digitPair> digitsSpaceDigitsBefore(std::string_view t, std::size_t end) {
  std::size_t s2 = digitsBefore(t, end);
  if (s2 == end) return std::nullopt;
  std::size_t e1 = spaceBefore(t, s2);
  if (e1 == s2) return std::nullopt;
  std::size_t s1 = digitsBefore(t, e1);
  if (s1 == e1) return std::nullopt;
  return digitPair{t.substr(s1, e1 - s1), t.substr(s2, end - s2)};
}

}  // namespace

std::int64_t SaturatedInt64(std::string_view digits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t v = 0;
  for (char c : digits) {
    int d = c - '0';
    // Tests before multiplying, so v cannot overflow. With v at 922337203685477580, a next digit
    // of 7 still fits and gives exactly the maximum, while 8 returns the maximum early. The caller
    // must pass digits only; empty text gives 0.
    if (v > (kMax - d) / 10) return kMax;
    v = v * 10 + d;
  }
  return v;
}

std::int32_t SaturatedInt32(std::string_view digits) {
  std::int64_t v = SaturatedInt64(digits);
  return v > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                      : static_cast<std::int32_t>(v);
}

// Each digit is tried as a start. In "1 12 0 obj" the try at 0 fails because "obj" does not follow
// "1 12", and the try at 2 gives number 12 with start 2 and end 10. Callers that allow nothing in
// front must check that start is 0.
std::optional<ObjectHeader> FindObjectHeader(std::string_view t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!IsDigit(t[i])) continue;
    std::size_t a = skipDigits(t, i);
    std::size_t b = skipSpace(t, a);
    if (b == a) continue;
    std::size_t c = skipDigits(t, b);
    if (c == b) continue;
    std::size_t d = skipSpace(t, c);
    if (d == c || t.substr(d, 3) != "obj") continue;
    return ObjectHeader{i, d + 3, SaturatedInt32(t.substr(i, a - i)), SaturatedInt32(t.substr(b, c - b))};
  }
  return std::nullopt;
}

std::optional<std::pair<int, int>> FindVersion(std::string_view t) {
  for (std::size_t i = t.find("%PDF-"); i != std::string_view::npos; i = t.find("%PDF-", i + 1)) {
    // Takes one digit on each side of the point, so "%PDF-1.7" gives 1 and 7. A malformed mark is
    // passed over and the search goes on.
    if (i + 8 <= t.size() && IsDigit(t[i + 5]) && t[i + 6] == '.' && IsDigit(t[i + 7])) {
      return std::pair{t[i + 5] - '0', t[i + 7] - '0'};
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> FindStartxref(std::string_view t) {
  for (std::size_t i = t.find("start"); i != std::string_view::npos; i = t.find("start", i + 1)) {
    std::size_t j = i + 5;
    // The "x" is optional, so "startref" is accepted as well.
    if (j < t.size() && t[j] == 'x') ++j;
    if (t.substr(j, 3) != "ref") continue;
    std::size_t k = skipSpace(t, j + 3);
    std::size_t e = skipDigits(t, k);
    // A keyword without digits behind it does not end the search. The first one with a number
    // wins, even if others follow.
    if (e > k) return SaturatedInt64(t.substr(k, e - k));
  }
  return std::nullopt;
}

std::optional<std::pair<std::int64_t, std::int64_t>> MatchSubsectionHeader(std::string_view t) {
  // Anchored at the end of the text: "0 6" with its line end gives 0 and 6, whatever precedes it.
  auto numbers = digitsSpaceDigitsBefore(t, spaceBefore(t, t.size()));
  if (!numbers) return std::nullopt;
  return std::pair{SaturatedInt64(numbers->first), SaturatedInt64(numbers->second)};
}

std::optional<TableEntry> MatchTableEntry(std::string_view t) {
  std::size_t k = spaceBefore(t, t.size());
  if (k == 0 || (t[k - 1] != 'n' && t[k - 1] != 'f')) return std::nullopt;
  char kind = t[k - 1];
  std::size_t e2 = spaceBefore(t, k - 1);
  // White space must part the kind letter from the generation: "0000000016 00000 n" gives offset
  // 16, generation 0 and 'n', while "00000n" is refused.
  if (e2 == k - 1) return std::nullopt;
  auto numbers = digitsSpaceDigitsBefore(t, e2);
  if (!numbers) return std::nullopt;
  return TableEntry{SaturatedInt64(numbers->first), SaturatedInt32(numbers->second), kind};
}

std::optional<std::size_t> FindLastXrefLine(std::string_view t) {
  std::optional<std::size_t> last;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '\r' && t[i] != '\n') {
      ++i;
      continue;
    }
    std::size_t k = skipSpace(t, i + 1);
    if (t.substr(k, 4) != "xref") {
      ++i;
      continue;
    }
    std::size_t after = skipSpace(t, k + 4);
    std::size_t end = after;  // behind the last line end of the space run
    while (end > k + 4 && t[end - 1] != '\r' && t[end - 1] != '\n') --end;
    if (end == k + 4) {  // no line end behind the keyword
      i = k + 4;
      continue;
    }
    // The result is the position of the line end before the keyword, not of the keyword.
    last = i;
    // The line end behind the keyword is used up and cannot open the next match. Of two "xref"
    // lines directly after each other, only the first is therefore found.
    i = end;
  }
  return last;
}

std::optional<std::size_t> FindLastSpacedXref(std::string_view t) {
  // Stopping at 5 keeps i - 5 from wrapping and makes shorter text give no result. The required
  // white space rules out the end of "startxref".
  for (std::size_t i = t.size(); i >= 5; --i) {
    std::size_t s = i - 5;
    if (IsSpace(t[s]) && t.substr(s + 1, 4) == "xref") return s;
  }
  return std::nullopt;
}

}  // namespace paglex::core::patterns
