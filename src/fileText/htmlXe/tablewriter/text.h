// Text helpers of the table writer: measuring, padding, title case and the
// word wrapper.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fileText::htmlXe::tablewriter {

// The writer measures no text: every string is 0 columns wide, so columns
// are never padded and wrapping to the width puts one word on each line.
inline int DisplayWidth(std::string_view) { return 0; }

// Header and footer form: "_" as a space, a "." as a space unless it sits
// between digits or spaces, trimmed (one space if nothing is left of a
// non-empty text), upper-cased.
std::string Title(std::string_view name);

// Pads `s` with `pad` to `width` columns: centred, on the left (right
// aligned) or on the right (left aligned). Unchanged when already as wide.
std::string Pad(std::string_view s, std::string_view pad, int width);
std::string PadLeft(std::string_view s, std::string_view pad, int width);
std::string PadRight(std::string_view s, std::string_view pad, int width);

// Wraps `s` (line feeds count as spaces, every single space separates
// words) to `limit` columns, raised to the widest word; returns the lines
// and the limit used.
struct WrappedText {
  std::vector<std::string> lines;
  int limit = 0;
};
WrappedText WrapString(std::string_view s, int limit);

// Minimum-raggedness line breaking of `words` with `spaceWidth` between
// words, `limit` columns per line and `penalty` for an overlong line.
std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words, int spaceWidth, int limit,
                                                int penalty);

}  // namespace fileText::htmlXe::tablewriter
