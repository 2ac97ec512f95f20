// The glyph-name table, generated into glyph_table.cpp by
// scripts/gen_textencoding_tables.py. Canonical names and runes are one to
// one; alternate names lead to a canonical row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace paglex::internal::textencoding::glyphdata {

struct GlyphRow {
  std::string_view name;
  std::int32_t rune;
};
struct AliasRow {
  std::string_view alias;
  std::uint16_t canonical;  // index into GlyphRows()
};

// Canonical rows sorted by name (byte order).
std::span<const GlyphRow> GlyphRows();
// Indexes into GlyphRows(), sorted by rune.
std::span<const std::uint16_t> RuneOrder();
// Alternate names sorted by name.
std::span<const AliasRow> AliasRows();

}  // namespace paglex::internal::textencoding::glyphdata
