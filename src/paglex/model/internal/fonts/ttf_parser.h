// Reader of embedded TrueType programs (FontFile2): the facts the document
// model needs (metrics summary, code -> glyph mapping, glyph names). Glyph
// outlines are never read. Every read is bounds-checked: fields past the
// end of the data read as 0, and the work of crafted cmap subtables is
// capped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "paglex/core/object.h"
#include "paglex/internal/textencoding/simple_encoding.h"

namespace paglex::model::internal::fonts {

namespace te = ::paglex::internal::textencoding;
using te::GID;

// The cmap subtable a code was read from.
enum class CmapSource : std::uint8_t {
  MacRoman,         // (1,0): the code is a Mac OS Roman code
  WindowsUnicode,   // (3,1): the code is a Unicode value of the BMP
  WindowsUnicode32  // (3,10): the code is any Unicode value
};

struct CharGlyph {
  GID gid = 0;
  CmapSource source = CmapSource::WindowsUnicode;
};

struct TtfType {
  std::uint16_t UnitsPerEm = 0;
  std::string PostScriptName;
  bool Bold = false;
  double ItalicAngle = 0;
  bool IsFixedPitch = false;
  std::int16_t TypoAscender = 0;
  std::int16_t TypoDescender = 0;
  std::int16_t UnderlinePosition = 0;
  std::int16_t UnderlineThickness = 0;
  std::int16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
  std::int16_t CapHeight = 0;
  std::vector<std::uint16_t> Widths;  // advance width by glyph index
  // Character code -> glyph; nothing when no cmap subtable was read.
  std::optional<std::unordered_map<te::Rune, CharGlyph>> Chars;
  std::vector<std::string> GlyphNames;  // by glyph index

  // "FONT_FILE2{`name` UnitsPerEm=.. Bold=.. ItalicAngle=.. CapHeight=..
  // Chars=.. GlyphNames=..}".
  std::string String() const;
  // A "custom" encoding of the codes 0 to 255 by their glyph names. A glyph
  // that post leaves unnamed is named after its code (RuneToGlyph of the
  // Unicode value, or of the Mac OS Roman character for (1,0) codes).
  // Fails with "empty custom encoding" when no code gets a name.
  common::Result<te::SimpleEncoderPtr> MakeEncoder() const;
};

// Parses a TrueType program held in memory.
common::Result<TtfType> ParseTrueType(std::string_view data);

// The FontFile2 stream (references followed) decoded and parsed; anything
// but a stream fails with core::errTypeCheck.
common::Result<TtfType> NewFontFile2FromPdfObject(core::PdfObject* obj);

}  // namespace paglex::model::internal::fonts
