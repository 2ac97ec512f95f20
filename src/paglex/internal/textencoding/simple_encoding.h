// Single-byte encodings: the seven built-in encodings of PDF, encodings over
// a code -> rune table, and the registry that makes an encoder from its
// PDF name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "paglex/internal/textencoding/glyphs.h"
#include "paglex/internal/textencoding/rune_table.h"
#include "paglex/internal/textencoding/text_encoder.h"

namespace paglex::internal::textencoding {

using SimpleEncoderPtr = std::shared_ptr<const SimpleEncoder>;

// An encoding over a code -> rune table and its inverse. Encoders of a
// built-in encoding point at that encoding's constant tables and name;
// others own theirs through `owner`, which keeps `baseName` alive too.
class simpleEncoding final : public SimpleEncoder {
 public:
  simpleEncoding(std::string_view baseName, const RuneTable& decode, const InverseTable& encode,
                 std::shared_ptr<const void> owner = nullptr)
      : baseName_(baseName), decode_(&decode), encode_(&encode), owner_(std::move(owner)) {}

  std::string_view BaseName() const override { return baseName_; }
  // Codes above 255 give U+FFFD, not found.
  RuneResult CharcodeToRune(CharCode code) const override;
  CharCodeResult RuneToCharcode(Rune r) const override { return encode_->Find(r); }
  std::vector<CharCode> Charcodes() const override;
  // "simpleEncoding(<base name>)".
  std::string String() const override;
  // The base name as a name object.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

  const RuneTable& DecodeTable() const { return *decode_; }
  const InverseTable& EncodeTable() const { return *encode_; }

 private:
  std::string_view baseName_;
  const RuneTable* decode_;
  const InverseTable* encode_;
  std::shared_ptr<const void> owner_;
};

// An encoder that owns a copy of `decode` and its inverse (each rune keeps
// its lowest code).
SimpleEncoderPtr newSimpleEncoding(std::string_view name, const RuneTable& decode);

// Encoders of the built-in encodings; all encoders of one encoding share its
// tables.
SimpleEncoderPtr NewStandardEncoder();
SimpleEncoderPtr NewWinAnsiEncoder();
SimpleEncoderPtr NewMacRomanEncoder();
SimpleEncoderPtr NewMacExpertEncoder();
SimpleEncoderPtr NewSymbolEncoder();
SimpleEncoderPtr NewZapfDingbatsEncoder();
SimpleEncoderPtr NewPdfDocEncoder();

// The names the registry knows, in registration order.
std::vector<std::string_view> RegisteredSimpleEncodings();

// How a font reads the glyph names of its encoding.
struct GlyphReading {
  DingbatNames dingbats = DingbatNames::kRead;
  // A code whose glyph name is unknown takes this encoding's character
  // (nothing when it has none); null: the encoding the names lie over.
  SimpleEncoderPtr unknownNames;
};

// The encoder registered under `baseName`, with `differences` laid over it
// when there are any, their names read as `reading` says. An unknown
// encoding name fails with an error that wraps core::errNotSupported.
common::Result<SimpleEncoderPtr> NewSimpleTextEncoder(std::string_view baseName,
                                                      const CharCodeGlyphMap& differences = {},
                                                      const GlyphReading& reading = {});

}  // namespace paglex::internal::textencoding
