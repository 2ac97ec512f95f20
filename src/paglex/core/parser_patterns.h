// The fixed text patterns of the file parser, matched by hand: object
// headers "N G obj", the version, startxref, table lines and the xref
// keyword. "Space" here is the pattern class TAB, LF, FF, CR, SP (not NUL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace paglex::core::patterns {

constexpr bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits, saturating at the largest value of the type.
std::int64_t SaturatedInt64(std::string_view digits);
std::int32_t SaturatedInt32(std::string_view digits);

struct ObjectHeader {
  std::size_t start;  // the first digit of the object number
  std::size_t end;    // just behind "obj"
  std::int32_t number;
  std::int32_t generation;
};
// The first "(\d+)\s+(\d+)\s+obj" in the text.
std::optional<ObjectHeader> FindObjectHeader(std::string_view text);

// "%PDF-(\d)\.(\d)": major and minor.
std::optional<std::pair<int, int>> FindVersion(std::string_view text);

// The number of the first "startx?ref\s*(\d+)".
std::optional<std::int64_t> FindStartxref(std::string_view text);

// "(\d+)\s+(\d+)\s*$": a subsection header ending the text.
std::optional<std::pair<std::int64_t, std::int64_t>> MatchSubsectionHeader(std::string_view text);

struct TableEntry {
  std::int64_t offset;
  std::int32_t generation;
  char kind;  // 'n' or 'f'
};
// "(\d+)\s+(\d+)\s+([nf])\s*$".
std::optional<TableEntry> MatchTableEntry(std::string_view text);

// Start of the last "[\r\n]\s*xref\s*[\r\n]" (the keyword alone on its line).
std::optional<std::size_t> FindLastXrefLine(std::string_view text);

// Start of the last "\sxref" (a space byte before the keyword).
std::optional<std::size_t> FindLastSpacedXref(std::string_view text);

}  // namespace paglex::core::patterns
