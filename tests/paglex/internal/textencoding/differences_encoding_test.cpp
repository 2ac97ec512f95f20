// Differences arrays, differences laid over encodings, custom encodings and
// their PDF forms.
#include <gtest/gtest.h>

#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/differences_encoding.h"

namespace paglex::internal::textencoding {
namespace {

using core::PdfArena;
using core::PdfObject;

TEST(Differences, FromArray) {
  PdfArena arena;
  auto* arr = arena.MakeArray({arena.MakeInteger(32), arena.MakeName("space"), arena.MakeName("exclam"),
                               arena.MakeInteger(65), arena.MakeName("A")});
  auto map = FromFontDifferences(arr);
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(*map, (CharCodeGlyphMap{{32, "space"}, {33, "exclam"}, {65, "A"}}));

  // Names before the first code start at 0; a later name replaces an earlier
  // one; codes keep their low 16 bits and wrap.
  auto* wraps = arena.MakeArray({arena.MakeName("a"), arena.MakeName("b"), arena.MakeInteger(0),
                                 arena.MakeName("c"), arena.MakeInteger(0x1FFFF), arena.MakeName("d"),
                                 arena.MakeName("e")});
  map = FromFontDifferences(wraps);
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(*map, (CharCodeGlyphMap{{0, "e"}, {1, "b"}, {0xFFFF, "d"}}));

  map = FromFontDifferences(nullptr);
  ASSERT_TRUE(map.ok());
  EXPECT_TRUE(map->empty());
}

TEST(Differences, WrongElementKindsAreTypeErrors) {
  PdfArena arena;
  PdfObject* bad[] = {arena.MakeFloat(32), arena.MakeString("A"), arena.MakeNull(),
                      arena.MakeReference({nullptr, 5, 0}), arena.MakeArray(), arena.MakeIndirectObject(arena.MakeName("A"))};
  for (PdfObject* obj : bad) {
    auto map = FromFontDifferences(arena.MakeArray({arena.MakeInteger(1), arena.MakeName("A"), obj}));
    ASSERT_FALSE(map.ok()) << obj->WriteString();
    EXPECT_TRUE(common::Is(map.error(), core::errTypeCheck));
    EXPECT_EQ(map.error().Text(), "type check error");
  }
}

TEST(Differences, OverWinAnsi) {
  auto enc = NewSimpleTextEncoder("WinAnsiEncoding", {{128, "Euro"}, {150, "bullet"}});
  ASSERT_TRUE(enc.ok());
  const SimpleEncoder& e = **enc;
  EXPECT_EQ(e.CharcodeToRune(128), (RuneResult{0x20AC, true}));
  EXPECT_EQ(e.CharcodeToRune(150), (RuneResult{0x2022, true}));
  EXPECT_EQ(e.CharcodeToRune(65), (RuneResult{'A', true}));
  EXPECT_EQ(e.CharcodeToRune(300), (RuneResult{0xFFFD, false}));
  EXPECT_EQ(e.RuneToCharcode(0x2022), (CharCodeResult{150, true}));
  EXPECT_EQ(e.RuneToCharcode(0x2013), (CharCodeResult{150, true}));  // the base's en dash
  EXPECT_EQ(e.Charcodes().size(), 224u);
  EXPECT_EQ(e.BaseName(), "WinAnsiEncoding");
  EXPECT_EQ(e.String(), "differences(simpleEncoding(WinAnsiEncoding), map[128:Euro 150:bullet])");
}

// A name the glyph list does not know takes the base encoding's character,
// or the fallback encoding's when one is given; U+0000 where that has none.
// A name that only restates its own code (/g39 at 39) reads the code as
// Latin-1 where that is a printable character.
TEST(Differences, UnknownNamesReadAsTheBaseEncoding) {
  auto enc = NewSimpleTextEncoder("StandardEncoding", {{65, "nosuchglyph"}, {1, "A"}, {2, "g2"}, {39, "g39"},
                                                       {40, "g41"}, {233, "a233"}, {96, "g96"}, {150, "g150"},
                                                       {250, "a0250"}, {251, "abc251"}});
  ASSERT_TRUE(enc.ok());
  EXPECT_EQ((*enc)->CharcodeToRune(65), (RuneResult{'A', true}));
  EXPECT_EQ((*enc)->CharcodeToRune(39), (RuneResult{'\'', true}));
  EXPECT_EQ((*enc)->CharcodeToRune(40), (RuneResult{'(', true}));       // another code's number: the base's
  EXPECT_EQ((*enc)->CharcodeToRune(233), (RuneResult{0xE9, true}));     // not StandardEncoding's Oslash
  EXPECT_EQ((*enc)->CharcodeToRune(96), (RuneResult{'`', true}));       // not its quoteleft
  EXPECT_EQ((*enc)->CharcodeToRune(150), (RuneResult{0, true}));        // a C1 control: the base has none
  EXPECT_EQ((*enc)->CharcodeToRune(250), (RuneResult{0x153, true}));    // leading zero: the base's oe
  EXPECT_EQ((*enc)->CharcodeToRune(251), (RuneResult{0xDF, true}));     // three letters: the base's germandbls
  EXPECT_EQ((*enc)->CharcodeToRune(2), (RuneResult{0, true}));
  EXPECT_EQ((*enc)->RuneToCharcode('A'), (CharCodeResult{1, true}));
  EXPECT_EQ((*enc)->RuneToCharcode(0), (CharCodeResult{0, false}));
  // The added codes join the base's codes, sorted.
  std::vector<CharCode> codes = (*enc)->Charcodes();
  EXPECT_EQ(codes.size(), 152u);
  EXPECT_EQ(codes.front(), 1);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
}

TEST(Differences, GlyphReadings) {
  const CharCodeGlyphMap diffs{{39, "g39"}, {65, "a12"}, {128, "x1"}};
  // Over StandardEncoding with WinAnsi for unknown names; the Zapf
  // Dingbats name is a dingbat only where the reading allows it.
  SimpleEncoderPtr win = ApplyDifferences(NewStandardEncoder(), diffs, {DingbatNames::kUnknown, NewWinAnsiEncoder()});
  EXPECT_EQ(win->CharcodeToRune(39), (RuneResult{'\'', true}));
  EXPECT_EQ(win->CharcodeToRune(65), (RuneResult{'A', true}));
  EXPECT_EQ(win->CharcodeToRune(128), (RuneResult{0x20AC, true}));
  SimpleEncoderPtr zapf = ApplyDifferences(NewStandardEncoder(), diffs, {DingbatNames::kRead, nullptr});
  EXPECT_EQ(zapf->CharcodeToRune(65), GlyphToRune("a12"));
  EXPECT_EQ(zapf->CharcodeToRune(128), (RuneResult{0, true}));
  // A custom encoding: unknown names take the fallback's character, U+0000
  // where it has none, and stay undefined without a fallback unless they
  // restate their own code.
  auto custom = NewCustomSimpleTextEncoder(diffs, {}, {DingbatNames::kUnknown, NewStandardEncoder()});
  ASSERT_TRUE(custom.ok());
  EXPECT_EQ((*custom)->CharcodeToRune(39), (RuneResult{'\'', true}));
  EXPECT_EQ((*custom)->CharcodeToRune(65), (RuneResult{'A', true}));
  EXPECT_EQ((*custom)->CharcodeToRune(128), (RuneResult{0, true}));
  auto bare = NewCustomSimpleTextEncoder(diffs);
  ASSERT_TRUE(bare.ok());
  EXPECT_FALSE((*bare)->CharcodeToRune(128).found);
  EXPECT_EQ((*bare)->CharcodeToRune(39), (RuneResult{'\'', true}));
}

TEST(Differences, OverAnotherDifferencesEncoding) {
  SimpleEncoderPtr inner = ApplyDifferences(NewStandardEncoder(), {{65, "C"}, {66, "D"}});
  SimpleEncoderPtr outer = ApplyDifferences(inner, {{65, "B"}});
  EXPECT_EQ(outer->CharcodeToRune(65), (RuneResult{'B', true}));
  EXPECT_EQ(outer->CharcodeToRune(66), (RuneResult{'D', true}));
  EXPECT_EQ(outer->CharcodeToRune(67), (RuneResult{'C', true}));
  const auto& d = dynamic_cast<const differencesEncoding&>(*outer);
  EXPECT_EQ(d.Differences(), (CharCodeGlyphMap{{65, "B"}}));
  EXPECT_EQ(d.Base(), inner);
  EXPECT_EQ(ApplyDifferences(inner, {}), inner);
}

// Codes above 255 decode nothing (no aliasing onto their low byte) but are
// kept for writing.
TEST(Differences, CodesAbove255AreKeptButNotDecoded) {
  PdfArena arena;
  SimpleEncoderPtr enc = ApplyDifferences(NewWinAnsiEncoder(), {{0x141, "Euro"}});
  EXPECT_EQ(enc->CharcodeToRune(0x41), (RuneResult{'A', true}));
  EXPECT_EQ(enc->CharcodeToRune(0x141), (RuneResult{0xFFFD, false}));
  EXPECT_EQ(enc->RuneToCharcode(0x20AC), (CharCodeResult{0x80, true}));
  EXPECT_EQ(enc->Charcodes().size(), 224u);
  auto* ind = core::As<core::PdfIndirectObject>(enc->ToPdfObject(arena));
  ASSERT_NE(ind, nullptr);
  EXPECT_EQ(ind->Content()->WriteString(), "<</Type /Encoding/BaseEncoding /WinAnsiEncoding/Differences [321 /Euro]>>");
}

TEST(Differences, PdfForms) {
  PdfArena arena;
  SimpleEncoderPtr enc = ApplyDifferences(NewWinAnsiEncoder(), {{128, "Euro"}});
  PdfObject* obj = enc->ToPdfObject(arena);
  auto* ind = core::As<core::PdfIndirectObject>(obj);
  ASSERT_NE(ind, nullptr);
  EXPECT_EQ(ind->ObjectNumber(), 0);
  EXPECT_EQ(ind->Content()->WriteString(),
            "<</Type /Encoding/BaseEncoding /WinAnsiEncoding/Differences [128 /Euro]>>");

  auto* arr = differencesToPdfArray(arena, {{1, "a"}, {2, "b"}, {5, "e"}, {6, "f"}});
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(arr->WriteString(), "[1 /a /b 5 /e /f]");
  EXPECT_EQ(differencesToPdfArray(arena, {}), nullptr);

  auto custom = NewCustomSimpleTextEncoder({{1, "A"}});
  ASSERT_TRUE(custom.ok());
  EXPECT_EQ((*custom)->ToPdfObject(arena)->WriteString(), "/custom");
}

TEST(CustomEncoding, FromGlyphNames) {
  auto empty = NewCustomSimpleTextEncoder({});
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().Text(), "empty custom encoding");

  auto enc = NewCustomSimpleTextEncoder({{1, "A"}, {2, "A"}, {3, "nosuchglyph"}, {256, "B"}});
  ASSERT_TRUE(enc.ok());
  const SimpleEncoder& e = **enc;
  EXPECT_EQ(e.BaseName(), "custom");
  EXPECT_EQ(e.CharcodeToRune(1), (RuneResult{'A', true}));
  EXPECT_EQ(e.CharcodeToRune(2), (RuneResult{'A', true}));
  EXPECT_EQ(e.RuneToCharcode('A'), (CharCodeResult{1, true}));
  EXPECT_EQ(e.CharcodeToRune(3), (RuneResult{0, false}));
  EXPECT_EQ(e.CharcodeToRune(0), (RuneResult{0, false}));  // 256 does not land on 0
  EXPECT_EQ(e.RuneToCharcode('B'), (CharCodeResult{0, false}));
  EXPECT_EQ(e.Charcodes(), (std::vector<CharCode>{1, 2}));

  auto withDiffs = NewCustomSimpleTextEncoder({{1, "A"}}, {{2, "B"}});
  ASSERT_TRUE(withDiffs.ok());
  EXPECT_EQ((*withDiffs)->CharcodeToRune(2), (RuneResult{'B', true}));
  EXPECT_EQ((*withDiffs)->BaseName(), "custom");
  EXPECT_EQ(ApplyDifferences(NewStandardEncoder(), {{1, "A"}})->BaseName(), "StandardEncoding");
}

}  // namespace
}  // namespace paglex::internal::textencoding
