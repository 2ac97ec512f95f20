/*
 * Finds text for character codes, and codes for characters, through one or two CMaps in a row. A
 * code goes through codeToCID_ if there is one and then through cidToUnicode_; RuneToCharcode
 * walks the same pair backwards. Without cidToUnicode_ neither direction finds anything.
 */
#include "paglex/internal/textencoding/cmap_encoder.h"

#include "common/utf.h"

namespace paglex::internal::textencoding {
namespace {

constexpr std::string_view kReplacementText = "\xEF\xBF\xBD";

core::PdfObject* nameOrNull(std::string_view name, core::PdfArena& arena) {
  if (name.empty()) return arena.MakeNull();
  return arena.MakeName(name);
}

}  // namespace

cmap::Lookup<std::string_view> CMapEncoder::charcodeToString(cmap::CharCode code) const {
  if (cidToUnicode_ == nullptr) return {kReplacementText, false};
  if (codeToCID_ != nullptr) {
    auto cid = codeToCID_->CharcodeToCID(code);
    // A code with no CID stops here; passing it on unchanged would make cidToUnicode_ read a code
    // as a CID.
    if (!cid.found) return {kReplacementText, false};
    code = cid.value;
  }
  return cidToUnicode_->CharcodeToUnicode(code);
}

RuneResult CMapEncoder::CharcodeToRune32(cmap::CharCode code) const {
  auto text = charcodeToString(code);
  if (!text.found || text.value.empty()) return {kReplacementRune, false};
  std::size_t pos = 0;
  return {static_cast<Rune>(common::NextUtf8(text.value, pos)), true};
}

CharCodeResult CMapEncoder::RuneToCharcode(Rune r) const {
  if (cidToUnicode_ == nullptr) return {};
  std::string text;
  // StringToCID searches by text, so the rune is encoded as UTF-8 first; a negative rune is
  // searched for as the replacement character.
  common::AppendUtf8(text, r < 0 ? common::kReplacementChar : static_cast<char32_t>(r));
  auto cid = cidToUnicode_->StringToCID(text);
  if (!cid.found) return {};
  if (codeToCID_ == nullptr) return {static_cast<CharCode>(cid.value), true};
  auto code = codeToCID_->CIDToCharcode(cid.value);
  if (!code.found) return {};
  return {static_cast<CharCode>(code.value), true};
}

core::PdfObject* CMapEncoder::ToPdfObject(core::PdfArena& arena) const { return nameOrNull(baseName_, arena); }

core::PdfObject* IdentityEncoder::ToPdfObject(core::PdfArena& arena) const { return nameOrNull(baseName_, arena); }

}  // namespace paglex::internal::textencoding
