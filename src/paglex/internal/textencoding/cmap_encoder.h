// Encoders of composite and Type3 fonts: codes to text through CMaps, and
// the identity encoding where a code is its own Unicode value.
#pragma once

#include <string>
#include <string_view>

#include "paglex/internal/cmap/cmap.h"
#include "paglex/internal/textencoding/text_encoder.h"

namespace paglex::internal::textencoding {

// A code turned into a CID by `codeToCID` (when there is one), then into
// text by `cidToUnicode`. Holds shared references; never changes.
class CMapEncoder final : public TextEncoder {
 public:
  CMapEncoder(std::string baseName, cmap::CMapPtr codeToCID, cmap::CMapPtr cidToUnicode)
      : baseName_(std::move(baseName)), codeToCID_(std::move(codeToCID)), cidToUnicode_(std::move(cidToUnicode)) {}

  // The text of a code of up to four bytes (UTF-8); U+FFFD and false when
  // nothing maps it. Composite fonts call this with their full codes.
  cmap::Lookup<std::string_view> charcodeToString(cmap::CharCode code) const;
  // The first character of charcodeToString; a code mapped to the empty
  // text counts as not found.
  RuneResult CharcodeToRune32(cmap::CharCode code) const;
  RuneResult CharcodeToRune(CharCode code) const override { return CharcodeToRune32(code); }
  // The smallest code whose text is the rune alone, cut to 16 bits.
  CharCodeResult RuneToCharcode(Rune r) const override;
  std::string String() const override { return baseName_; }
  // The name, or the null object when it is empty.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

  const cmap::CMapPtr& CodeToCID() const { return codeToCID_; }
  const cmap::CMapPtr& CIDToUnicode() const { return cidToUnicode_; }

 private:
  std::string baseName_;
  cmap::CMapPtr codeToCID_;
  cmap::CMapPtr cidToUnicode_;
};

// Identity-H and Identity-V: a code is its own Unicode value.
class IdentityEncoder final : public TextEncoder {
 public:
  explicit IdentityEncoder(std::string baseName) : baseName_(std::move(baseName)) {}
  RuneResult CharcodeToRune(CharCode code) const override { return {static_cast<Rune>(code), true}; }
  // The low 16 bits of the rune.
  CharCodeResult RuneToCharcode(Rune r) const override { return {static_cast<CharCode>(r), true}; }
  std::string String() const override { return baseName_; }
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const override;

 private:
  std::string baseName_;
};

inline std::shared_ptr<const IdentityEncoder> NewIdentityTextEncoder(std::string baseName) {
  return std::make_shared<const IdentityEncoder>(std::move(baseName));
}

}  // namespace paglex::internal::textencoding
