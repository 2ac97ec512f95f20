// Differences arrays laid over a single-byte encoding, and encodings built
// whole from code -> glyph-name tables (embedded font programs).
#pragma once

#include "common/error.h"
#include "common/result.h"
#include "paglex/core/object.h"
#include "paglex/internal/textencoding/rune_table.h"
#include "paglex/internal/textencoding/simple_encoding.h"

namespace paglex::internal::textencoding {

inline const common::ErrorId errEmptyCustomEncoding{"empty custom encoding"};

// The glyph names of a Differences array by code: an integer sets the
// current code (its low 16 bits), each name takes the current code and
// advances it. Names before the first integer start at 0. Any element
// that is not a direct integer or name fails with core::errTypeCheck.
// nullptr is an empty array.
common::Result<CharCodeGlyphMap> FromFontDifferences(const core::PdfObjectArray* array);

// `differences` laid over `base` (`base` itself when there are none).
// Codes above 255 stay in the table for writing but decode nothing.
SimpleEncoderPtr ApplyDifferences(SimpleEncoderPtr base, const CharCodeGlyphMap& differences,
                                  const GlyphReading& reading = {});

// An encoding named "custom" over the glyph names of `encoding`, with
// `differences` laid over it. A name that does not resolve takes the
// character of reading.unknownNames (U+0000 where it has none), and
// without that encoding leaves its code undefined. An empty `encoding`
// fails with errEmptyCustomEncoding.
common::Result<SimpleEncoderPtr> NewCustomSimpleTextEncoder(const CharCodeGlyphMap& encoding,
                                                            const CharCodeGlyphMap& differences = {},
                                                            const GlyphReading& reading = {});

// The table as a Differences array ([1 /a /b 5 /e]), nullptr when empty.
core::PdfObjectArray* differencesToPdfArray(core::PdfArena& arena, const CharCodeGlyphMap& table);

// A base encoding with some codes given other glyphs.
class differencesEncoding final : public SimpleEncoder {
 public:
  differencesEncoding(SimpleEncoderPtr base, CharCodeGlyphMap differences, const GlyphReading& reading = {});

  std::string_view BaseName() const override { return base_->BaseName(); }
  // The differences' rune (for a glyph name that does not resolve, the
  // character the reading's fallback encoding has, else U+0000), else the
  // base's.
  RuneResult CharcodeToRune(CharCode code) const override;
  CharCodeResult RuneToCharcode(Rune r) const override;
  std::vector<CharCode> Charcodes() const override;
  // "differences(<base>, map[code:name ...])".
  std::string String() const override;
  // An indirect object holding the dictionary /Type /Encoding
  // /BaseEncoding <base> /Differences [...].
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

  const SimpleEncoderPtr& Base() const { return base_; }
  const CharCodeGlyphMap& Differences() const { return differences_; }

 private:
  SimpleEncoderPtr base_;
  CharCodeGlyphMap differences_;  // as given, full 16-bit codes
  RuneTable decode_;              // every applied entry
  InverseTable encode_;           // entries whose name resolved
};

}  // namespace paglex::internal::textencoding
