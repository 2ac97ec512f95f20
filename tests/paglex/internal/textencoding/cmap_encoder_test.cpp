// Encoders over CMaps and the identity encoder.
#include <gtest/gtest.h>

#include "paglex/internal/textencoding/cmap_encoder.h"

namespace paglex::internal::textencoding {
namespace {

// A CMap that does not load fails the test and gives null, which the encoder accepts as an absent
// map.
cmap::CMapPtr load(std::string_view text) {
  auto cm = cmap::LoadCmapFromData(text, false);
  EXPECT_TRUE(cm.ok()) << (cm.ok() ? "" : cm.error().Text());
  return cm.ok() ? *cm : nullptr;
}

TEST(CMapEncoder, ToUnicodeOnly) {
  auto tu = load("1 begincodespacerange <00> <FF> endcodespacerange "
                 "3 beginbfchar <41> <0041> <42> <> <43> <D83DDE00> endbfchar");
  // Without a map from codes to CIDs, character codes are looked up in the text CMap directly.
  CMapEncoder enc("", nullptr, tu);
  EXPECT_EQ(enc.CharcodeToRune(0x41), (RuneResult{0x41, true}));
  // A code with no entry gives the replacement rune together with found set to false, so callers
  // can tell it from real text.
  EXPECT_EQ(enc.CharcodeToRune(0x44), (RuneResult{kReplacementRune, false}));
  EXPECT_EQ(enc.CharcodeToRune(0x42), (RuneResult{kReplacementRune, false}));  // empty text
  // The surrogate pair D83D DE00 is joined into one rune: 0x10000 + 0x3D * 0x400 + 0x200 =
  // 0x1F600.
  EXPECT_EQ(enc.CharcodeToRune(0x43), (RuneResult{0x1F600, true}));
  EXPECT_EQ(enc.RuneToCharcode(0x41), (CharCodeResult{0x41, true}));
  EXPECT_EQ(enc.RuneToCharcode(0x5A), (CharCodeResult{}));
  EXPECT_EQ(enc.String(), "");
  core::PdfArena arena;
  // An encoder without a name has nothing to write as an encoding and gives a null object.
  EXPECT_EQ(enc.ToPdfObject(arena)->Kind(), core::PdfKind::Null);
  EXPECT_EQ(CMapEncoder("", nullptr, nullptr).CharcodeToRune(0x41), (RuneResult{kReplacementRune, false}));
}

TEST(CMapEncoder, CodesThroughCIDs) {
  auto toCID = load("1 begincodespacerange <0000> <FFFF> endcodespacerange "
                    "2 begincidchar <0102> 34 <0103> 35 endcidchar");
  auto toText = load("1 begincodespacerange <0000> <FFFF> endcodespacerange "
                     "3 beginbfchar <0022> <00660069> <0102> <0058> <0024> <0059> endbfchar");
  // With both maps a code is first turned into a CID, and the CID is the key into the text CMap.
  // Code 0x0102 gives CID 34, which is 0x22, the entry for "fi"; the rune lookup returns just its
  // first character.
  CMapEncoder enc("Custom-H", toCID, toText);
  EXPECT_EQ(enc.CharcodeToRune(0x0102), (RuneResult{'f', true}));  // CID 34 is "fi"
  EXPECT_EQ(enc.charcodeToString(0x0102).value, "fi");
  // 0x0103 has CID 35, which has no text; code 0x0104 has no CID even though
  // the text CMap has an entry for it.
  EXPECT_FALSE(enc.CharcodeToRune(0x0103).found);
  EXPECT_EQ(enc.CharcodeToRune(0x0104), (RuneResult{kReplacementRune, false}));
  EXPECT_EQ(enc.RuneToCharcode('X'), (CharCodeResult{}));  // "X" is at 0x102, a CID without code
  // "Y" belongs to 0x24, CID 36, and the first map only reaches CIDs 34 and 35.
  EXPECT_EQ(enc.RuneToCharcode('Y'), (CharCodeResult{}));
  auto toCID2 = load("1 begincodespacerange <0000> <FFFF> endcodespacerange 1 begincidchar <0201> 36 endcidchar");
  auto toText2 = load("1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfchar <0024> <0059> endbfchar");
  CMapEncoder enc2("Custom-H", toCID2, toText2);
  // The reverse path now completes: "Y" leads to CID 0x24, which is 36, and 36 to code 0x0201.
  EXPECT_EQ(enc2.RuneToCharcode('Y'), (CharCodeResult{0x0201, true}));
  core::PdfArena arena;
  auto* name = enc.ToPdfObject(arena);
  // The kind has to be confirmed before the static_cast below, which checks nothing itself.
  ASSERT_EQ(name->Kind(), core::PdfKind::Name);
  EXPECT_EQ(static_cast<core::PdfObjectName*>(name)->Text(), "Custom-H");
}

TEST(CMapEncoder, FourByteCodesStayWhole) {
  auto cm = cmap::LoadPredefinedCMap("UniGB-UTF8-H");
  auto ucs = cmap::LoadPredefinedCMap("Adobe-GB1-UCS2");
  ASSERT_TRUE(cm.ok() && ucs.ok());
  CMapEncoder enc("UniGB-UTF8-H", *cm, *ucs);
  // The code is the three UTF-8 bytes taken as one number. Cut to 16 bits it would be 0xB8AD, a
  // different code, so the value must stay wide through both lookups.
  EXPECT_EQ(enc.charcodeToString(0xE4B8AD).value, "\xE4\xB8\xAD");  // U+4E2D through its CID
  EXPECT_EQ(enc.CharcodeToRune32(0xE4B8AD), (RuneResult{0x4E2D, true}));
}

TEST(IdentityEncoder, CodesAreRunes) {
  auto enc = NewIdentityTextEncoder("Identity-H");
  EXPECT_EQ(enc->CharcodeToRune(0x4E2D), (RuneResult{0x4E2D, true}));
  // In this direction the rune is reduced to its low 16 bits and still reported as found: 0x1F600
  // becomes 0xF600.
  EXPECT_EQ(enc->RuneToCharcode(0x1F600), (CharCodeResult{0xF600, true}));
  EXPECT_EQ(enc->String(), "Identity-H");
  core::PdfArena arena;
  auto* name = enc->ToPdfObject(arena);
  ASSERT_EQ(name->Kind(), core::PdfKind::Name);
  EXPECT_EQ(static_cast<core::PdfObjectName*>(name)->Text(), "Identity-H");
  // As with the CMap encoder, an empty name gives a null object.
  EXPECT_EQ(IdentityEncoder("").ToPdfObject(arena)->Kind(), core::PdfKind::Null);
}

}  // namespace
}  // namespace paglex::internal::textencoding
