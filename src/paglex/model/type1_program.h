// The clear-text part of an embedded Type 1 font program (a FontFile
// stream): its font name and its built-in encoding. The encrypted part is
// never read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "paglex/core/object.h"
#include "paglex/internal/textencoding/simple_encoding.h"

namespace paglex::model {

namespace te = ::paglex::internal::textencoding;

inline const common::ErrorId errInvalidAsciiSegment{"invalid start of ASCII segment"};

struct fontFile {
  std::string fontName;  // the /FontName value as written ("/ABCDEF+Serif")
  std::string subtype;   // the stream's Subtype name
  te::SimpleEncoderPtr encoder;

  // Reads the clear-text segment; the binary segment is not read.
  common::Status loadFromSegments(std::string_view clear, std::string_view binary);
  common::Status parseASCIIPart(std::string_view clear);
  // "FONTFILE{`name` encoder=...}".
  std::string String() const;
};
using FontFilePtr = std::shared_ptr<const fontFile>;

// The program of a FontFile entry. A Type1C program fails with
// ErrType1CNotSupported().
common::Result<FontFilePtr> newFontFileFromStream(core::PdfObject* obj);

// The key section (after the font dictionary's start, up to the encoding)
// and the encoding section ("/Encoding 256 array" up to "readonly def").
common::Result<std::pair<std::string_view, std::string_view>> getASCIISections(std::string_view clear);
// /Key value def lines; a later key replaces an earlier one.
std::map<std::string, std::string> getKeyValues(std::string_view keySection);
// dup <code> /<glyph> put lines; a code beyond int32 fails.
common::Result<te::CharCodeGlyphMap> getEncodings(std::string_view encodingSection);

}  // namespace paglex::model
