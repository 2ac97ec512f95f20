#include "fileText/htmlXe/tablewriter/text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/limits.h"
#include "common/utf.h"
#include "fileText/htmlXe/tablewriter/line_breaks.h"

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

// Saturating addition of non-negative costs.
std::int64_t addCost(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  return a > kMax - b ? kMax : a + b;
}

// The first word of each line when words of `widths` columns, each with
// `spaces` columns before it on a line (the first word's count never
// counts), are broken into lines of `limit` columns with the least
// raggedness, `penalty` added for an overlong line; words that would take
// more than a bounded number of steps per word are laid out first-fit
// instead, each line as full as it goes.
std::vector<std::size_t> breakLines(const std::vector<int>& widths, const std::vector<int>& spaces, int limit,
                                    int penalty) {
  const std::size_t n = widths.size();
  // Running sums of widths and spaces: the length of words i..j is
  // width[j+1] - width[i] plus the spaces before words i+1..j, with no
  // table for all pairs.
  std::vector<std::int64_t> width(n + 1, 0);
  std::vector<std::int64_t> space(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    width[i + 1] = width[i] + widths[i];
    space[i + 1] = space[i] + spaces[i];
  }
  auto length = [&](std::size_t i, std::size_t j) { return width[j + 1] - width[i] + space[j + 1] - space[i + 1]; };
  const std::int64_t lim = limit;
  std::vector<std::size_t> starts;
  auto firstFit = [&] {
    starts.clear();
    for (std::size_t i = 0; i < n;) {
      starts.push_back(i);
      std::size_t j = i + 1;
      while (j < n && length(i, j) <= lim) ++j;
      i = j;
    }
    return starts;
  };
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
      if (++steps > budget) return firstFit();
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
  for (std::size_t i = 0; i < n; i = breakAfter[i]) starts.push_back(i);
  return starts;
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
      w = CharWidth(common::NextUtf8(word, pos));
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

int CharWidth(char32_t c) {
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
      width += CharWidth(common::NextUtf8(s, pos));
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
  // The pieces of the words, each with its columns and the spaces before
  // it: one where a space parts two words (every single space parts them,
  // so two in a row leave an empty word), none where a word breaks beside a
  // wide character or is cut.
  std::vector<std::string> pieces;
  std::vector<int> widths;
  std::vector<int> spaces;
  const auto words = 1 + static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n'; }));
  pieces.reserve(words);
  widths.reserve(words);
  spaces.reserve(words);
  const std::vector<std::size_t> breaks = WideBreaks(s);
  std::size_t nextBreak = 0;
  auto put = [&](std::string_view piece, int before) {
    const int width = DisplayWidth(piece);
    if (limit <= 0 || width <= limit) {
      pieces.emplace_back(piece);
      widths.push_back(width);
      spaces.push_back(before);
      return;
    }
    // Wider than the limit: broken across lines, its pieces joined again
    // where they share one.
    const std::size_t first = pieces.size();
    appendBroken(pieces, piece, limit);
    for (std::size_t k = first; k < pieces.size(); ++k) {
      widths.push_back(DisplayWidth(pieces[k]));
      spaces.push_back(k == first ? before : 0);
    }
  };
  std::size_t start = 0;
  int before = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    const bool gap = i == s.size() || s[i] == ' ' || s[i] == '\n';
    const bool wideBreak = nextBreak < breaks.size() && breaks[nextBreak] == i;
    if (!gap && !wideBreak) continue;
    if (wideBreak) ++nextBreak;
    put(s.substr(start, i - start), before);
    before = gap ? 1 : 0;
    start = gap ? i + 1 : i;
  }
  // Without a limit, the widest piece sets it.
  for (int w : widths) limit = std::max(limit, w);
  WrappedText out;
  out.limit = limit;
  auto join = [&](std::size_t from, std::size_t to) {
    std::string line;
    for (std::size_t k = from; k < to; ++k) {
      if (k > from && spaces[k] > 0) line += ' ';
      line += pieces[k];
    }
    return line;
  };
  if (limit == 0) {
    // Nothing fits beside a word: each word, empty ones included, is a line.
    for (std::size_t i = 0; i < pieces.size();) {
      std::size_t j = i + 1;
      while (j < pieces.size() && spaces[j] == 0) ++j;
      out.lines.push_back(join(i, j));
      i = j;
    }
    return out;
  }
  const std::vector<std::size_t> starts = breakLines(widths, spaces, limit, 100000);
  for (std::size_t l = 0; l < starts.size(); ++l) {
    out.lines.push_back(join(starts[l], l + 1 < starts.size() ? starts[l + 1] : pieces.size()));
  }
  return out;
}

std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words, int spaceWidth, int limit,
                                                int penalty) {
  std::vector<int> widths(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) widths[i] = DisplayWidth(words[i]);
  const std::vector<int> spaces(words.size(), spaceWidth);
  const std::vector<std::size_t> starts = breakLines(widths, spaces, limit, penalty);
  std::vector<std::vector<std::string>> lines;
  for (std::size_t l = 0; l < starts.size(); ++l) {
    const std::size_t end = l + 1 < starts.size() ? starts[l + 1] : words.size();
    lines.emplace_back(words.begin() + static_cast<std::ptrdiff_t>(starts[l]),
                       words.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return lines;
}

}  // namespace fileText::htmlXe::tablewriter
