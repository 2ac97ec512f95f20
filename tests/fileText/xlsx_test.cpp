// XlsxText on workbooks built in the test.
#include <gtest/gtest.h>

#include "fileText/xlsx2txt.h"
#include "fileText/xml_pull.h"
#include "package_fixture.h"

namespace fileText {
namespace {

using testing::ConvertMembers;
using testing::ZipMember;

constexpr std::uint64_t kCap = 1 << 20;

const std::string kNs = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string workbook(const std::string& sheets) { return "<workbook" + kNs + "><sheets>" + sheets + "</sheets></workbook>"; }
std::string sheet(const std::string& rows) { return "<worksheet" + kNs + "><sheetData>" + rows + "</sheetData></worksheet>"; }
std::string shared(const std::string& items) { return "<sst" + kNs + ">" + items + "</sst>"; }

common::Result<std::string> xlsx(std::vector<ZipMember> members) {
  XlsxText reader(kCap);
  return ConvertMembers(reader, members);
}

TEST(XlsxTest, WorkedExample) {
  auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>")},
                    {"xl/sharedStrings.xml", shared("<si><t>a</t></si><si><t>b</t></si>")},
                    {"xl/worksheets/sheet1.xml",
                     sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1</v></c></row>"
                           "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>")}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "a 1 \nb 2 \n-----page1-----Data-----\n\n");
}

TEST(XlsxTest, Cells) {
  const std::string strings = shared(
      "<si><t>plain</t></si>"
      "<si><r><t>Rich</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> text</t></r></si>"
      "<si><x:t xmlns:x=\"urn:x\">prefixed &amp; escaped</x:t></si>"
      "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh></si>"
      "<si><t/></si>");
  struct Case {
    const char* label;
    std::string cells;
    std::string want;
  } cases[] = {
      {"shared strings by index", "<c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c t=\"s\"><v>3</v></c>",
       "plain Rich text prefixed & escaped 漢字 \n"},
      {"indexes outside the table or empty give nothing",
       "<c t=\"s\"><v>9</v></c><c t=\"s\"><v>-1</v></c><c t=\"s\"><v>99999999999999999999999</v></c><c t=\"s\"><v>4</v></c><c t=\"s\"/>",
       "\n"},
      {"an index that is no number reads as 0", "<c t=\"s\"><v>x</v></c>", "plain \n"},
      {"values as stored", "<c><v>44000</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c>"
                           "<c t=\"str\"><f>A1&amp;\"x\"</f><v>a&lt;x</v></c>",
       "44000 1 #DIV/0! a<x \n"},
      {"inline strings", "<c t=\"inlineStr\"><is><t>inline</t></is></c><c t=\"inlineStr\"><is><r><t>ru</t></r><r><t>ns</t></r></is></c>",
       "inline runs \n"},
      {"empty cells leave no gap", "<c r=\"A1\"/><c r=\"B1\"><v>5</v></c>", "5 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>")},
                      {"xl/sharedStrings.xml", strings},
                      {"xl/worksheets/sheet1.xml", sheet("<row>" + c.cells + "</row>")}});
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want + "-----page1-----S-----\n\n");
  }
}

TEST(XlsxTest, SheetsAndMembers) {
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Target=\"worksheets/sheet3.xml\" Type=\"x\"/>"
      "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/other.xml\" Type=\"x\"/></Relationships>";
  auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"First\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                 "<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/>"
                                                 "<sheet name=\"Third\" sheetId=\"3\" r:id=\"rId9\"/>"
                                                 "<sheet name=\"Fourth\" sheetId=\"4\"/>")},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/worksheets/sheet3.xml", sheet("<row><c><v>three</v></c></row>")},
                    {"xl/worksheets/other.xml", sheet("<row><c><v>other</v></c></row>")},
                    // Third and Fourth have no relationship: their positional names
                    // (sheet3.xml again, and a sheet4.xml cut off in its second row).
                    {"xl/worksheets/sheet4.xml", sheet("<row><c><v>four</v></c></row><row><c><v>cut")}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "three \n-----page1-----First-----\n\nother \n-----page2-----Second-----\n\n"
                   "three \n-----page3-----Third-----\n\nfour \n-----page4-----Fourth-----\n\n");
}

TEST(XlsxTest, SheetTargetsResolvedOrTheUsualName) {
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Target=\"./worksheets/../worksheets/data%20one.xml\" Type=\"x\"/>"
      "<Relationship Id=\"rId2\" Target=\"worksheets/gone.xml\" Type=\"x\"/>"
      "<Relationship Id=\"rId3\" Target=\"../../sheet.xml\" Type=\"x\"/></Relationships>";
  auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"First\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                 "<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/>"
                                                 "<sheet name=\"Third\" sheetId=\"3\" r:id=\"rId3\"/>")},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/worksheets/data one.xml", sheet("<row><c><v>one</v></c></row>")},
                    // The usual names of the sheets whose part is absent or
                    // whose target climbs above the root.
                    {"xl/worksheets/sheet2.xml", sheet("<row><c><v>two</v></c></row>")},
                    {"xl/worksheets/sheet3.xml", sheet("<row><c><v>three</v></c></row>")},
                    {"sheet.xml", sheet("<row><c><v>climbed</v></c></row>")}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "one \n-----page1-----First-----\n\ntwo \n-----page2-----Second-----\n\n"
                   "three \n-----page3-----Third-----\n\n");
}

TEST(XlsxTest, Failures) {
  auto noWorkbook = xlsx({{"xl/sharedStrings.xml", shared("")}});
  ASSERT_FALSE(noWorkbook.ok());
  EXPECT_EQ(noWorkbook.error().Text(), "not find file of xl/workbook.xml");

  auto wrongRoot = xlsx({{"xl/workbook.xml", "<book/>"}});
  ASSERT_FALSE(wrongRoot.ok());
  EXPECT_EQ(wrongRoot.error().Text(), "expected element type <workbook> but have <book>");

  auto brokenShared = xlsx({{"xl/workbook.xml", workbook("")}, {"xl/sharedStrings.xml", "<sst><si><t>x</si></sst>"}});
  ASSERT_FALSE(brokenShared.ok());
  EXPECT_TRUE(common::Is(brokenShared.error(), errXmlSyntax)) << brokenShared.error().Text();
}

}  // namespace
}  // namespace fileText
