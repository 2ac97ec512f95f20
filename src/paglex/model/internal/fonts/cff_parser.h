// Reader of the built-in encoding of an embedded CFF font program (a
// FontFile3 stream of Subtype Type1C): which glyph name each code draws.
// Glyph outlines are never read. Every read is bounds-checked and the work
// stays in proportion to the program's size.
#pragma once

#include <string_view>

#include "common/result.h"
#include "paglex/internal/textencoding/text_encoder.h"

namespace paglex::model::internal::fonts {

namespace te = ::paglex::internal::textencoding;

inline const common::ErrorId errBadCff{"bad CFF font program"};

// The code -> glyph name table of the first font of a CFF program whose
// encoding is its own. Empty when the program uses the predefined Standard
// or Expert encoding, or is CID-keyed (no encoding). A program whose
// structure does not hold together fails with errBadCff.
common::Result<te::CharCodeGlyphMap> ReadCffEncoding(std::string_view program);

}  // namespace paglex::model::internal::fonts
