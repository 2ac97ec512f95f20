// Text helpers of the table writer: measuring, padding, title case and the
// word wrapper.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fileText::htmlXe::tablewriter {

// Marks at the start of a cell line, never written: a line already laid out
// (a line of a table drawn inside the cell), kept as it is and never joined
// with its neighbours; a line of text whose spaces do not break it (a cell
// that asks not to wrap). Either widens its column while the table still
// fits its page; beyond that it is broken like any long word.
inline constexpr char kLaidOutLine = '\x1E';
inline constexpr char kNoWrapLine = '\x1F';
// Opens and closes a reference to a table drawn inside a cell (NestedTables
// in table.h).
inline constexpr char kNestedTable = '\x1D';
inline bool IsLineMark(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - static_cast<unsigned>(kNestedTable) < 3u;
}
static_assert(kLaidOutLine == kNestedTable + 1 && kNoWrapLine == kNestedTable + 2);
// Removes the marks wherever they stand.
void DropLineMarks(std::string& text);

// Columns a terminal gives the text: wide and fullwidth East Asian
// characters 2, combining marks and zero-width characters 0, the rest 1
// (a byte outside valid UTF-8 counts as one replacement character).
int DisplayWidth(std::string_view s);
// The same for one character.
int CharWidth(char32_t c);

// Header and footer form: "_" as a space, a "." as a space unless it sits
// between digits or spaces, starts a word or stands in a run of points (an
// ellipsis), trimmed (one space if nothing is left of a non-empty text),
// upper-cased.
std::string Title(std::string_view name);

// Pads `s` with `pad` to `width` columns: centred, on the left (right
// aligned) or on the right (left aligned). Unchanged when already as wide.
std::string Pad(std::string_view s, std::string_view pad, int width);
std::string PadLeft(std::string_view s, std::string_view pad, int width);
std::string PadRight(std::string_view s, std::string_view pad, int width);

// Wraps `s` (line feeds count as spaces, every single space separates
// words) to `limit` columns; a word may also break where WideBreaks
// (line_breaks.h) finds a place, and a piece of a word still wider than the
// limit is broken across lines. A limit of 0 or less is raised to the
// widest piece. Returns the lines and the limit used.
struct WrappedText {
  std::vector<std::string> lines;
  int limit = 0;
};
WrappedText WrapString(std::string_view s, int limit);

// `word` cut into pieces of at most `limit` columns (a character wider than
// that alone).
std::vector<std::string> BreakWord(std::string_view word, int limit);

// A laid-out line wider than `limit` columns broken at spaces into pieces
// of at most `limit` columns: the spaces at a break and at the end go, and
// only a run of text wider than the limit is cut inside. A `separator`
// standing alone between spaces (a table's column separator) goes with the
// spaces around it.
std::vector<std::string> BreakAtSpaces(std::string_view line, int limit, std::string_view separator = {});

// Minimum-raggedness line breaking of `words` with `spaceWidth` between
// words, `limit` columns per line and `penalty` for an overlong line; words
// that would take more than a bounded number of steps per word are laid out
// first-fit instead.
std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words, int spaceWidth, int limit,
                                                int penalty);

}  // namespace fileText::htmlXe::tablewriter
