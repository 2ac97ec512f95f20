#include "fileText/htmlXe/tablewriter/text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/limits.h"
#include "common/utf.h"

namespace fileText::htmlXe::tablewriter {
namespace {

bool isNumOrSpace(char32_t c) { return (c >= '0' && c <= '9') || c == ' '; }

std::string repeat(std::string_view s, int times) {
  std::string out;
  if (times <= 0) return out;
  out.reserve(s.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// Lines of as many words as fit in `limit` (a word wider than it alone).
template <typename Length>
std::vector<std::vector<std::string>> firstFit(const std::vector<std::string>& words, const Length& length,
                                               std::int64_t limit) {
  std::vector<std::vector<std::string>> lines;
  for (std::size_t i = 0; i < words.size();) {
    std::size_t j = i + 1;
    while (j < words.size() && length(i, j) <= limit) ++j;
    lines.emplace_back(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return lines;
}

// Saturating addition of non-negative costs.
std::int64_t addCost(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  return a > kMax - b ? kMax : a + b;
}

int charWidth(char32_t c) {
  if (c < 0x80) return 1;
  auto cp = static_cast<UChar32>(c);
  switch (u_charType(cp)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR: return 0;
    default: break;
  }
  auto eaw = static_cast<UEastAsianWidth>(u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH));
  return eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH ? 2 : 1;
}

// `word` cut into pieces of at most `limit` columns (a character wider
// than that alone), so that a long word does not widen its column. Words
// joined by tabs (code set in a cell) are cut after the last tab that fits.
void appendBroken(std::vector<std::string>& pieces, std::string_view word, int limit) {
  std::string piece;
  int width = 0;
  std::size_t afterTab = 0;  // bytes of the piece up to its last tab
  int tabWidth = 0;          // and their columns
  for (std::size_t pos = 0; pos < word.size();) {
    std::size_t start = pos;
    int w = 1;
    if (static_cast<unsigned char>(word[pos]) < 0x80) {
      ++pos;
    } else {
      w = charWidth(common::NextUtf8(word, pos));
    }
    if (width + w > limit && !piece.empty()) {
      if (afterTab > 0 && afterTab < piece.size()) {
        pieces.push_back(piece.substr(0, afterTab));
        piece.erase(0, afterTab);
        width -= tabWidth;
      } else {
        pieces.push_back(std::move(piece));
        piece.clear();
        width = 0;
      }
      afterTab = 0;
      tabWidth = 0;
    }
    piece.append(word.substr(start, pos - start));
    width += w;
    if (word[start] == '\t') {
      afterTab = piece.size();
      tabWidth = width;
    }
  }
  pieces.push_back(std::move(piece));
}

}  // namespace

void DropLineMarks(std::string& text) {
  if (std::none_of(text.begin(), text.end(), IsLineMark)) return;
  std::erase_if(text, IsLineMark);
}

std::vector<std::string> BreakWord(std::string_view word, int limit) {
  std::vector<std::string> pieces;
  appendBroken(pieces, word, limit);
  return pieces;
}

std::vector<std::string> BreakAtSpaces(std::string_view line, int limit, std::string_view separator) {
  // Runs of text between spaces; a run that is only the separator counts
  // with the spaces around it, so no piece is left with nothing else.
  struct Run {
    std::string_view gap;  // what comes before the text
    std::string_view text;
  };
  std::vector<Run> runs;
  std::size_t gapStart = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    std::size_t textStart = line.find_first_not_of(' ', pos);
    if (textStart == std::string_view::npos) break;
    std::size_t end = std::min(line.find(' ', textStart), line.size());
    std::string_view text = line.substr(textStart, end - textStart);
    pos = end;
    if (!separator.empty() && text == separator) continue;
    runs.push_back({line.substr(gapStart, textStart - gapStart), text});
    gapStart = end;
  }
  std::vector<std::string> pieces;
  std::string piece;
  int width = 0;
  for (const Run& run : runs) {
    const int runWidth = DisplayWidth(run.text);
    const int gap = DisplayWidth(run.gap);
    // The first run keeps its indent (the line's, not the one after a break).
    const bool first = pieces.empty() && piece.empty();
    if ((!piece.empty() || first) && width + gap + runWidth <= limit) {
      piece.append(run.gap);
      piece.append(run.text);
      width += gap + runWidth;
      continue;
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    piece.clear();
    width = 0;
    if (runWidth <= limit) {
      piece.assign(run.text);
      width = runWidth;
      continue;
    }
    std::vector<std::string> cut;
    appendBroken(cut, run.text, limit);
    for (std::size_t k = 0; k + 1 < cut.size(); ++k) pieces.push_back(std::move(cut[k]));
    piece = std::move(cut.back());
    width = DisplayWidth(piece);
  }
  if (!piece.empty() || pieces.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

int DisplayWidth(std::string_view s) {
  // Cell texts come from documents held in memory (well below 2^31 bytes),
  // and no character is wider than 2 columns per byte.
  std::int64_t width = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++width;
      ++pos;
    } else {
      width += charWidth(common::NextUtf8(s, pos));
    }
  }
  return static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
}

std::string Title(std::string_view name) {
  std::u32string chars;
  for (std::size_t pos = 0; pos < name.size();) chars.push_back(common::NextUtf8(name, pos));
  // Points in a row ("Name...") are an ellipsis, not a word separator.
  std::vector<bool> inRun(chars.size(), false);
  for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
    if (chars[i] == '.' && chars[i + 1] == '.') inRun[i] = inRun[i + 1] = true;
  }
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == '_') {
      chars[i] = ' ';
    } else if (chars[i] == '.' && !inRun[i]) {
      // A point inside a number such as 0.5 stays, and so does one that
      // starts a word (".NET"); the test sees the characters before it as
      // already rewritten.
      bool wordStart = i == 0 || chars[i - 1] == ' ';
      bool before = !wordStart && !isNumOrSpace(chars[i - 1]);
      bool after = !wordStart && i + 1 != chars.size() && !isNumOrSpace(chars[i + 1]);
      if (before || after) chars[i] = ' ';
    }
  }
  std::string rewritten;
  for (char32_t c : chars) common::AppendUtf8(rewritten, c);
  std::string_view trimmed = common::TrimUnicodeSpace(rewritten);
  // An all-blank line of a multi-line header keeps one character.
  if (trimmed.empty() && !name.empty()) return " ";
  std::string out;
  out.reserve(trimmed.size());
  for (std::size_t pos = 0; pos < trimmed.size();) {
    char32_t c = common::NextUtf8(trimmed, pos);
    common::AppendUtf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
  }
  return out;
}

std::string Pad(std::string_view s, std::string_view pad, int width) {
  int gap = width - DisplayWidth(s);
  if (gap <= 0) return std::string(s);
  int left = gap / 2;
  return repeat(pad, left) + std::string(s) + repeat(pad, gap - left);
}

std::string PadLeft(std::string_view s, std::string_view pad, int width) {
  int gap = width - DisplayWidth(s);
  if (gap <= 0) return std::string(s);
  return repeat(pad, gap) + std::string(s);
}

std::string PadRight(std::string_view s, std::string_view pad, int width) {
  int gap = width - DisplayWidth(s);
  if (gap <= 0) return std::string(s);
  return std::string(s) + repeat(pad, gap);
}

WrappedText WrapString(std::string_view s, int limit) {
  std::vector<std::string> words;
  words.reserve(1 + static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n'; })));
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ' ' || s[i] == '\n') {
      words.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  if (limit > 0) {
    // Words wider than the limit are broken across lines.
    std::vector<std::string> fitting;
    fitting.reserve(words.size());
    for (auto& w : words) {
      if (DisplayWidth(w) > limit) {
        appendBroken(fitting, w, limit);
      } else {
        fitting.push_back(std::move(w));
      }
    }
    words = std::move(fitting);
  }
  // Without a limit, the widest word sets it.
  for (const auto& w : words) limit = std::max(limit, DisplayWidth(w));
  WrappedText out;
  out.limit = limit;
  if (limit == 0) {
    // Nothing fits beside a word: each word, empty ones included, is a line.
    out.lines = std::move(words);
    return out;
  }
  for (const auto& line : WrapWords(words, 1, limit, 100000)) {
    std::string joined;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) joined += ' ';
      joined += line[i];
    }
    out.lines.push_back(std::move(joined));
  }
  return out;
}

std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words, int spaceWidth, int limit,
                                                int penalty) {
  const std::size_t n = words.size();
  // Running sums of the word widths: the length of words i..j is
  // sum[j+1] - sum[i] plus the spaces, with no table for all pairs.
  std::vector<std::int64_t> sum(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + DisplayWidth(words[i]);
  auto length = [&](std::size_t i, std::size_t j) {
    return sum[j + 1] - sum[i] + static_cast<std::int64_t>(spaceWidth) * static_cast<std::int64_t>(j - i);
  };
  const std::int64_t lim = limit;
  std::vector<std::int64_t> cost(n, std::numeric_limits<std::int64_t>::max());
  std::vector<std::size_t> breakAfter(n, n);
  // Each break weighs the lines a line may hold: a wide limit over many
  // narrow words makes that quadratic. Past the budget the words are laid
  // out first-fit instead.
  std::uint64_t steps = 0;
  const std::uint64_t budget = common::limits::kMaxWrapStepsPerWord * (static_cast<std::uint64_t>(n) + 1);
  for (std::size_t i = n; i-- > 0;) {
    if (length(i, n - 1) <= lim) {
      cost[i] = 0;
      breakAfter[i] = n;
      continue;
    }
    for (std::size_t j = i + 1; j < n; ++j) {
      if (++steps > budget) return firstFit(words, length, lim);
      std::int64_t len = length(i, j - 1);
      std::int64_t d = lim - len;
      // |d| stays far below 2^31 for any text that fits in memory.
      std::int64_t square = d * d;
      if (len > lim) {
        square = addCost(square, penalty);
        // Later candidates are longer still: none can beat the best.
        if (square >= cost[i]) break;
      }
      std::int64_t c = addCost(square, cost[j]);
      if (c < cost[i]) {
        cost[i] = c;
        breakAfter[i] = j;
      }
    }
  }
  std::vector<std::vector<std::string>> lines;
  for (std::size_t i = 0; i < n; i = breakAfter[i]) {
    lines.emplace_back(words.begin() + static_cast<std::ptrdiff_t>(i),
                       words.begin() + static_cast<std::ptrdiff_t>(breakAfter[i]));
  }
  return lines;
}

}  // namespace fileText::htmlXe::tablewriter
