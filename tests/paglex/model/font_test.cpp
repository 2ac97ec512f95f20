// The font factory, simple fonts, descriptors and codes to text over
// hand-written font dictionaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/filters/filter_test_util.h"
#include "common/error.h"
#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/glyphs.h"
#include "paglex/model/errors.h"
#include "paglex/model/font.h"
#include "paglex/model/font_simple.h"

namespace paglex::model {
namespace {

using core::testing::TestDoc;

// A ToUnicode CMap: A -> Z, B -> "fi", C -> "", 0x80 -> EUR sign.
constexpr const char* kToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def "
    "1 begincodespacerange <00> <FF> endcodespacerange "
    "4 beginbfchar <41> <005A> <42> <00660069> <43> <> <01> <0041> endbfchar "
    "endcmap CMapName currentdict /CMap defineresource pop end end";

// The tests write a font as PDF dictionary text, build it through the same factory the reader
// uses, and check its names, metrics or decoded text. Googletest makes a new fixture for each
// test, so object numbers such as 5 can be reused between tests. Within a test, doc.Add of number
// n must come before the Load of text that refers to "n 0 R".
class FontTest : public ::testing::Test {
 protected:
  TestDoc doc;
  PdfFontLoad Load(const std::string& text) { return NewPdfFontFromPdfObject(doc.Parse(text)); }
  // For fonts that must build. It uses EXPECT because a googletest ASSERT cannot return from a
  // function with a result. After a failure the returned font may be invalid, so tests that go on
  // to read its fields assert Valid() first.
  PdfFont MustLoad(const std::string& text) {
    PdfFontLoad l = Load(text);
    EXPECT_TRUE(l.ok()) << text << ": " << (l.err ? l.err->Text() : "");
    return l.font;
  }
  // Runs both steps, bytes to codes and codes to text. Only the joined text comes back, so tests
  // that need the piece for one code call CharcodesToStrings themselves. misses is written only
  // when the caller passes a pointer.
  std::string Decode(const PdfFont& font, std::string_view bytes, std::size_t* misses = nullptr) {
    CharcodeTexts t = font.CharcodesToStrings(font.BytesToCharcodes(bytes));
    if (misses != nullptr) *misses = t.misses;
    return t.text;
  }
};

TEST_F(FontTest, FactoryFailures) {
  // Object 7 is an integer, so the row with /FontDescriptor 7 0 R reaches a value of the wrong
  // type by way of a reference.
  doc.Add(7, doc.arena.MakeInteger(3));
  struct Row {
    const char* dict;
    std::string text;
    bool notSupported;
  };
  // Each row spoils one thing. A real number is refused for FirstChar even when it is whole
  // (32.0), the Type0 row has no DescendantFonts, and the CIDFontType2 row has a CIDSystemInfo
  // without Supplement.
  const Row rows[] = {
      {"null", errUnsupportedFont.text, true},
      {"/Helvetica", errUnsupportedFont.text, true},
      {"<< /Type /Encoding /Subtype /Type1 /BaseFont /Helvetica >>", "type check error", false},
      {"<< /Type /Font /BaseFont /Helvetica >>", "required attribute missing", false},
      {"<< /Type /Font /Subtype /Type1 >>", "required attribute missing", false},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /F /FontDescriptor 7 0 R >>", "type check error", false},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /F /FirstChar 32.0 >>", "type check error", false},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /F /LastChar /x >>", "type check error", false},
      {"<< /Type /Font /Subtype /Type3 >>", "feature not currently supported", true},
      {"<< /Type /Font /Subtype /Type0 /BaseFont /F >>", "range check error", false},
      {"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >> >>",
       "type check error", false},
  };
  for (const Row& row : rows) {
    PdfFontLoad l = Load(row.dict);
    // This must be an ASSERT: the checks below dereference l.err, which is empty when the load
    // succeeds.
    ASSERT_FALSE(l.ok()) << row.dict;
    EXPECT_FALSE(l.font.Valid()) << row.dict;
    EXPECT_EQ(l.err->Text(), row.text) << row.dict;
    // Callers can tell a font kind that is not handled from a malformed one by the error's cause.
    // Only the null, the bare name and the Type3 row carry errNotSupported; the others are plain
    // syntax or attribute errors.
    EXPECT_EQ(common::Is(*l.err, core::errNotSupported), row.notSupported) << row.dict;
  }
}

// A font that cannot be built as given is built as a reader would: no
// Type is a font, a string BaseFont is its name, and an Encoding that is
// no dictionary nor a built-in encoding's name is absent (the font's own
// encoding serves).
TEST_F(FontTest, LenientFactory) {
  // A stream where an encoding name or dictionary belongs, used as /Encoding 5 0 R.
  doc.Add(5, doc.Stream("<< >>", "stream"));
  struct Row {
    std::string dict;
    std::string baseFont;
    std::string bytes, text;
  };
  // The byte ' shows which encoding was picked: StandardEncoding reads 0x27 as U+2019, while
  // WinAnsiEncoding would keep the straight apostrophe. In the last row the unknown BaseEncoding
  // is dropped but its Differences stay, so B gives A and ' still gives U+2019.
  const Row rows[] = {
      {"<< /Subtype /Type1 /BaseFont /F >>", "F", "'", "\u2019"},
      {"<< /Type null /Subtype /TrueType /BaseFont /F /Encoding /WinAnsiEncoding >>", "F", "\x80", "\u20ac"},
      {"<< /Type /Font /Subtype /Type1 /BaseFont (ABCDEF+Foo) >>", "ABCDEF+Foo", "A", "A"},
      {"<< /Type /Font /Subtype /Type1 /BaseFont (Helvetica) >>", "Helvetica", "A", "A"},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /F /Encoding /NULL >>", "F", "'", "\u2019"},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /F /Encoding 5 0 R >>", "F", "'", "\u2019"},
      {"<< /Type /Font /Subtype /TrueType /BaseFont /F /Encoding 7 >>", "F", "'", "\u2019"},
      {"<< /Type /Font /Subtype /TrueType /BaseFont /F /Encoding /Identity-H >>", "F", "'", "\u2019"},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /Encoding /Identity-H >>", "Symbol", "a", "\u03b1"},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /F /Encoding << /BaseEncoding /NULL /Differences [66 /A] >> >>",
       "F", "B'", "A\u2019"},
  };
  for (const Row& row : rows) {
    PdfFont f = MustLoad(row.dict);
    ASSERT_TRUE(f.Valid()) << row.dict;
    EXPECT_EQ(f.baseFields()->baseFont, row.baseFont) << row.dict;
    EXPECT_EQ(Decode(f, row.bytes), row.text) << row.dict;
  }
}

TEST_F(FontTest, UnknownSubtypeKeepsTextAndCause) {
  PdfFontLoad l = Load("<< /Type /Font /Subtype /OpenType /BaseFont /Foo /Name /F1 >>");
  ASSERT_FALSE(l.ok());
  // The text describes the font as far as it was read, so the subtype, base font and name of a
  // refused font can be seen in a log. The next check shows that the cause survives inside the
  // longer message.
  EXPECT_EQ(l.err->Text(), "unsupported font type: font=FONT{`OpenType` `Foo` \"F1\" obj=0 ToUnicode=false flags=0x0 }");
  EXPECT_TRUE(common::Is(*l.err, core::errNotSupported));
}

TEST_F(FontTest, Type0DescendantIsCyclical) {
  // The false argument says that a Type0 font is not allowed here, as for the descendant of
  // another Type0, which could otherwise nest without end. The same dictionary given to Load fails
  // with "range check error", so this refusal comes before the missing descendants are noticed.
  PdfFontLoad l = newPdfFontFromObject(doc.Parse("<< /Type /Font /Subtype /Type0 /BaseFont /F >>"), false);
  ASSERT_FALSE(l.ok());
  EXPECT_EQ(l.err->Text(), "cyclical type0 loading");
}

TEST_F(FontTest, UnusableToUnicodeCountsAsAbsent) {
  // Object 5 is a readable stream whose content is no CMap; object 6 fails earlier, when its data
  // is decompressed. Neither may stop the font from loading.
  doc.Add(5, doc.Stream("<< >>", "not a cmap at all ("));
  doc.Add(6, doc.Stream("<< /Filter /FlateDecode >>", "garbage"));
  for (const char* tu : {"null", "/Identity-H", "5 0 R", "6 0 R", "<< >>"}) {
    std::string text = std::string("<< /Type /Font /Subtype /TrueType /BaseFont /F /ToUnicode ") + tu + " >>";
    PdfFont f = MustLoad(text);
    ASSERT_TRUE(f.Valid()) << tu;
    EXPECT_EQ(f.baseFields()->toUnicodeCMap, nullptr) << tu;
  }
  // A CID font without a usable ToUnicode takes its collection's UCS2 CMap.
  fontCommonRead read = newFontCommonFromObject(doc.Parse(
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /ToUnicode /Identity-H "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> >>"));
  ASSERT_FALSE(read.err.has_value());
  ASSERT_NE(read.fields.toUnicodeCMap, nullptr);
  EXPECT_EQ(read.fields.toUnicodeCMap->Name(), "Adobe-Japan1-UCS2");
  fontCommonRead unknown = newFontCommonFromObject(doc.Parse(
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F "
      "/CIDSystemInfo << /Registry (Foo) /Ordering (Bar) /Supplement 0 >> >>"));
  ASSERT_FALSE(unknown.err.has_value());
  // A collection with no UCS2 CMap is no error: the map stays null.
  EXPECT_EQ(unknown.fields.toUnicodeCMap, nullptr);
}

TEST_F(FontTest, Widths) {
  // A width may be an indirect object; the row with 9 0 R must resolve it to 600.
  doc.Add(9, doc.arena.MakeInteger(600));
  std::string w95;
  for (int i = 0; i < 95; ++i) w95 += std::to_string(500 + i) + " ";
  // w95 holds 500 to 594 for codes 32 to 126. Cutting at the last "594" leaves 94 widths, one
  // fewer than FirstChar and LastChar promise, so code 125 still has 593 and code 126 has none.
  std::string w94 = w95.substr(0, w95.rfind("594"));
  struct Case {
    std::string entries;
    std::vector<std::pair<std::uint32_t, double>> has;
    std::vector<std::uint32_t> lacks;
  };
  // The shorter of the code range and the array decides: [1 2 3 4] for 65 to 66 gives two widths.
  // A reversed range or a Widths that is no array gives none, and an element that is no number
  // ends the reading, so [1 /x 3] keeps only code 65. Codes are held in 16 bits: 65536 lands on
  // code 0, and so does the smallest 64-bit integer, whose low 16 bits are zero.
  const Case cases[] = {
      {"", {}, {0, 32, 255}},
      {"/FirstChar 32 /LastChar 126 /Widths [" + w95 + "]", {{32, 500}, {126, 594}}, {31, 127}},
      {"/FirstChar 32 /LastChar 126 /Widths [" + w94 + "]", {{32, 500}, {125, 593}}, {31, 126}},
      {"/FirstChar 65 /LastChar 66 /Widths [1 2 3 4]", {{65, 1}, {66, 2}}, {67, 68}},
      {"/FirstChar 66 /LastChar 65 /Widths [1 2]", {}, {65, 66}},
      {"/FirstChar 65 /Widths 12", {}, {65}},
      {"/FirstChar 65 /Widths [1 /x 3]", {{65, 1}}, {66, 67}},
      {"/FirstChar 65 /Widths [9 0 R 250.5]", {{65, 600}, {66, 250.5}}, {67}},
      {"/FirstChar 65535 /LastChar 65536 /Widths [7 8]", {{65535, 7}, {0, 8}}, {1}},
      {"/FirstChar -9223372036854775808 /LastChar 9223372036854775807 /Widths [5]", {{0, 5}}, {1}},
  };
  for (const Case& c : cases) {
    // The font has no descriptor and no standard name, so neither MissingWidth nor a built-in
    // table can hide a code that has no width.
    PdfFont f = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F " + c.entries + " >>");
    ASSERT_TRUE(f.Valid()) << c.entries;
    for (auto [code, w] : c.has) {
      MetricsResult m = f.GetCharMetrics(code);
      EXPECT_TRUE(m.found) << c.entries << " code " << code;
      EXPECT_EQ(m.metrics.Wx, w) << c.entries << " code " << code;
    }
    for (std::uint32_t code : c.lacks) EXPECT_FALSE(f.GetCharMetrics(code).found) << c.entries << " code " << code;
  }
}

TEST_F(FontTest, MetricFallbacks) {
  // Standard name: 250 for any code the table lacks.
  PdfFont helv = MustLoad("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  EXPECT_EQ(helv.GetCharMetrics(0x41).metrics.Wx, 667);
  EXPECT_EQ(helv.GetCharMetrics(0x80).metrics.Wx, 556);  // Euro in WinAnsi
  // A lookup by character goes straight to the font's metrics, without a code or an encoding.
  EXPECT_EQ(helv.GetRuneMetrics(' ').metrics.Wx, 278);
  // Descriptor MissingWidth, traced through a reference; 0 without one.
  doc.Add(3, doc.arena.MakeInteger(333));
  PdfFont mw = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /FontDescriptor << /MissingWidth 3 0 R >> >>");
  EXPECT_EQ(mw.GetCharMetrics(0x41), (MetricsResult{CharMetrics{333, 0}, true}));
  PdfFont zero = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /FontDescriptor << >> >>");
  // An empty descriptor still makes every lookup succeed, with width 0. The font below has no
  // descriptor at all, and there the lookup reports not found, so callers must check found and not
  // compare Wx with 0.
  EXPECT_EQ(zero.GetCharMetrics(0x41), (MetricsResult{CharMetrics{0, 0}, true}));
  PdfFont none = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F >>");
  EXPECT_FALSE(none.GetCharMetrics(0x41).found);
  EXPECT_FALSE(none.GetRuneMetrics('A').found);
}

TEST_F(FontTest, StandardPath) {
  // An alias with its own program and widths gets Helvetica's metrics.
  PdfFont arial = MustLoad(
      "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 65 /LastChar 65 /Widths [999] "
      "/Encoding /WinAnsiEncoding >>");
  // The dictionary says TrueType and gives A the width 999; the alias replaces the name, the
  // subtype and the widths. Only the encoding is kept, which is why 0x80 still decodes to the euro
  // sign.
  EXPECT_EQ(arial.baseFields()->baseFont, "Helvetica");
  EXPECT_EQ(arial.Subtype(), "Type1");
  EXPECT_EQ(arial.GetCharMetrics(0x41).metrics.Wx, 667);
  EXPECT_EQ(Decode(arial, "\x80"), "\u20ac");
  // Symbol with its own encoding; a code whose character has no metrics is 0.
  PdfFont symbol = MustLoad("<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>");
  EXPECT_EQ(Decode(symbol, "a"), "\u03b1");
  EXPECT_EQ(symbol.GetCharMetrics('a').metrics.Wx, 631);
  // A subset name takes the ordinary path.
  PdfFont subset = MustLoad("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica >>");
  EXPECT_FALSE(subset.GetCharMetrics(0x41).found);
}

TEST_F(FontTest, EncodingChoice) {
  struct Row {
    std::string entries;
    std::string bytes;
    std::string text;
  };
  // In [65 /B /C (x) /D] the string does not let /D slide down onto 67: A and B become B and C,
  // and C keeps its base letter. In the Symbol rows only 97 is in Differences, so b shows the
  // base: beta when Flags is 4 (symbolic), plain b when it is 32 (nonsymbolic). A name holding
  // both Symbol and ZapfDingbats reads as Symbol.
  const Row rows[] = {
      {"/Encoding /WinAnsiEncoding", "\x80\x41", "\u20ac" "A"},
      {"/Encoding /MacRomanEncoding", "\x8a", "\u00e4"},
      {"", "\x27", "\u2019"},  // StandardEncoding quoteright
      {"/Encoding << /BaseEncoding /StandardEncoding /Differences [128 /Euro /x] >>", "\x80\x27", "\u20ac\u2019"},
      {"/Encoding << /BaseEncoding /WinAnsiEncoding /Differences 7 >>", "\x80", "\u20ac"},
      {"/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /B /C (x) /D] >>", "ABCD", "BCCD"},
      {"/Encoding << /Differences [97 /alpha] >> /FontDescriptor << /Flags 4 >> /BaseFont /ABCDEF+Symbol",
       "ab", "\u03b1\u03b2"},
      {"/Encoding << /Differences [97 /alpha] >> /FontDescriptor << /Flags 32 >> /BaseFont /ABCDEF+Symbol",
       "ab", "\u03b1b"},
      {"/Encoding << /Differences [97 /alpha] >> /FontDescriptor << /Flags 4 >> /BaseFont /SymbolZapfDingbats",
       "ab", "\u03b1\u03b2"},
  };
  for (const Row& row : rows) {
    // /BaseFont /F is added only where the row names no font, so that the dictionary never holds
    // the key twice.
    std::string dict = "<< /Type /Font /Subtype /Type1 " + row.entries +
                       (row.entries.find("/BaseFont") == std::string::npos ? " /BaseFont /F" : "") + " >>";
    PdfFont f = MustLoad(dict);
    ASSERT_TRUE(f.Valid()) << dict;
    EXPECT_EQ(Decode(f, row.bytes), row.text) << dict;
  }
}

TEST_F(FontTest, CodesToText) {
  doc.Add(4, doc.Stream("<< >>", kToUnicode));
  // This map covers 0x41 alone and leaves out begincmap and the rest of the header, yet it must
  // load.
  doc.Add(5, doc.Stream("<< >>", "1 begincodespacerange <00> <FF> endcodespacerange "
                                 "1 beginbfchar <41> <0061> endbfchar"));
  // The ToUnicode text wins over a standard encoding's letter; the
  // encoding serves the codes the map lacks.
  PdfFont lower = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /Encoding /WinAnsiEncoding /ToUnicode 5 0 R >>");
  EXPECT_EQ(Decode(lower, "AB\x80"), "aB\u20ac");
  PdfFont helv = MustLoad("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 5 0 R >>");
  EXPECT_EQ(Decode(helv, "AB"), "aB");
  // A code neither maps gives no text in a font with a ToUnicode map, and
  // U+FFFD, a miss, in one without.
  PdfFont win = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /Encoding /WinAnsiEncoding /ToUnicode 4 0 R >>");
  CharcodeTexts t = win.CharcodesToStrings({0x41, 0x01, 0x00});
  EXPECT_EQ(t.text, "Z" "A");
  // There is one more offset than codes, and the text of code i lies between offsets i and i + 1.
  // The repeated 2 at the end means that code 0x00 gave nothing.
  EXPECT_EQ(t.offsets, (std::vector<std::uint32_t>{0, 1, 2, 2}));
  EXPECT_EQ(t.misses, 0u);
  PdfFont plain = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /Encoding /WinAnsiEncoding >>");
  t = plain.CharcodesToStrings({0x41, 0x00});
  EXPECT_EQ(t.text, "A\ufffd");
  EXPECT_EQ(t.misses, 1u);
  // ToUnicode first (several characters, or none), then the encoder.
  PdfFont sym = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /Encoding /SymbolEncoding /ToUnicode 4 0 R >>");
  t = sym.CharcodesToStrings({0x41, 0x42, 0x43, 0x61, 0x80});
  EXPECT_EQ(t.Count(), 5u);
  EXPECT_EQ(t.At(0), "Z");
  EXPECT_EQ(t.At(1), "fi");
  // 0x43 is empty because the map sends it to an empty string, which is an answer and must not
  // fall back to the encoding. 0x80 below is empty because neither source has it. Neither counts
  // as a miss.
  EXPECT_EQ(t.At(2), "");
  EXPECT_EQ(t.At(3), "\u03b1");
  EXPECT_EQ(t.At(4), "");
  EXPECT_EQ(t.misses, 0u);
  EXPECT_EQ(win.CharcodesToStrings({}).Count(), 0u);
  // A Differences glyph that stands for U+0000 gives U+0000, not a miss.
  PdfFont nul = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /Encoding << /Differences [65 /controlNULL] >> >>");
  // Starting at 9 shows that Decode really wrote the count. The expected string is built by
  // length, since a literal "\0" would convert to an empty string.
  std::size_t misses = 9;
  EXPECT_EQ(Decode(nul, "A", &misses), std::string(1, '\0'));
  EXPECT_EQ(misses, 0u);
}

// Glyph names the glyph list does not know give the character of the
// font's base encoding; Zapf Dingbats names are dingbats only in a font
// that uses that list.
TEST_F(FontTest, UnknownGlyphNamesReadAsTheBaseEncoding) {
  struct Row {
    std::string entries;
    std::string bytes, text;
  };
  // Taken from the glyph table itself, so the rows test when the dingbat list is used and not
  // which character a12 stands for.
  const std::string dingbat = te::RuneToString(te::GlyphToRune("a12").rune);
  // In the first row code 39, named g39, reads as a plain apostrophe and not as StandardEncoding's
  // U+2019. Code 1 in the WinAnsi row yields a U+0000, appended as a char because a literal would
  // end there. uniD800 names a surrogate, which is no character, so it gives U+FFFD, yet the loop
  // below still expects no misses.
  const Row rows[] = {
      // Printer-driver and TeX names over StandardEncoding.
      {"/Subtype /Type1 /BaseFont /F /Encoding << /Differences [36 /g36 65 /a12 66 /c45 67 /G1F 39 /g39] >>",
       "$ABC'", "$ABC'"},
      // pdfTeX's bitmap fonts name each glyph after its code: the code reads
      // as Latin-1, not as StandardEncoding's accent or letter there.
      {"/Subtype /Type1 /BaseFont /F /Encoding << /Differences [233 /a233 96 /a96 198 /a198] >>", "\xE9`\xC6",
       "\u00e9`\u00c6"},
      // Over a named base encoding; a code it lacks gives nothing.
      {"/Subtype /Type1 /BaseFont /F /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [39 /g7 128 /g1 1 /g2] >>",
       "'\x80\x01", std::string("'\u20ac") + '\0'},
      // A TrueType font without BaseEncoding reads them as WinAnsi.
      {"/Subtype /TrueType /BaseFont /F /Encoding << /Differences [39 /g7 128 /g1] >>", "'\x80", "'\u20ac"},
      // uni and u names keep their meaning.
      {"/Subtype /Type1 /BaseFont /F /Encoding << /Differences [65 /uni0416 /u1F600 /u0416 /uniD800] >>", "ABCD",
       "\u0416\U0001F600\u0416\ufffd"},
      // Dingbats names in Dingbats fonts and over the Zapf Dingbats encoding.
      {"/Subtype /Type1 /BaseFont /ZapfDingbats /Encoding << /Differences [65 /a12] >>", "A", dingbat},
      {"/Subtype /TrueType /BaseFont /ABCDEF+Dingbats /Encoding << /Differences [65 /a12] >>", "A", dingbat},
      {"/Subtype /Type1 /BaseFont /F /Encoding << /BaseEncoding /ZapfDingbatsEncoding /Differences [65 /a12] >>",
       "A", dingbat},
  };
  for (const Row& row : rows) {
    std::string dict = "<< /Type /Font " + row.entries + " >>";
    std::size_t misses = 9;
    EXPECT_EQ(Decode(MustLoad(dict), row.bytes, &misses), row.text) << dict;
    EXPECT_EQ(misses, 0u) << dict;
  }
}

// A ToUnicode whose header cannot be read still maps its codes.
TEST_F(FontTest, ToUnicodeWithBadHeader) {
  // CIDSystemInfo lacks Ordering and a stray > follows the CMap's name. The code map after them
  // must still be read: A becomes a, and B, which the map lacks, comes from the font's encoding.
  doc.Add(4, doc.Stream("<< >>", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                 "/CIDSystemInfo << /Registry (Adobe) /Supplement 0 >> def /CMapName /Foo> def "
                                 "1 begincodespacerange <00> <FF> endcodespacerange "
                                 "1 beginbfchar <41> <0061> endbfchar endcmap"));
  PdfFont f = MustLoad("<< /Type /Font /Subtype /TrueType /BaseFont /F /ToUnicode 4 0 R >>");
  ASSERT_NE(f.baseFields()->toUnicodeCMap, nullptr);
  EXPECT_EQ(Decode(f, "AB"), "aB");
}

TEST_F(FontTest, BytesToCharcodes) {
  PdfFont simple = MustLoad("<< /Type /Font /Subtype /Type1 /BaseFont /F >>");
  EXPECT_EQ(simple.BytesToCharcodes("AB"), (std::vector<std::uint32_t>{0x41, 0x42}));
  EXPECT_TRUE(simple.BytesToCharcodes("").empty());
  // A default-constructed PdfFont holds no font, but it still splits a string into one code for
  // each byte.
  EXPECT_TRUE(PdfFont().BytesToCharcodes("A").size() == 1);
}

TEST_F(FontTest, StringTexts) {
  // The backquote in the name shows the quoting rule of String(): values stand in backquotes, as
  // in `TrueType`, unless they contain one, and then in double quotes. It also keeps the name from
  // matching the Arial alias. An empty FontFile3 dictionary is enough to print FontFile3=true.
  doc.Add(12, doc.Parse("<< /Type /Font /Subtype /TrueType /BaseFont /Arial`x /Name /F1 "
                         "/FontDescriptor << /FontName /Arial /Flags 32 /FontFile3 << >> >> >>"));
  PdfFont f = MustLoad("12 0 R");
  EXPECT_EQ(f.String(),
            "FONT{simple font `TrueType` \"Arial`x\" \"F1\" obj=0 ToUnicode=false flags=0x20 "
            "FONT_DESCRIPTOR{Arial, FontFile3=true} simpleEncoding(StandardEncoding)}");
  // Read straight from the stored object, the common fields record number 12, while the text of
  // the loaded font above prints obj=0.
  fontCommonRead read = newFontCommonFromObject(doc.objects[12]);
  EXPECT_EQ(read.fields.objectNumber, 12);
  EXPECT_EQ(f.Subtype(), "TrueType");
}

TEST_F(FontTest, DefaultFontIsHelvetica) {
  PdfFont f = DefaultFont();
  ASSERT_TRUE(f.Valid());
  EXPECT_EQ(f.baseFields()->baseFont, "Helvetica");
  // By code, the default font answers 250 even for A, which is 667 in a Helvetica loaded from a
  // dictionary. Lookup by character and decoding work as usual: the space is 278, and 0x27 gives
  // U+2019 through StandardEncoding.
  EXPECT_EQ(f.GetCharMetrics(0x41), (MetricsResult{CharMetrics{250, 0}, true}));
  EXPECT_EQ(f.GetRuneMetrics(' ').metrics.Wx, 278);
  EXPECT_EQ(f.CharcodesToStrings({0x41, 0x27}).text, "A\u2019");
}

}  // namespace
}  // namespace paglex::model
