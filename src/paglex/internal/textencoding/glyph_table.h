// The glyph-name table, generated into glyph_table.cpp by
// scripts/gen_textencoding_tables.py. Canonical names and runes are one to
// one; alternate names lead to a canonical row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace paglex::internal::textencoding::glyphdata {

// Every name of the table, one after the other. Rows hold offsets into it,
// not pointers, so the shared library loads the table without relocating
// (and so without writing) a page of it.
extern const char kNameText[];

struct GlyphRow {
  std::uint32_t nameAt;
  std::uint8_t nameSize;
  std::int32_t rune;
  std::string_view name() const { return {kNameText + nameAt, nameSize}; }
};
struct AliasRow {
  std::uint32_t aliasAt;
  std::uint8_t aliasSize;
  std::uint16_t canonical;  // index into GlyphRows()
  std::string_view alias() const { return {kNameText + aliasAt, aliasSize}; }
};

// Canonical rows sorted by name (byte order).
std::span<const GlyphRow> GlyphRows();
// Indexes into GlyphRows(), sorted by rune.
std::span<const std::uint16_t> RuneOrder();
// Alternate names sorted by name.
std::span<const AliasRow> AliasRows();

}  // namespace paglex::internal::textencoding::glyphdata
