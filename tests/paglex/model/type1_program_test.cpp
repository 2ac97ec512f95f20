// The clear-text reader of embedded Type 1 programs and its use by
// descriptors and fonts.
#include <gtest/gtest.h>

#include <string>

#include "../core/filters/filter_test_util.h"
#include "common/error.h"
#include "paglex/core/errors.h"
#include "paglex/model/errors.h"
#include "paglex/model/font.h"
#include "paglex/model/type1_program.h"

namespace paglex::model {
namespace {

using core::testing::TestDoc;

// Builds one program with the line ending given, so that the same text can be tried with all
// three. It ends after eexec, where the clear text stops, so its size is the right value for
// Length1.
std::string program(const std::string& nl) {
  return "%!PS-AdobeFont-1.0: Serif 001" + nl + "11 dict begin" + nl + "/FontName /ABCDEF+Serif def" + nl +
         "/PaintType 0 def" + nl + "/Encoding 256 array" + nl + "0 1 255 {1 index exch /.notdef put} for" + nl +
         "dup 65 /B put" + nl + "dup 66 /A.001 put" + nl + "dup 67 /C.sc put" + nl + "readonly def" + nl +
         "currentdict end" + nl + "currentfile eexec" + nl;
}

// Covers line endings, repeated keys and broken sections. Of two FontName lines the later wins.
// The dictionary needs its dict begin line, and an Encoding array needs the closing readonly def;
// without them parsing fails. Code 2147483648 is one above the largest signed 32-bit integer and
// is an error.
TEST(Type1Program, ClearTextRows) {
  struct Row {
    std::string text;
    std::string error;  // empty: parses
    std::string name;
    // In BA?, code 65 is mapped to B, 66 to A.001 whose numeric suffix is cut to give A, and 67 to
    // C.sc, which yields no mapping.
    std::string enc;  // decoded 'A' 'B' 'C' through the encoder, or "" for none
  };
  const Row rows[] = {
      {program("\n"), "", "/ABCDEF+Serif", "BA?"},
      {program("\r\n"), "", "/ABCDEF+Serif", "BA?"},
      {program("\r"), "", "/ABCDEF+Serif", "BA?"},
      {"%!\n12 dict dup begin\n/FontName /X def\n/FontName /Y def\n/Encoding StandardEncoding def\n", "", "/Y", ""},
      {"%!\n1 dict begin\n/Encoding 256 array\ndup 1 /A.x put\nreadonly def\n", "", "", ""},
      {"%!\n1 dict begin\n/FontName   def\n", "", " ", ""},
      {"%%!\n", "invalid start of ASCII segment", "", ""},
      {"\x80\x01%!", "invalid start of ASCII segment", "", ""},
      {"%!\n/FontName /X def\n", "type check error", "", ""},
      {"%!\n1 dict begin\n/Encoding 256 array\ndup 65 /A put\n", "type check error", "", ""},
      {"%!\n1 dict begin\n/Encoding 256 array\ndup 2147483648 /A put\nreadonly def", "type check error", "", ""},
  };
  for (const Row& row : rows) {
    fontFile f;
    common::Status st = f.parseASCIIPart(row.text);
    if (!row.error.empty()) {
      ASSERT_FALSE(st.ok()) << row.text;
      EXPECT_EQ(st.error().Text(), row.error) << row.text;
      continue;
    }
    ASSERT_TRUE(st.ok()) << row.text << st.error().Text();
    EXPECT_EQ(f.fontName, row.name) << row.text;
    if (row.enc.empty()) {
      // Neither StandardEncoding nor an array without one usable line creates an encoder, and
      // neither is an error.
      EXPECT_EQ(f.encoder, nullptr) << row.text;
    } else {
      ASSERT_NE(f.encoder, nullptr) << row.text;
      std::string got;
      for (te::CharCode c : {65, 66, 67}) {
        te::RuneResult r = f.encoder->CharcodeToRune(c);
        // The cast is enough because the glyphs mapped here are ASCII letters.
        got += r.found ? static_cast<char>(r.rune) : '?';
      }
      EXPECT_EQ(got, row.enc) << row.text;
    }
  }
}

TEST(Type1Program, EncodingCodes) {
  auto table = getEncodings("/Encoding 256 array\ndup 300 /Aring put\ndup 65536 /A put\n  dup 7/g12.1 put\ndup 8 /x put \n");
  ASSERT_TRUE(table.ok());
  // Codes are cut to 16 bits, so 65536 lands on 0 while 300 stays. Leading blanks and a missing
  // blank before the slash are accepted, but the line for code 8, with a blank after put, gives no
  // entry.
  EXPECT_EQ(*table, (te::CharCodeGlyphMap{{300, "Aring"}, {0, "A"}, {7, "g12"}}));
  auto keys = getKeyValues("\n/A  1 2  def \r\n/B x\r/C/x def\n/D (a def) def");
  // B has no def and C no blank after the key, so both are left out. The value of D runs to the
  // last def on its line, so the one inside the parentheses is kept.
  EXPECT_EQ(keys, (std::map<std::string, std::string>{{"A", "1 2"}, {"D", "(a def)"}}));
}

// The clear text is read only when both lengths are there and Length1 fits the data. If not, the
// result is a font file with an empty name and no error. Length1 2 does fit, but it leaves just
// the start mark, and parsing that fails.
TEST(Type1Program, Streams) {
  TestDoc doc;
  std::string prog = program("\n");
  std::string data = prog + "BINARY";
  struct Row {
    std::string dict;
    std::string error;
    std::string name;
  };
  const Row rows[] = {
      {"<< /Length1 " + std::to_string(prog.size()) + " /Length2 6 >>", "", "/ABCDEF+Serif"},
      {"<< /Length1 " + std::to_string(prog.size()) + " >>", "", ""},
      {"<< /Length1 100000 /Length2 6 >>", "", ""},
      {"<< /Length1 -5 /Length2 6 >>", "", ""},
      {"<< /Length1 2 /Length2 6 >>", "type check error", ""},
      {"<< /Subtype /Type1C /Length1 10 /Length2 6 >>", errType1CNotSupported.text, ""},
  };
  for (const Row& row : rows) {
    auto f = newFontFileFromStream(doc.Stream(row.dict, data));
    if (!row.error.empty()) {
      ASSERT_FALSE(f.ok()) << row.dict;
      EXPECT_EQ(f.error().Text(), row.error) << row.dict;
      continue;
    }
    ASSERT_TRUE(f.ok()) << row.dict;
    EXPECT_EQ((*f)->fontName, row.name) << row.dict;
  }
  // A dictionary without a stream is refused outright.
  EXPECT_FALSE(newFontFileFromStream(doc.Parse("<< >>")).ok());
  auto good = newFontFileFromStream(doc.Stream(rows[0].dict, data));
  // The name is printed with its leading slash, as it is stored.
  EXPECT_EQ((*good)->String(), "FONTFILE{`/ABCDEF+Serif` encoder=" + (*good)->encoder->String() + "}");
}

// Objects 8, 9 and 10 are a good program, one that fails to parse, and a Type1C file. They differ
// in what they do to the font: used, dropped, or reported as an error.
TEST(Type1Program, FontUsesOrDropsProgram) {
  TestDoc doc;
  std::string prog = program("\r\n");
  doc.Add(8, doc.Stream("<< /Length1 " + std::to_string(prog.size()) + " /Length2 3 >>", prog + "bin"));
  doc.Add(9, doc.Stream("<< /Length1 5 /Length2 3 >>", "%!bad program"));
  doc.Add(10, doc.Stream("<< /Subtype /Type1C >>", "x"));
  auto load = [&](const std::string& subtype, const std::string& file) {
    return NewPdfFontFromPdfObject(doc.Parse("<< /Type /Font /Subtype /" + subtype +
                                             " /BaseFont /Serif /FontDescriptor << /FontFile " + file + " >> >>"));
  };
  // Type1 takes the program's encoding; MMType1 does not.
  PdfFontLoad t1 = load("Type1", "8 0 R");
  ASSERT_TRUE(t1.ok());
  // The program maps code 65 to B, so a B shows that its encoding was used. The A for MMType1
  // below shows that it was not.
  EXPECT_EQ(t1.font.CharcodesToStrings({65}).text, "B");
  PdfFontLoad mm = load("MMType1", "8 0 R");
  ASSERT_TRUE(mm.ok());
  EXPECT_EQ(mm.font.CharcodesToStrings({65}).text, "A");
  // A program the reader refuses, or no stream at all, is dropped.
  for (const char* bad : {"9 0 R", "<< >>", "7"}) {
    PdfFontLoad l = load("Type1", bad);
    ASSERT_TRUE(l.ok()) << bad;
    // Only the program is lost; the descriptor stays and the font still loads.
    EXPECT_EQ(l.font.FontDescriptor()->fontFile, nullptr);
  }
  // Type1C: a font without encoding or descriptor, with the error.
  PdfFontLoad c = load("Type1", "10 0 R");
  ASSERT_FALSE(c.ok());
  EXPECT_TRUE(common::Is(*c.err, core::errNotSupported));
  // The load returns a usable font object next to the error, so callers may get both.
  ASSERT_TRUE(c.font.Valid());
  // BaseFont was in the dictionary, yet it is empty here: nothing read so far is carried over into
  // this font.
  EXPECT_EQ(c.font.baseFields()->baseFont, "");
  EXPECT_EQ(c.font.FontDescriptor(), nullptr);
}

// The first descriptor comes through a reference and has its Flags in another object; the second
// is direct and has values of the wrong type.
TEST(FontDescriptor, Rows) {
  TestDoc doc;
  doc.Add(2, doc.arena.MakeInteger(32));
  doc.Add(3, doc.Parse("<< /FontName /X /FontFamily (Fam) /Flags 2 0 R /MissingWidth 250 >>"));
  auto read = newPdfFontDescriptorFromObject(doc.Parse("3 0 R"));
  ASSERT_TRUE(read.ok());
  const PdfFontDescriptor& d = *read->descriptor;
  EXPECT_EQ(d.flags, 32);
  EXPECT_EQ(d.missingWidth, 250);
  // The container is the file's own indirect object; a direct dictionary has none and gives null.
  EXPECT_EQ(d.container, doc.objects[3]);
  EXPECT_EQ(d.String(), "FONT_DESCRIPTOR{X, Fam, FontFile3=false}");
  auto direct = newPdfFontDescriptorFromObject(doc.Parse("<< /Flags 32.0 /MissingWidth (x) >>"));
  ASSERT_TRUE(direct.ok());
  // 32.0 is a float, not an integer, so Flags falls back to 0 without an error, just as the string
  // in MissingWidth does.
  EXPECT_EQ(direct->descriptor->flags, 0);
  EXPECT_EQ(direct->descriptor->missingWidth, 0);
  EXPECT_EQ(direct->descriptor->container, nullptr);
  // Names that are absent are left out of the text, while FontFile3 is still printed.
  EXPECT_EQ(direct->descriptor->String(), "FONT_DESCRIPTOR{FontFile3=false}");
  auto bad = newPdfFontDescriptorFromObject(doc.arena.MakeInteger(1));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Text(), "type check error");
  // A FontFile2 the TrueType reader refuses is dropped.
  doc.Add(4, doc.Stream("<< >>", "not a font"));
  auto ttf = newPdfFontDescriptorFromObject(doc.Parse("<< /FontFile2 4 0 R >>"));
  ASSERT_TRUE(ttf.ok());
  EXPECT_EQ(ttf->descriptor->fontFile2, nullptr);
}

}  // namespace
}  // namespace paglex::model
