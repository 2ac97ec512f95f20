// Inline images: the dictionary, the scan for the end marker with its
// look-ahead test, the errors and the two text forms.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "paglex/core/arena.h"

namespace paglex::contentstream {
namespace {

using testing::Describe;
using testing::ParseText;
using namespace std::string_literals;

TEST(InlineImage, EndMarkerTable) {
  struct row {
    std::string in;
    std::string ops;  // an image shows as {its bytes}
    std::string error;
  } rows[] = {
      // The data are exactly the bytes between the white space after "ID"
      // and the white space before "EI".
      {"q BI /W 2 /H 2 /CS /G /BPC 8 ID 12345678\nEI\nQ", "q; {12345678} BI; Q", ""},
      {"BI /W 1 ID\n\xff\x00 E\n\nEI Q"s, "{\xff\x00 E\n} BI; Q"s, ""},
      // White space as the last data byte: the line feed before "EI" stays.
      {"BI /W 1 ID ab \nEI\nQ", "{ab \n} BI; Q", ""},
      // "EI" followed by a non-white byte is data.
      {"BI ID xEIy\nEI\nQ", "{xEIy} BI; Q", ""},
      // "EI", white space and a token outside the standard operators is data.
      {"BI ID ab EI xyz 1 2\nEI Q", "{ab EI xyz 1 2} BI; Q", ""},
      {"BI ID ab EI 1 2 3 4 5 6 cm\nEI Q", "{ab} BI; 1 2 3 4 5 6 cm; EI; Q", ""},
      // "EI" at the very end: the look-ahead meets the end of the data.
      {"BI ID abc EI", "{abc} BI", ""},
      {"BI ID abc\nEI\n", "{abc} BI", ""},
      // Three objects that fail to parse still count.
      {"BI ID a EI ))) x", "{a} BI", "invalid operand"},
      // "E" right after "E" starts no candidate.
      {"BI ID aEEI Q\nEI Q", "{aEEI Q} BI; Q", ""},
      // "EI" before "ID": no data.
      {"BI /W 1 EI Q", "{} BI; Q", ""},
      {"BI /W 1 Do ID x\nEI", "{x} BI", ""},
      // Operands before "BI" stay before the image.
      {"7 BI ID x EI", "7 {x} BI", ""},
      // L and other unknown keys are skipped with their values.
      {"BI /L 5 /Length 5 /Type /XObject /Foo [1 2] /W 1 ID x EI", "{x} BI", ""},
      // Errors: no image, the parse ends.
      {"q BI /W 1 ID abc", "q; BI", "EOF"},
      {"q BI /W 1 ID abc EIx", "q; BI", "EOF"},
      {"q BI /W 1", "q; BI", "EOF"},
      {"BI /W 1 ID", "BI", "EOF"},
      {"q BI 5 6 ID x EI", "q; BI", "invalid inline image property (expecting name) - integer"},
      {"q BI [/W] 6 ID x EI", "q; BI", "invalid inline image property (expecting name) - array"},
      {"q BI /W Q ID x EI", "q; BI", "not expecting an operand"},
      {"q BI ) ID x EI", "q; BI", "invalid operand"},
  };
  for (const row& r : rows) {
    auto p = ParseText(r.in);
    EXPECT_EQ(Describe(p.ops), r.ops) << r.in;
    EXPECT_EQ(p.error, r.error) << r.in;
  }
}

TEST(InlineImage, FieldsByKeyOrAbbreviation) {
  auto p = ParseText("BI /BPC 8 /ColorSpace /DeviceRGB /D [1 0] /DP <</K -1>> /F /AHx /Height 3 /IM false "
                     "/Intent /Perceptual /I true /W 2 /W 4 ID 0011\nEI");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.ops.size(), 1u);
  ASSERT_EQ(p.ops[0].Params.size(), 1u);
  const auto* image = ContentStreamInlineImage::From(p.ops[0].Params[0]);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Stream(), "0011");
  EXPECT_EQ(image->Width->WriteString(), "4");  // a later entry replaces an earlier one
  EXPECT_EQ(image->String(),
            "InlineImage(len=4)\n- BPC 8\n- CS /DeviceRGB\n- D [1 0]\n- DP <</K -1>>\n- F /AHx\n- H 3\n"
            "- IM false\n- Intent /Perceptual\n- I true\n- W 4\n");
  EXPECT_EQ(core::TypeName(image), "inline image");
  EXPECT_EQ(core::TypeName(nullptr), "null");
}

TEST(InlineImage, WriteStringOfWidthHeightAndData) {
  core::PdfArena arena;
  ContentStreamInlineImage image;
  image.Width = arena.MakeInteger(4);
  image.Height = arena.MakeInteger(2);
  image.SetStream("\x01\x02\x03\x04");
  EXPECT_EQ(image.WriteString(), "/H 2\n/W 4\nID \x01\x02\x03\x04\nEI\n");
  EXPECT_EQ(image.String(), "InlineImage(len=4)\n- H 2\n- W 4\n");
}

TEST(InlineImage, LargeDataWithManyFalseMarkers) {
  // Every "EI" candidate in the data is rejected by its look-ahead; the scan
  // stays linear and the image holds every byte.
  std::string data;
  for (int i = 0; i < 20000; ++i) data += "EI foo EI\x01 EIEI ";
  data += "z";
  auto p = ParseText("BI /W 1 ID " + data + "\nEI\nQ");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.ops.size(), 2u);
  EXPECT_EQ(ContentStreamInlineImage::From(p.ops[0].Params[0])->Stream(), data);
}

}  // namespace
}  // namespace paglex::contentstream
