// Composite (Type0 over CID-keyed) and Type3 fonts over hand-written
// dictionaries: W arrays, encoders and encoding CMaps, codes, widths.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../core/filters/filter_test_util.h"
#include "common/error.h"
#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/cmap_encoder.h"
#include "paglex/model/font.h"
#include "paglex/model/font_composite.h"
#include "paglex/model/font_type3.h"

namespace paglex::model {
namespace {

using core::testing::TestDoc;

constexpr const char* kJapan1 = "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>";

class CompositeTest : public ::testing::Test {
 protected:
  TestDoc doc;

  PdfFontLoad Load(const std::string& text) { return NewPdfFontFromPdfObject(doc.Parse(text)); }
  PdfFont MustLoad(const std::string& text) {
    PdfFontLoad l = Load(text);
    EXPECT_TRUE(l.ok()) << text << ": " << (l.err ? l.err->Text() : "");
    return l.font;
  }
  // A Type0 font with `encoding` over a descendant of `subtype` with the
  // CIDSystemInfo `info` and the extra entries `extra`.
  static std::string Type0(const std::string& encoding, const std::string& info, const std::string& extra = "",
                           const std::string& subtype = "CIDFontType2") {
    return "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding " + encoding +
           " /DescendantFonts [<< /Type /Font /Subtype /" + subtype + " /BaseFont /F /CIDSystemInfo " + info + " " +
           extra + " >>] >>";
  }
  static std::string Decode(const PdfFont& font, std::string_view bytes) {
    return font.CharcodesToStrings(font.BytesToCharcodes(bytes)).text;
  }
  static double Width(const PdfFont& font, std::uint32_t code) {
    MetricsResult m = font.GetCharMetrics(code);
    EXPECT_TRUE(m.found) << code;
    return m.metrics.Wx;
  }
};

TEST_F(CompositeTest, WArrays) {
  doc.Add(8, doc.arena.MakeInteger(700));
  doc.Add(9, doc.Parse("[1 [500 600]]"));
  struct Row {
    const char* w;
    std::vector<std::pair<std::uint32_t, double>> widths;  // codes that must have these widths
    std::size_t count;                                     // codes with a width
    const char* defect;                                    // start of the defect text, "" for none
  };
  const Row rows[] = {
      {"[1 [500 600] 10 20 1000]", {{1, 500}, {2, 600}, {10, 1000}, {20, 1000}}, 13, ""},
      {"[1 [500 600] 10 12 250]", {{1, 500}, {2, 600}, {10, 250}, {12, 250}}, 5, ""},
      {"[5 3 400]", {}, 0, ""},
      {"[1 [500] 7]", {{1, 500}}, 1, ""},
      {"[5 7]", {}, 0, "Bad font W array: arr2=array([5 7])"},
      {"[1 [300] 7 9]", {{1, 300}}, 1, "Bad font W array: arr2="},
      {"[/A [500]]", {}, 0, "Bad font W obj0: i=0 name(/A)"},
      {"[1 /A]", {}, 0, "Bad font W obj1 type: i=1 name(/A)"},
      {"[1 null]", {}, 0, "Bad font W obj1 type: i=1 null(null)"},
      {"[1 [500 /x]]", {}, 0, "Bad font W array obj1: i=1 array([500 /x])"},
      {"[1 2 /w]", {}, 0, "Bad font W int obj2: i=2 name(/w)"},
      // A defect after two groups keeps those two.
      {"[1 [10] 3 4 20 9 /x]", {{1, 10}, {3, 20}, {4, 20}}, 3, "Bad font W obj1 type: i=6"},
      // Widths and the W array itself traced.
      {"[1 [8 0 R] 3 3 8 0 R]", {{1, 700}, {3, 700}}, 2, ""},
      {"9 0 R", {{1, 500}, {2, 600}}, 2, ""},
      {"/W", {}, 0, ""},
      // Huge, reversed, negative and overlapping ranges.
      {"[0 4294967295 500]", {{0, 500}, {65535, 500}}, 65536, ""},
      {"[-9223372036854775808 9223372036854775807 7]", {{0, 7}, {65535, 7}}, 65536, ""},
      {"[0 65535 500 0 65535 600]", {{0, 600}, {65535, 600}}, 65536, ""},
      {"[0 10 500 5 6 600 0 [1 2]]", {{0, 1}, {1, 2}, {2, 500}, {5, 600}, {6, 600}, {7, 500}}, 11, ""},
      {"[-1 [300 400]]", {{65535, 300}, {0, 400}}, 2, ""},
      {"[65534 65537 9]", {{65534, 9}, {65535, 9}, {0, 9}, {1, 9}}, 4, ""},
      {"[65536 [42]]", {{0, 42}}, 1, ""},
      {"[10 5 1]", {}, 0, ""},
      // Later ranges split earlier ones into pieces.
      {"[0 65535 1 0 65535 2 100 200 3 150 [4 5] 65535 [6]]",
       {{0, 2}, {99, 2}, {100, 3}, {149, 3}, {150, 4}, {151, 5}, {152, 3}, {200, 3}, {201, 2}, {65534, 2}, {65535, 6}},
       65536,
       ""},
      {"[0 65535 8 0 65535 9 60000 70000 1 65530 [1 2 3 4 5 6 7 8 9 10] 70000 75000 3]",
       {{0, 7}, {3, 10}, {4, 1}, {4463, 1}, {4464, 3}, {9464, 3}, {9465, 9}, {59999, 9}, {60000, 1}, {65529, 1},
        {65530, 1}, {65535, 6}},
       65536,
       ""},
  };
  for (const Row& row : rows) {
    CIDWidthsRead got = parseCIDWidths(doc.Parse(row.w));
    EXPECT_EQ(got.widths.Count(), row.count) << row.w;
    for (const auto& [code, w] : row.widths) {
      const double* found = got.widths.Find(code);
      ASSERT_NE(found, nullptr) << row.w << " code " << code;
      EXPECT_EQ(*found, w) << row.w << " code " << code;
    }
    // The runs cover exactly the codes counted.
    std::size_t covered = 0;
    for (const CIDWidths::Run& r : got.widths.Runs()) covered += r.last - r.first + 1u;
    EXPECT_EQ(covered, row.count) << row.w;
    EXPECT_EQ(got.defect.rfind(row.defect, 0), 0u) << row.w << ": " << got.defect;
    if (row.defect[0] == '\0') {
      EXPECT_EQ(got.defect, "") << row.w;
    }
  }
  EXPECT_TRUE(parseCIDWidths(nullptr).widths.Empty());
}

// Many overlapping ranges over the whole code space: each code is stored
// once, the last group winning.
TEST_F(CompositeTest, HostileWArray) {
  std::string w = "[";
  for (int i = 0; i < 20000; ++i) w += "0 4294967295 " + std::to_string(i) + " ";
  w += "]";
  CIDWidthsRead got = parseCIDWidths(doc.Parse(w));
  EXPECT_EQ(got.widths.Count(), 65536u);
  EXPECT_EQ(*got.widths.Find(12345), 19999);
  EXPECT_EQ(got.widths.Runs().size(), 1u);
  PdfFont font = MustLoad(Type0("/Identity-H", kJapan1, "/W " + w));
  EXPECT_EQ(Width(font, 0xFFFF), 19999);
}

TEST_F(CompositeTest, DefaultWidths) {
  doc.Add(7, doc.arena.MakeInteger(700));
  PdfFont t2 = MustLoad(Type0("/Identity-H", kJapan1, "/DW 500.7 /W [1 [250]]"));
  PdfFont t0 = MustLoad(Type0("/Identity-H", kJapan1, "/DW 500.7 /W [1 [250]]", "CIDFontType0"));
  EXPECT_EQ(Width(t2, 2), 500);
  EXPECT_EQ(Width(t0, 2), 500.7);
  EXPECT_EQ(Width(t2, 1), 250);
  EXPECT_EQ(Width(t0, 0x10001), 500.7);
  // DW by reference is the default of both answers.
  PdfFont ref = MustLoad(Type0("/Identity-H", kJapan1, "/DW 7 0 R"));
  EXPECT_EQ(Width(ref, 3), 700);
  EXPECT_EQ(ref.GetRuneMetrics('x').metrics.Wx, 700);
  PdfFont none = MustLoad(Type0("/Identity-H", kJapan1, "/DW /x"));
  EXPECT_EQ(Width(none, 3), 1000);
  // CIDFontType2 knows rune widths only from an integer DW.
  EXPECT_FALSE(t2.GetRuneMetrics('x').found);
  EXPECT_EQ(t0.GetRuneMetrics('x').metrics.Wx, 500.7);
}

TEST_F(CompositeTest, EncoderChoice) {
  // Identity-H over Adobe-Japan1 without ToUnicode: a CMap encoder, the code
  // read as the CID.
  PdfFont japan = MustLoad(Type0("/Identity-H", kJapan1));
  auto* enc = dynamic_cast<const te::CMapEncoder*>(japan.Encoder().get());
  ASSERT_NE(enc, nullptr);
  EXPECT_EQ(enc->String(), "Identity-H");
  EXPECT_EQ(enc->CodeToCID(), nullptr);
  EXPECT_EQ(enc->CIDToUnicode()->Name(), "Adobe-Japan1-UCS2");
  EXPECT_EQ(Decode(japan, std::string("\x00\x22", 2)), "A");
  EXPECT_EQ(japan.Subtype(), "Type0:CIDFontType2");

  // Adobe-Identity keeps the identity encoder.
  PdfFont identity = MustLoad(Type0("/Identity-V", "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"));
  ASSERT_NE(dynamic_cast<const te::IdentityEncoder*>(identity.Encoder().get()), nullptr);
  EXPECT_EQ(identity.Encoder()->String(), "Identity-V");
  EXPECT_EQ(Decode(identity, std::string("\x00\x41", 2)), "A");

  // Adobe-KR: a CMap encoder over Adobe-KR-UCS2.
  auto krUcs2 = cmap::LoadPredefinedCMap("Adobe-KR-UCS2");
  ASSERT_TRUE(krUcs2.ok());
  auto han = (*krUcs2)->StringToCID("\xED\x95\x9C");  // U+D55C
  ASSERT_TRUE(han.found);
  PdfFont kr = MustLoad(Type0("/Identity-H", "<< /Registry (Adobe) /Ordering (KR) /Supplement 9 >>"));
  auto* krEnc = dynamic_cast<const te::CMapEncoder*>(kr.Encoder().get());
  ASSERT_NE(krEnc, nullptr);
  EXPECT_EQ(krEnc->CIDToUnicode()->Name(), "Adobe-KR-UCS2");
  std::string bytes{static_cast<char>(han.value >> 8), static_cast<char>(han.value & 0xFF)};
  EXPECT_EQ(Decode(kr, bytes), "\xED\x95\x9C");

  // An unknown Encoding name over an unknown collection: no encoder.
  PdfFont bare = MustLoad(Type0("/Nope", "<< /Registry (X) /Ordering (Y) /Supplement 0 >>"));
  EXPECT_EQ(bare.Encoder(), nullptr);
  EXPECT_EQ(Decode(bare, "AB"), "\xEF\xBF\xBD");
}

// UniGB-UCS2-H: codes by its codespaces, text through Adobe-GB1-UCS2, and
// widths by the CID the CMap gives, not by the code.
TEST_F(CompositeTest, PredefinedEncodingCMap) {
  auto uni = cmap::LoadPredefinedCMap("UniGB-UCS2-H");
  ASSERT_TRUE(uni.ok());
  auto cid = (*uni)->CharcodeToCID(0x4E2D);
  ASSERT_TRUE(cid.found);
  std::string w = "/W [" + std::to_string(cid.value) + " [333] 19981 [999]]";  // 19981 = 0x4E2D
  PdfFont gb = MustLoad(Type0("/UniGB-UCS2-H", "<< /Registry (Adobe) /Ordering (GB1) /Supplement 5 >>", w));
  auto* enc = dynamic_cast<const te::CMapEncoder*>(gb.Encoder().get());
  ASSERT_NE(enc, nullptr);
  EXPECT_EQ(enc->String(), "UniGB-UCS2-H");
  EXPECT_EQ(enc->CodeToCID()->Name(), "UniGB-UCS2-H");
  EXPECT_EQ(gb.BytesToCharcodes("\x4E\x2D"), std::vector<std::uint32_t>{0x4E2D});
  EXPECT_EQ(Decode(gb, "\x4E\x2D"), "\xE4\xB8\xAD");
  EXPECT_EQ(Width(gb, 0x4E2D), 333);
  // A code the CMap does not map is its own CID.
  EXPECT_EQ(Width(gb, 0x0001), 1000);
}

TEST_F(CompositeTest, EmbeddedEncodingCMaps) {
  const std::string begin = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap ";
  const std::string end = " endcmap CMapName currentdict /CMap defineresource pop end end";
  // One- and two-byte codes.
  doc.Add(10, doc.Stream("<< /Type /CMap >>", begin +
                                                  "2 begincodespacerange <00> <7F> <8140> <9FFC> endcodespacerange "
                                                  "2 begincidrange <20> <7E> 1 <8140> <8142> 633 endcidrange" +
                                                  end));
  // usecmap to a predefined CMap, with one code of its own.
  doc.Add(11, doc.Stream("<< >>", begin + "/UniJIS-UCS2-H usecmap 1 begincidchar <0041> 35 endcidchar" + end));
  // Not a CMap; and usecmap to a CMap outside the predefined set.
  doc.Add(12, doc.Stream("<< >>", "this is ( not a cmap"));
  doc.Add(13, doc.Stream("<< >>", begin + "/Nowhere-H usecmap" + end));
  // Three- and four-byte codes.
  doc.Add(14, doc.Stream("<< >>", begin +
                                      "3 begincodespacerange <00> <7F> <800000> <8FFFFF> <90000000> <9FFFFFFF> "
                                      "endcodespacerange 1 begincidrange <800000> <800010> 100 endcidrange" +
                                      end));

  PdfFont mixed = MustLoad(Type0("10 0 R", kJapan1, "/W [633 [111 222]]"));
  auto* enc = dynamic_cast<const te::CMapEncoder*>(mixed.Encoder().get());
  ASSERT_NE(enc, nullptr);
  EXPECT_EQ(enc->String(), "");
  std::vector<std::uint8_t> lengths;
  EXPECT_EQ(mixed.BytesToCharcodes("A\x81\x40" "B", &lengths), (std::vector<std::uint32_t>{0x41, 0x8140, 0x42}));
  EXPECT_EQ(lengths, (std::vector<std::uint8_t>{1, 2, 1}));
  // 0x41 -> CID 34 -> "A"; 0x8140 -> CID 633 (a Japan1 ideograph).
  CharcodeTexts t = mixed.CharcodesToStrings({0x41, 0x42});
  EXPECT_EQ(t.text, "AB");
  EXPECT_EQ(Width(mixed, 0x8140), 111);
  EXPECT_EQ(Width(mixed, 0x8141), 222);
  // Bytes outside every codespace fall back to byte pairs.
  EXPECT_EQ(mixed.BytesToCharcodes("\xFF\xFE"), std::vector<std::uint32_t>{0xFFFE});

  PdfFont parent = MustLoad(Type0("11 0 R", kJapan1));
  EXPECT_EQ(Decode(parent, std::string("\x4E\x2D\x00\x41", 4)), "\xE4\xB8\xAD" "B");

  for (const char* bad : {"12 0 R", "13 0 R"}) {
    PdfFont f = MustLoad(Type0(bad, kJapan1));
    auto* e = dynamic_cast<const te::CMapEncoder*>(f.Encoder().get());
    ASSERT_NE(e, nullptr) << bad;
    EXPECT_EQ(e->CodeToCID(), nullptr) << bad;
    EXPECT_EQ(f.BytesToCharcodes(std::string("\x00\x22\x01", 3)), (std::vector<std::uint32_t>{0x0022, 0x0100})) << bad;
    EXPECT_EQ(Decode(f, std::string("\x00\x22", 2)), "A") << bad;
  }

  // The Type0 font's own ToUnicode reads the full codes.
  doc.Add(15, doc.Stream("<< >>", begin +
                                      "1 begincodespacerange <00000000> <FFFFFFFF> endcodespacerange "
                                      "3 beginbfchar <41> <0078> <800001> <0079> <90000001> <007A> endbfchar" +
                                      end));
  PdfFont wide = MustLoad(
      "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding 14 0 R /ToUnicode 15 0 R /DescendantFonts "
      "[<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F /CIDSystemInfo << /Registry (X) /Ordering (Y) "
      "/Supplement 0 >> /W [101 [640]] >>] >>");
  std::string shown("A\x80\x00\x01\x90\x00\x00\x01", 8);
  EXPECT_EQ(wide.BytesToCharcodes(shown), (std::vector<std::uint32_t>{0x41, 0x800001, 0x90000001}));
  EXPECT_EQ(Decode(wide, shown), "xyz");
  EXPECT_EQ(Width(wide, 0x800001), 640);  // CID 101
  EXPECT_EQ(Width(wide, 0x90000001), 1000);
}

TEST_F(CompositeTest, ByteSplitting) {
  PdfFont f = MustLoad(Type0("/Identity-H", kJapan1));
  EXPECT_EQ(f.BytesToCharcodes("\x41"), std::vector<std::uint32_t>{0x41});
  std::vector<std::uint8_t> lengths;
  EXPECT_EQ(f.BytesToCharcodes("\x01\x02\x03", &lengths), (std::vector<std::uint32_t>{0x0102, 0x0300}));
  EXPECT_EQ(lengths, (std::vector<std::uint8_t>{2, 1}));
  EXPECT_TRUE(f.BytesToCharcodes("").empty());
}

// A caller showing string after string keeps one set of buffers: each
// string's codes, their byte lengths and their texts come out as from
// empty buffers, whatever the last string left in them, for a font that
// splits bytes by its encoding map, by byte pairs and one byte a code.
TEST_F(CompositeTest, BuffersKeptFromStringToString) {
  const std::vector<std::string> shown = {std::string("\x4E\x2D\x00\x41\x81\x40\x42", 7), "\x01\x02\x03", "A", ""};
  for (const std::string& dict : {Type0("/90ms-RKSJ-H", kJapan1), Type0("/Identity-H", kJapan1),
                                  std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")}) {
    PdfFont f = MustLoad(dict);
    std::vector<std::uint32_t> codes(9, 7);
    std::vector<std::uint8_t> lengths(9, 9);
    CharcodeTexts texts = f.CharcodesToStrings(codes);
    for (const std::string& bytes : shown) {
      std::vector<std::uint8_t> emptyLengths;
      const std::vector<std::uint32_t> fromEmpty = f.BytesToCharcodes(bytes, &emptyLengths);
      f.BytesToCharcodes(bytes, codes, &lengths);
      EXPECT_EQ(codes, fromEmpty) << dict;
      EXPECT_EQ(lengths, emptyLengths) << dict;
      const CharcodeTexts textsFromEmpty = f.CharcodesToStrings(fromEmpty);
      f.CharcodesToStrings(codes, texts);
      EXPECT_EQ(texts.text, textsFromEmpty.text) << dict;
      EXPECT_EQ(texts.offsets, textsFromEmpty.offsets) << dict;
      EXPECT_EQ(texts.misses, textsFromEmpty.misses) << dict;
    }
  }
}

TEST_F(CompositeTest, Failures) {
  const std::string cid = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /CIDSystemInfo " +
                          std::string(kJapan1) + " >>";
  // A ToUnicode that maps text (one that maps none counts as absent).
  doc.Add(20, doc.Stream("<< >>", "/CIDInit /ProcSet findresource begin 1 begincodespacerange <00> <FF> "
                                  "endcodespacerange 1 beginbfchar <01> <0041> endbfchar endcmap"));
  struct Row {
    std::string dict;
    const char* text;
  };
  const Row rows[] = {
      {"<< /Type /Font /Subtype /Type0 /BaseFont /F /DescendantFonts [" + cid + " " + cid + "] >>",
       "range check error"},
      {"<< /Type /Font /Subtype /Type0 /BaseFont /F /DescendantFonts [] >>", "range check error"},
      {"<< /Type /Font /Subtype /Type0 /BaseFont /F /DescendantFonts " + cid + " >>", "range check error"},
      {"<< /Type /Font /Subtype /Type0 /BaseFont /F /DescendantFonts [<< /Type /Font /Subtype /Type0 /BaseFont /G "
       ">>] >>",
       "cyclical type0 loading"},
      {"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F /ToUnicode 20 0 R >>", "required attribute missing"},
      {"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F >>", "type check error"},
      {"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /ToUnicode 20 0 R /CIDSystemInfo 5 >>",
       "required attribute missing"},
      // A W defect is no failure.
  };
  for (const Row& row : rows) {
    PdfFontLoad l = Load(row.dict);
    ASSERT_FALSE(l.ok()) << row.dict;
    EXPECT_EQ(l.err->Text(), row.text) << row.dict;
  }
  PdfFont w = MustLoad(Type0("/Identity-H", kJapan1, "/W [1 [300] /x]"));
  EXPECT_EQ(Width(w, 1), 300);
}

// In an identity font with a ToUnicode map, a code the map lacks gives no
// text (not the code as a character), unless the embedded TrueType cmap
// names a character for its glyph.
TEST_F(CompositeTest, CodesTheToUnicodeLacks) {
  doc.Add(4, doc.Stream("<< >>", "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                                 "2 beginbfchar <0627> <0627> <0002> <0058> endbfchar"));
  std::ifstream in(std::string(VOSTREL_FIXTURES) + "/fonts/cmap4_post2.ttf", std::ios::binary);
  std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(program.empty());
  doc.Add(5, doc.Stream("<< >>", program));
  std::string map(20, '\0');
  map[19] = 3;  // CID 9 is glyph 3
  doc.Add(6, doc.Stream("<< >>", map));
  const std::string ident = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
  const std::string tu = " /ToUnicode 4 0 R";
  struct Row {
    std::string font;
    std::string bytes, text;
  };
  const Row rows[] = {
      // No program: the code 4E2D is no text; the mapped codes keep theirs.
      {Type0("/Identity-H", ident) + "", std::string("\x06\x27\x4E\x2D\x06\x27", 6), "\u0627\u0627"},
      // The program's cmap: glyph 3 is "B"; glyph 2 ("A") gives way to the
      // ToUnicode's "X"; glyph 7 has no character.
      {Type0("/Identity-H", ident, "/FontDescriptor << /FontFile2 5 0 R >>"),
       std::string("\x00\x03\x00\x02\x00\x07", 6), "BX"},
      {Type0("/Identity-H", ident, "/CIDToGIDMap 6 0 R /FontDescriptor << /FontFile2 5 0 R >>"),
       std::string("\x00\x09\x00\x03", 4), "B"},
  };
  for (const Row& row : rows) {
    std::string dict = row.font;
    dict.insert(dict.find("/Encoding"), tu + " ");
    PdfFont f = MustLoad(dict);
    CharcodeTexts t = f.CharcodesToStrings(f.BytesToCharcodes(row.bytes));
    EXPECT_EQ(t.text, row.text) << dict;
    EXPECT_EQ(t.misses, 0u) << dict;
  }
  // Without a ToUnicode map, an identity code is its own character.
  EXPECT_EQ(Decode(MustLoad(Type0("/Identity-H", ident)), "\x4E\x2D"), "\u4e2d");
}

// A descendant CIDFont without Type is taken as a font.
TEST_F(CompositeTest, DescendantWithoutType) {
  PdfFont f = MustLoad("<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts "
                       "[<< /Subtype /CIDFontType2 /BaseFont (F) /CIDSystemInfo " +
                       std::string(kJapan1) + " /W [1 [300]] >>] >>");
  ASSERT_TRUE(f.Valid());
  EXPECT_EQ(Width(f, 1), 300);
}

TEST_F(CompositeTest, DescriptorFromDescendant) {
  PdfFont f = MustLoad(Type0("/Identity-H", kJapan1, "/FontDescriptor << /Flags 4 /MissingWidth 321 >>"));
  ASSERT_NE(f.FontDescriptor(), nullptr);
  EXPECT_EQ(f.FontDescriptor()->missingWidth, 321);
}

class Type3Test : public CompositeTest {
 protected:
  static std::string Type3(const std::string& extra) {
    return "<< /Type /Font /Subtype /Type3 /CharProcs << >> /FontBBox [0 0 1 1] " + extra + " >>";
  }
};

TEST_F(Type3Test, Widths) {
  struct Row {
    const char* entries;
    std::vector<std::pair<std::uint32_t, double>> widths;
    std::vector<std::uint32_t> missing;
  };
  const Row rows[] = {
      {"/FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 32 /LastChar 33 /Widths [500 250]", {{32, 0.5}, {33, 0.25}}, {31}},
      // Skew and translation do not move the advance (w, 0).
      {"/FontMatrix [0.01 0 0.002 0.01 0 0] /FirstChar 65 /LastChar 65 /Widths [50]", {{65, 0.5}}, {}},
      {"/FontMatrix [0.001 0 0 0.001 0.05 0] /FirstChar 65 /LastChar 65 /Widths [500]", {{65, 0.5}}, {}},
      {"/FontMatrix [0.001 0 0 0.001 0 0 7] /FirstChar 0 /LastChar 0 /Widths [1000]", {{0, 1}}, {}},
      {"/FontMatrix [2e9 0 0 1 0 0] /FirstChar 0 /LastChar 0 /Widths [2]", {{0, 2e9}}, {}},
      // FirstChar and LastChar default to 0 and 255.
      {"/FontMatrix [1 0 0 1 0 0] /Widths [1 2 3]", {{0, 1}, {2, 3}}, {3}},
      // FontMatrix defects: no widths.
      {"/FontMatrix 5 /FirstChar 0 /LastChar 0 /Widths [1]", {}, {0}},
      {"/FontMatrix [1 0 0 1 0 /x] /FirstChar 0 /LastChar 0 /Widths [1]", {}, {0}},
      {"/FontMatrix [1 0 0 1 0] /FirstChar 0 /LastChar 0 /Widths [1]", {}, {0}},
      // Widths defects keep what came before.
      {"/FontMatrix [1 0 0 1 0 0] /FirstChar 10 /LastChar 11 /Widths [1 2 3]", {{10, 1}, {11, 2}}, {12}},
      {"/FontMatrix [1 0 0 1 0 0] /FirstChar 10 /LastChar 20 /Widths [1 /x 3]", {{10, 1}}, {11, 12}},
      {"/FontMatrix [1 0 0 1 0 0] /FirstChar 65 /LastChar 64 /Widths [1]", {}, {65}},
      {"/FontMatrix [1 0 0 1 0 0] /FirstChar 10 /LastChar 5 /Widths [1]", {}, {10}},
      {"/FontMatrix [1 0 0 1 0 0] /Widths 7", {}, {0}},
      // No Widths: any FontMatrix is accepted.
      {"/FontMatrix /Whatever", {}, {0, 65}},
  };
  for (const Row& row : rows) {
    PdfFont f = MustLoad(Type3(row.entries));
    for (const auto& [code, w] : row.widths) {
      MetricsResult m = f.GetCharMetrics(code);
      EXPECT_TRUE(m.found) << row.entries << " code " << code;
      EXPECT_DOUBLE_EQ(m.metrics.Wx, w) << row.entries << " code " << code;
    }
    for (std::uint32_t code : row.missing) EXPECT_FALSE(f.GetCharMetrics(code).found) << row.entries << " " << code;
  }
  // A descriptor answers what Widths lacks, unscaled.
  PdfFont d = MustLoad(Type3("/FontMatrix [0.001 0 0 0.001 0 0] /FontDescriptor << /MissingWidth 400 >>"));
  EXPECT_EQ(Width(d, 9), 400);
}

TEST_F(Type3Test, Encoders) {
  doc.Add(5, doc.Stream("<< >>", "/CIDInit /ProcSet findresource begin 1 begincodespacerange <00> <FF> "
                                 "endcodespacerange 1 beginbfchar <01> <0078> endbfchar endcmap"));
  doc.Add(6, doc.Stream("<< >>", "garbage ("));
  const std::string m = "/FontMatrix [0.001 0 0 0.001 0 0] ";
  PdfFont plain = MustLoad(Type3(m));
  EXPECT_EQ(Decode(plain, "A\x84"), "A\xE2\x80\x94");  // PdfDocEncoding 0x84 is the em dash
  EXPECT_EQ(plain.BytesToCharcodes("AB"), (std::vector<std::uint32_t>{65, 66}));

  PdfFont tu = MustLoad(Type3(m + "/FirstChar 1 /LastChar 1 /Widths [600] /ToUnicode 5 0 R"));
  EXPECT_EQ(Decode(tu, "\x01"), "x");
  MetricsResult x = tu.GetRuneMetrics('x');
  EXPECT_TRUE(x.found);
  EXPECT_DOUBLE_EQ(x.metrics.Wx, 0.6);
  EXPECT_FALSE(tu.GetRuneMetrics('y').found);

  // Differences names that resolve decide their codes; others keep
  // PdfDocEncoding. An unusable ToUnicode counts as absent.
  const std::string diffs = "/Encoding << /Type /Encoding /Differences [65 /Alpha 66 /xyzzy 67 /uni0416] >> ";
  for (const char* extra : {"", "/ToUnicode 6 0 R"}) {
    PdfFont f = MustLoad(Type3(m + diffs + extra));
    EXPECT_EQ(Decode(f, "ABCD"), "\xCE\x91" "B\xD0\x96" "D") << extra;
  }
  // Names the glyph list does not know, the Zapf Dingbats names among
  // them, read as StandardEncoding (a name that restates its own code, as
  // /a39 at 39, as Latin-1): no U+FFFD, no dingbats.
  PdfFont tex = MustLoad(Type3(m + "/Encoding << /Differences [39 /a39 65 /a65 /a12 /g1] >>"));
  CharcodeTexts texts = tex.CharcodesToStrings(tex.BytesToCharcodes("'ABC"));
  EXPECT_EQ(texts.text, "'ABC");
  EXPECT_EQ(texts.misses, 0u);
  // A Differences defect keeps the names before it.
  PdfFont cut = MustLoad(Type3(m + "/Encoding << /Differences [65 /Alpha (x) 66 /Beta] >>"));
  EXPECT_EQ(Decode(cut, "AB"), "\xCE\x91" "B");
}

TEST_F(Type3Test, Failures) {
  struct Row {
    const char* dict;
    const char* text;
    bool notSupported;
  };
  const Row rows[] = {
      {"<< /Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] >>", "feature not currently supported", true},
      {"<< /Type /Font /Subtype /Type3 /CharProcs << >> >>", "feature not currently supported", true},
      {"<< /Type /Font /Subtype /Type3 /CharProcs << >> /FontMatrix [1 0 0 1 0 0] /FirstChar 1.0 >>",
       "type check error", false},
      {"<< /Type /Font /Subtype /Type3 /CharProcs << >> /FontMatrix [1 0 0 1 0 0] /LastChar /x >>",
       "type check error", false},
  };
  for (const Row& row : rows) {
    PdfFontLoad l = Load(row.dict);
    ASSERT_FALSE(l.ok()) << row.dict;
    EXPECT_EQ(l.err->Text(), row.text) << row.dict;
    EXPECT_EQ(common::Is(*l.err, core::errNotSupported), row.notSupported) << row.dict;
  }
}

}  // namespace
}  // namespace paglex::model
