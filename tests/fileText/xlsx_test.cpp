// XlsxText on workbooks built in the test.
#include <gtest/gtest.h>

#include "fileText/xlsx2txt.h"
#include "fileText/xml_pull.h"
#include "package_fixture.h"

namespace fileText {
namespace {

using testing::ConvertMembers;
using testing::OfficeRelationship;
using testing::RelationshipsPart;
using testing::ZipMember;

// Checks the text taken from workbooks that the tests put together in memory as ZIP members. Small
// helpers wrap sheet lists, rows and strings in their root elements, and xlsx() passes the members
// to a new reader and hands back its text or its error. Expected texts share one layout: a space
// after a cell that has text, a newline after a row, then a marker with the sheet's number and
// name and an empty line. The table-driven tests run one conversion per entry and compare the
// whole text.
constexpr std::uint64_t kCap = 1 << 20;

// Starts with a space so that it can follow a tag name directly, as in "<workbook" + kNs. The r
// prefix is declared here for the r:id attributes of the sheet elements. It must stay above the
// constants further down that call workbook() and sheet() while they are initialized, since those
// read it.
const std::string kNs = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string workbook(const std::string& sheets) { return "<workbook" + kNs + "><sheets>" + sheets + "</sheets></workbook>"; }
// The rows go in as written, neither checked nor closed. A caller can therefore pass a row cut off
// in the middle, and the closing tags added here then no longer match the open elements, which is
// how the tests build a broken sheet.
std::string sheet(const std::string& rows) { return "<worksheet" + kNs + "><sheetData>" + rows + "</sheetData></worksheet>"; }
std::string shared(const std::string& items) { return "<sst" + kNs + ">" + items + "</sst>"; }

// Each call makes its own reader, so no strings or sheets carry over from one conversion to the
// next. The cap is a parameter because some tests need it lower, to put a part over it, or higher,
// for a very large workbook.
common::Result<std::string> xlsx(std::vector<ZipMember> members, std::uint64_t cap = kCap) {
  XlsxText reader(cap);
  return ConvertMembers(reader, members);
}

TEST(XlsxTest, WorkedExample) {
  // There is no relationships part here, so the sheet is found by its usual name although it
  // carries an r:id. A1 has t="s" and holds index 0, which gives "a"; B1 has no type, so its 1 is
  // the value itself. Row 1 thus reads "a 1 " and row 2 "b 2 ".
  auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>")},
                    {"xl/sharedStrings.xml", shared("<si><t>a</t></si><si><t>b</t></si>")},
                    {"xl/worksheets/sheet1.xml",
                     sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1</v></c></row>"
                           "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>")}});
  // Stops the test before the text is dereferenced, as a failed result holds none. The streamed
  // error text is evaluated only when the assertion fails.
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "a 1 \nb 2 \n-----page1-----Data-----\n\n");
}

TEST(XlsxTest, Cells) {
  // The index of a string is its position, from 0 to 4. Entry 1 joins its two runs into "Rich
  // text", the space coming from the second run; entry 3 must lose the phonetic reading in rPh;
  // entry 4 is empty and is used below as a valid index that gives no text.
  const std::string strings = shared(
      "<si><t>plain</t></si>"
      "<si><r><t>Rich</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> text</t></r></si>"
      "<si><x:t xmlns:x=\"urn:x\">prefixed &amp; escaped</x:t></si>"
      "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh></si>"
      "<si><t/></si>");
  // The wanted text covers only the one row that the cells are put in. The marker of the sheet is
  // added at the comparison, so an entry whose cells all give nothing still wants "\n" for its
  // row.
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
    // Adds the label to the message of a failure inside this pass. A failed ASSERT leaves the
    // whole test, so the entries after it are not run, whereas a failed EXPECT lets the loop go
    // on.
    SCOPED_TRACE(c.label);
    auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>")},
                      {"xl/sharedStrings.xml", strings},
                      {"xl/worksheets/sheet1.xml", sheet("<row>" + c.cells + "</row>")}});
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want + "-----page1-----S-----\n\n");
  }
}

TEST(XlsxTest, SheetsAndMembers) {
  // A target without a leading slash is read from the folder of the workbook, so the first means
  // xl/worksheets/sheet3.xml. The second starts with a slash and is read from the root of the
  // package.
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Target=\"worksheets/sheet3.xml\" Type=\"x\"/>"
      "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/other.xml\" Type=\"x\"/></Relationships>";
  // Third names an id that the relationships do not hold, and Fourth has no id at all. The
  // sheet4.xml below has one complete row before it breaks off, so reading it by mistake would
  // show as "four" in the text.
  auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"First\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                 "<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/>"
                                                 "<sheet name=\"Third\" sheetId=\"3\" r:id=\"rId9\"/>"
                                                 "<sheet name=\"Fourth\" sheetId=\"4\"/>")},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/worksheets/sheet3.xml", sheet("<row><c><v>three</v></c></row>")},
                    {"xl/worksheets/other.xml", sheet("<row><c><v>other</v></c></row>")},
                    // Third and Fourth have no relationship, so no part: not
                    // sheet3.xml again, nor sheet4.xml by its usual name.
                    {"xl/worksheets/sheet4.xml", sheet("<row><c><v>four</v></c></row><row><c><v>cut")}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  // The page number is the position in the workbook's list, not a count of the sheets that had
  // text: Third and Fourth are empty and still get pages 3 and 4.
  EXPECT_EQ(*text, "three \n-----page1-----First-----\n\nother \n-----page2-----Second-----\n\n"
                   "-----page3-----Third-----\n\n-----page4-----Fourth-----\n\n");
}

TEST(XlsxTest, SheetTargetsResolvedNeverTheUsualName) {
  // From the folder xl, the first target reduces to worksheets/data%20one.xml, and with %20
  // decoded it matches the member "data one.xml". In the third, one ".." reaches the root and the
  // second would leave it, so the target leads nowhere instead of stopping at the root, where a
  // sheet.xml lies.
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
                    // whose target climbs above the root: not read, the
                    // relationships having been read.
                    {"xl/worksheets/sheet2.xml", sheet("<row><c><v>two</v></c></row>")},
                    {"xl/worksheets/sheet3.xml", sheet("<row><c><v>three</v></c></row>")},
                    {"sheet.xml", sheet("<row><c><v>climbed</v></c></row>")}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "one \n-----page1-----First-----\n\n-----page2-----Second-----\n\n"
                   "-----page3-----Third-----\n\n");
}

// One sheet of a shared string and a number, its parts wherever the
// relationships put them.
const std::string kOneSheet = workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>");
// The first cell takes string 0 and the second is a plain 7, so the text shows which strings part
// was used: "moved 7 ", "usual 7 ", or just "7 " when there were no strings.
const std::string kCells = sheet("<row><c t=\"s\"><v>0</v></c><c><v>7</v></c></row>");
const std::string kMovedStrings = shared("<si><t>moved</t></si>");
const std::string kUsualStrings = shared("<si><t>usual</t></si>");
// What follows the row in each conversion of kOneSheet, so the tables below need to state only the
// row.
const std::string kMarker = "-----page1-----S-----\n\n";

// The argument is the target as written in the relationship, read from the folder xl when it has
// no leading slash. The sheet stays at its usual place under rId1, the id that kOneSheet refers
// to, so only the place of the strings varies.
std::string workbookRels(const std::string& strings) {
  return RelationshipsPart(OfficeRelationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                           OfficeRelationship("rId2", "sharedStrings", strings));
}

TEST(XlsxTest, PartsFoundThroughRelationships) {
  // Same meaning as the usual relationship to the main part, but with the type address of the
  // strict form, which OfficeRelationship is not used for here. The target has no leading slash
  // and is read from the package root, giving book/main.xml.
  const std::string strictRoot =
      RelationshipsPart("<Relationship Id=\"r\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/"
                        "officeDocument\" Target=\"book/main.xml\"/>");
  // Each entry lists a whole package, relationships included, because the entries differ in which
  // parts exist and not only in what the parts hold.
  struct {
    const char* label;
    std::vector<ZipMember> members;
    std::string want;
  } cases[] = {
      {"shared strings under another name",
       {{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("strings/shared.xml")},
        {"xl/strings/shared.xml", kMovedStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "moved 7 \n"},
      {"the related part before the part of the usual name",
       {{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("/xl/strings/shared.xml")},
        {"xl/strings/shared.xml", kMovedStrings}, {"xl/sharedStrings.xml", kUsualStrings},
        {"xl/worksheets/sheet1.xml", kCells}},
       "moved 7 \n"},
      {"a related part that is absent leaves the usual name",
       {{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("strings/gone.xml")},
        {"xl/sharedStrings.xml", kUsualStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      // Targets of the workbook's relationships are read from its folder.
      {"the workbook under another name",
       {{"_rels/.rels", RelationshipsPart(OfficeRelationship("rId1", "officeDocument", "/book/main.xml"))},
        {"book/main.xml", kOneSheet},
        {"book/_rels/main.xml.rels", RelationshipsPart(OfficeRelationship("rId1", "worksheet", "../cells/one.xml") +
                                                       OfficeRelationship("rId2", "sharedStrings", "text.xml"))},
        {"cells/one.xml", kCells}, {"book/text.xml", kMovedStrings}},
       "moved 7 \n"},
      {"relationship types of the strict form",
       {{"_rels/.rels", strictRoot}, {"book/main.xml", kOneSheet},
        {"book/_rels/main.xml.rels",
         RelationshipsPart("<Relationship Id=\"rId1\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/"
                           "worksheet\" Target=\"one.xml\"/><Relationship Id=\"rId2\" Type=\"http://purl.oclc.org/"
                           "ooxml/officeDocument/relationships/sharedStrings\" Target=\"text.xml\"/>")},
        {"book/one.xml", kCells}, {"book/text.xml", kMovedStrings}},
       "moved 7 \n"},
      {"broken root relationships leave the usual names",
       {{"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Tar"}, {"xl/workbook.xml", kOneSheet},
        {"xl/sharedStrings.xml", kUsualStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = xlsx(c.members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    // The marker must come out as well, so an entry passes only if the workbook that was read is
    // kOneSheet with its sheet named S.
    EXPECT_EQ(*text, c.want + kMarker);
  }
}

// Relationships that name the wrong part, a part over the cap, a part
// outside the package or the relationships part itself: the parts of the
// usual names are read, or the strings are left out, and the conversion
// goes on.
TEST(XlsxTest, HostileRelationshipsFallBackToTheUsualParts) {
  // Ten thousand relationships of the sharedStrings type, with ids m0 to m9999, all leading to a
  // member that no package here contains. The one for the sheet is added after them in its entry.
  std::string manyMissing;
  for (int i = 0; i < 10000; ++i) manyMissing += OfficeRelationship("m" + std::to_string(i), "sharedStrings", "gone.xml");
  // The string alone is 8000 characters, twice the cap of 4000 used in the loop below, while the
  // usual strings are far under it.
  const std::string hugeStrings = shared("<si><t>" + std::string(8000, 'x') + "</t></si>");
  // Makes the root relationships part with a single relationship to the main part, so an entry can
  // point the reader at a target of its choice while the usual workbook is also in the package.
  auto rootTo = [](const std::string& target) {
    return ZipMember{"_rels/.rels", RelationshipsPart(OfficeRelationship("rId1", "officeDocument", target))};
  };
  // The wanted row is "usual 7 " where the package has strings of the usual name to fall back on.
  // The entry that names the workbook as its own strings has none, so index 0 gives nothing and
  // only the 7 is left.
  struct {
    const char* label;
    std::vector<ZipMember> members;
    std::string want;
  } cases[] = {
      {"the main part named as the root relationships",
       {rootTo("_rels/.rels"), {"xl/workbook.xml", kOneSheet}, {"xl/sharedStrings.xml", kUsualStrings},
        {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      {"the main part of another kind of package",
       {rootTo("word/document.xml"), {"word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body/></w:document>"},
        {"xl/workbook.xml", kOneSheet}, {"xl/sharedStrings.xml", kUsualStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      // The member a climb would stop at, and a name of the file system.
      {"a main part above the package root",
       {rootTo("../../../xl/other.xml"), {"xl/other.xml", workbook("<sheet name=\"Climbed\" sheetId=\"1\"/>")},
        {"xl/workbook.xml", kOneSheet}, {"xl/sharedStrings.xml", kUsualStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      {"a main part outside the package",
       {rootTo("/etc/passwd"), {"xl/workbook.xml", kOneSheet}, {"xl/sharedStrings.xml", kUsualStrings},
        {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      {"shared strings named as the workbook itself",
       {{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("workbook.xml")},
        {"xl/worksheets/sheet1.xml", kCells}},
       "7 \n"},
      {"shared strings named as the relationships part",
       {{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("_rels/workbook.xml.rels")},
        {"xl/sharedStrings.xml", kUsualStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      {"shared strings over the cap",
       {{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("huge.xml")},
        {"xl/huge.xml", hugeStrings}, {"xl/sharedStrings.xml", kUsualStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      // Read as far as its root, then found broken once read whole.
      {"shared strings whose checksum fails",
       {{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("bad.xml")},
        {"xl/bad.xml", kMovedStrings, true, -1, 0x1234}, {"xl/sharedStrings.xml", kUsualStrings},
        {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
      {"ten thousand relationships to an absent part",
       {{"xl/workbook.xml", kOneSheet},
        {"xl/_rels/workbook.xml.rels",
         RelationshipsPart(manyMissing + OfficeRelationship("rId1", "worksheet", "worksheets/sheet1.xml"))},
        {"xl/sharedStrings.xml", kUsualStrings}, {"xl/worksheets/sheet1.xml", kCells}},
       "usual 7 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // With 4000 in place of the default of 1048576, a string of 8000 characters is enough to go
    // over the cap, and the entry needs no megabytes of data.
    auto text = xlsx(c.members, 4000);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want + kMarker);
  }
}

TEST(XlsxTest, Failures) {
  // The package has a strings part but no workbook. Without relationships to name another main
  // part, the error gives the usual name that was looked for.
  auto noWorkbook = xlsx({{"xl/sharedStrings.xml", shared("")}});
  ASSERT_FALSE(noWorkbook.ok());
  EXPECT_EQ(noWorkbook.error().Text(), "not find file of xl/workbook.xml");

  // The part is there and is well-formed XML, so this failure comes from the name of its root
  // element, and the message has to give both the expected and the found name.
  auto wrongRoot = xlsx({{"xl/workbook.xml", "<book/>"}});
  ASSERT_FALSE(wrongRoot.ok());
  EXPECT_EQ(wrongRoot.error().Text(), "expected element type <workbook> but have <book>");

  // The t element is closed by the end tag of si, a syntax error. The workbook lists no sheets and
  // no cell needs a string, yet the conversion must fail: broken strings are reported, not taken
  // as an empty table.
  auto brokenShared = xlsx({{"xl/workbook.xml", workbook("")}, {"xl/sharedStrings.xml", "<sst><si><t>x</si></sst>"}});
  ASSERT_FALSE(brokenShared.ok());
  // The identity is checked apart from the wording, as callers tell errors apart with common::Is;
  // the next check makes sure that a person reading the message also learns the kind of error.
  EXPECT_TRUE(common::Is(brokenShared.error(), errXmlSyntax)) << brokenShared.error().Text();
  EXPECT_NE(brokenShared.error().Text().find("XML syntax error"), std::string::npos) << brokenShared.error().Text();

  // A related part that breaks, with none of the usual name to stand in.
  auto brokenMoved = xlsx({{"xl/workbook.xml", kOneSheet}, {"xl/_rels/workbook.xml.rels", workbookRels("strings/s.xml")},
                           {"xl/strings/s.xml", "<sst><si><t>x</si></sst>"}});
  ASSERT_FALSE(brokenMoved.ok());
  EXPECT_TRUE(common::Is(brokenMoved.error(), errXmlSyntax)) << brokenMoved.error().Text();
  // Calling rfind with position 0 can match only at the start, so this asks whether the message
  // begins with the text. The name in front is the resolved member, xl/strings/s.xml, not the
  // target "strings/s.xml" from the relationship.
  EXPECT_EQ(brokenMoved.error().Text().rfind("xl/strings/s.xml: XML syntax error", 0), 0u) << brokenMoved.error().Text();
}

// Shared strings long enough to be kept by reference until the text is
// taken come out in their place among the other cells; a row cut off after
// some of them gives nothing, as any row cut off does.
TEST(XlsxTest, LongSharedStringsInTheirPlace) {
  // Different letters and lengths make a swapped, shortened or doubled string visible in the
  // comparison. The one-letter string at index 2 is there to be mixed with the long ones in a
  // single row.
  const std::string longA(300, 'a'), longB(500, 'b');
  const std::string strings = shared("<si><t>" + longA + "</t></si><si><t>" + longB + "</t></si><si><t>s</t></si>");
  // The order is long, number, short, long, and then the first long string again, so a string used
  // twice in one row must come out in both places.
  const std::string cells = "<c t=\"s\"><v>0</v></c><c><v>7</v></c><c t=\"s\"><v>2</v></c><c t=\"s\"><v>1</v></c>"
                            "<c t=\"s\"><v>0</v></c>";
  // The cells in order, each followed by a space, 1108 characters in all: 300 + 5 + 500 + 1 + 300
  // + 2. A row that is cut off must add none of this, even when its first five cells were
  // complete.
  const std::string row = longA + " 7 s " + longB + " " + longA + " \n";
  struct {
    const char* label;
    std::string rows;
    std::string want;
  } cases[] = {
      {"rows of long and short strings", "<row>" + cells + "</row><row>" + cells + "</row>", row + row},
      {"a row cut off after long strings", "<row>" + cells + "</row><row>" + cells + "<c t=\"s\"><v>1", row},
      {"a row cut off in its first cell", "<row>" + cells + "</row><row><c t=\"s\"><v>1", row},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = xlsx({{"xl/workbook.xml", workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>")},
                      {"xl/sharedStrings.xml", strings},
                      {"xl/worksheets/sheet1.xml", sheet(c.rows)}});
    // A row cut off makes the sheet part malformed, yet the conversion still succeeds and keeps
    // the rows before the cut. Broken shared strings without a replacement, in contrast, make it
    // fail.
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want + "-----page1-----S-----\n\n");
  }
}

// Each sheet part is read at most once, however the relationships order
// the sheets or lead several to one part, and never the shared strings or
// the workbook; a sheet whose relationship is missing, or leads to no part,
// is empty. Usual names stand in only for relationships that could not be
// read.
TEST(XlsxTest, EachSheetReadOnce) {
  const std::vector<ZipMember> parts = {{"xl/worksheets/sheet1.xml", sheet("<row><c><v>one</v></c></row>")},
                                        {"xl/worksheets/sheet2.xml", sheet("<row><c><v>two</v></c></row>")},
                                        {"xl/worksheets/sheet3.xml", sheet("<row><c><v>three</v></c></row>")},
                                        {"xl/sharedStrings.xml", shared("<si><t>s</t></si>")}};
  // Numbers the ids by position from 1, so the first target belongs to rId1 and thus to sheet A.
  // Relationships that need other attributes or a chosen id are passed ready-made in extra.
  auto sheetsRels = [](const std::vector<std::string>& targets, const std::string& extra = "") {
    std::string inner;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      inner += OfficeRelationship("rId" + std::to_string(i + 1), "worksheet", targets[i]);
    }
    return ZipMember{"xl/_rels/workbook.xml.rels", RelationshipsPart(inner + extra)};
  };
  // One entry cuts this just before "rId2", which leaves only the first relationship whole. Sheet
  // A then gets sheet2.xml from it. B falls back on its usual name, but that is sheet2.xml again
  // and already read, so B is empty; C falls back on sheet3.xml and gives "three".
  const std::string reordered = sheetsRels({"worksheets/sheet2.xml", "worksheets/sheet1.xml"}).data;
  struct {
    const char* label;
    std::vector<ZipMember> members;
    std::vector<std::string> want;  // each sheet's text, of sheets A, B, C with rId1, rId2, rId3
  } cases[] = {
      {"reordered, a target missing", {sheetsRels({"worksheets/sheet2.xml", "worksheets/gone.xml", "worksheets/sheet1.xml"})},
       {"two \n", "", "one \n"}},
      {"reordered, a relationship missing", {sheetsRels({"worksheets/sheet3.xml", "worksheets/sheet1.xml"})},
       {"three \n", "one \n", ""}},
      {"reordered, an external target",
       {sheetsRels({"worksheets/sheet2.xml"},
                   "<Relationship Id=\"rId2\" Type=\"t/worksheet\" Target=\"worksheets/sheet2.xml\" TargetMode=\"External\"/>" +
                       OfficeRelationship("rId3", "worksheet", "worksheets/sheet1.xml"))},
       {"two \n", "", "one \n"}},
      {"reordered, a target above the root", {sheetsRels({"worksheets/sheet2.xml", "../../worksheets/sheet2.xml", "worksheets/sheet3.xml"})},
       {"two \n", "", "three \n"}},
      {"two relationships to one part", {sheetsRels({"worksheets/sheet1.xml", "/xl/Worksheets/sheet1.xml", "worksheets/sheet2.xml"})},
       {"one \n", "", "two \n"}},
      {"reordered, the relationships cut off before the second", {{"xl/_rels/workbook.xml.rels", reordered.substr(0, reordered.find("rId2"))}},
       {"two \n", "", "three \n"}},
      {"sheets named as the shared strings and the workbook", {sheetsRels({"sharedStrings.xml", "workbook.xml", "worksheets/sheet3.xml"})},
       {"", "", "three \n"}},
  };
  // Taken by plain reference because the workbook and the common parts are appended to the entry's
  // own members.
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.members.push_back({"xl/workbook.xml", workbook("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                     "<sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/>"
                                                     "<sheet name=\"C\" sheetId=\"3\" r:id=\"rId3\"/>")});
    // Three sheets and the strings are in every package, whether or not the relationships lead to
    // them, so a part read by mistake would show its text.
    c.members.insert(c.members.end(), parts.begin(), parts.end());
    auto text = xlsx(c.members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    std::string want;
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      // Every sheet gets its marker, also an empty one: for i = 1 with no text this adds
      // "-----page2-----B-----" and the empty line.
      want += c.want[i] + "-----page" + std::to_string(i + 1) + "-----" + std::string(1, static_cast<char>('A' + i)) + "-----\n\n";
    }
    EXPECT_EQ(*text, want);
  }
}

// A workbook of 20,000 sheets, all of one relationship: the sheet is read
// once (it was read 20,000 times).
TEST(XlsxTest, ManySheetsOfOnePart) {
  constexpr int kSheets = 20000;
  std::string sheets;
  // Only the sheetId differs. One element is at most 45 characters, so the workbook part comes to
  // just under 900,000.
  for (int i = 0; i < kSheets; ++i) sheets += "<sheet name=\"s\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId1\"/>";
  // The relationships also name a strings part that the package does not have; the only cell holds
  // its value directly and needs none. The cap is raised to 4194304 for this workbook.
  auto text = xlsx({{"xl/workbook.xml", workbook(sheets)},
                    {"xl/_rels/workbook.xml.rels", workbookRels("sharedStrings.xml")},
                    {"xl/worksheets/sheet1.xml", sheet("<row><c><v>once</v></c></row>")}},
                   4 << 20);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  std::size_t found = 0;
  // Counts the places where the cell's text occurs. The search goes on one character after each
  // find, and since "once" cannot overlap itself, no occurrence is missed or counted twice.
  for (std::size_t at = text->find("once"); at != std::string::npos; at = text->find("once", at + 1)) ++found;
  EXPECT_EQ(found, 1u);
  // The last marker is 27 characters long, its two newlines included, so finding it at size minus
  // 27 means that it ends the text. Together with the count it shows that sheets without text of
  // their own are still listed up to the last.
  EXPECT_EQ(text->rfind("-----page20000-----s-----\n\n"), text->size() - 27);
}

}  // namespace
}  // namespace fileText
