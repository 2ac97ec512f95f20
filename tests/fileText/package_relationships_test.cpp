// The relationship reader the Word, Excel and PowerPoint package readers
// share: target spellings resolved to member names, climbs above the root
// refused, relationships read as far as their part goes.
#include <gtest/gtest.h>

#include "fileText/package_relationships.h"
#include "package_fixture.h"

namespace fileText {
namespace {

// Checks how a package part's relationships are found, resolved and read, and which error a
// missing main part gives. The first tests call the two naming functions on plain strings: one
// gives the member that holds a part's relationships, the other turns a target into a member name
// or std::nullopt. The later tests build small zips in memory and run the readers over them, so
// the same resolution is seen through parsed XML and in error texts. No state is shared between
// tests; each builds its own input.
TEST(PackageRelationships, RelationshipsPartOfAPart) {
  EXPECT_EQ(RelationshipsPartOf("word/document.xml"), "word/_rels/document.xml.rels");
  EXPECT_EQ(RelationshipsPartOf("ppt/slides/slide1.xml"), "ppt/slides/_rels/slide1.xml.rels");
  // A part with no folder gets no leading slash: the name starts at "_rels/".
  EXPECT_EQ(RelationshipsPartOf("root.xml"), "_rels/root.xml.rels");
}

// A relative target starts from the source part's folder, one with a leading slash from the root.
// In "a//b/./c/..//d.xml" the empty and "." segments vanish and ".." takes back "c", leaving
// word/a/b/d.xml. Escapes count as the characters they stand for, so "%2E%2E" climbs like "..",
// while malformed ones such as "%zz" stay as written.
TEST(PackageRelationships, TargetsResolvedOnce) {
  struct Case {
    const char* source;
    const char* target;
    // std::nullopt means the target names no member, either because it climbs above the root or
    // because no segment is left.
    std::optional<std::string> want;
  } cases[] = {
      {"word/document.xml", "footnotes.xml", "word/footnotes.xml"},
      {"word/document.xml", "./footnotes.xml", "word/footnotes.xml"},
      {"word/document.xml", "../word/footnotes.xml", "word/footnotes.xml"},
      {"word/document.xml", "/word/footnotes.xml", "word/footnotes.xml"},
      {"word/document.xml", "foot%20notes.xml", "word/foot notes.xml"},
      {"word/document.xml", "%E6%B3%A8.xml", "word/\xE6\xB3\xA8.xml"},
      {"word/document.xml", "a//b/./c/..//d.xml", "word/a/b/d.xml"},
      {"word/document.xml", "bad%zz%4.xml%", "word/bad%zz%4.xml%"},
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"root.xml", "x.xml", "x.xml"},
      {"root.xml", "../x.xml", std::nullopt},
      {"word/document.xml", "../../x.xml", std::nullopt},
      {"word/document.xml", "/../x.xml", std::nullopt},
      {"word/document.xml", "%2E%2E/%2e%2E/x.xml", std::nullopt},
      {"word/document.xml", "a/../../../x.xml", std::nullopt},
      // A climb back down after going up to the root is fine.
      {"word/document.xml", "../x.xml", "x.xml"},
      // Nothing left to name.
      {"word/document.xml", "..", std::nullopt},
      {"word/document.xml", "/", std::nullopt},
      {"word/document.xml", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveRelationshipTarget(c.source, c.target), c.want) << c.source << " " << c.target;
  }
}

TEST(PackageRelationships, LongClimbsAndLongPathsStayLinear) {
  // 200,000 segments each way: refused, or resolved to a name no longer
  // than the target.
  std::string up;
  for (int i = 0; i < 200000; ++i) up += "../";
  // The source lies one folder deep, so the second "../" already passes the root.
  EXPECT_EQ(ResolveRelationshipTarget("word/document.xml", up + "x.xml"), std::nullopt);
  std::string down;
  for (int i = 0; i < 200000; ++i) down += "a/";
  // Each "../" is 3 bytes, so the substr keeps 199,999 climbs against 200,000 "a/" segments; one
  // "a" survives below word/.
  auto deep = ResolveRelationshipTarget("word/document.xml", down + up.substr(0, 3 * 199999) + "x.xml");
  EXPECT_EQ(deep, "word/a/x.xml");
}

// Packs rels as the relationships member of word/document.xml and reads it back. When the package
// itself fails to open, TRY returns early and count keeps its old value.
common::Result<std::vector<PackageRelationship>> read(const std::string& rels, std::size_t* count = nullptr) {
  const std::string zip = testing::MakeZip({{"word/_rels/document.xml.rels", rels}});
  auto package = TRY(ZipPackage::OpenMemory(zip, 1 << 20));
  std::vector<PackageRelationship> out;
  common::Status status = ReadRelationships(*package, "word/document.xml", out);
  // Set before the status is checked, so a caller can see how many relationships were gathered
  // ahead of a failure.
  if (count != nullptr) *count = out.size();
  if (!status.ok()) return status.error();
  return out;
}

TEST(PackageRelationships, ReadAsFarAsThePartGoes) {
  const std::string head = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  auto rels = read(head +
                   "<Relationship Id=\"r1\" Type=\"t/footnotes\" Target=\"./fn.xml\"/>"
                   "<Relationship Id=\"r2\" Type=\"t/hyperlink\" Target=\"https://example.com/a%20b\" "
                   "TargetMode=\"External\"/>"
                   "<Relationship Id=\"r3\" Type=\"t/x\" Target=\"../../up.xml\"/>"
                   "<Other><Relationship Id=\"nested\" Target=\"n.xml\"/></Other></Relationships>");
  ASSERT_TRUE(rels.ok()) << rels.error().Text();
  // The Relationship inside Other is not a direct child of the root element and is left out; r3
  // stays in the list although its target resolves to nothing.
  ASSERT_EQ(rels->size(), 3u);
  EXPECT_EQ((*rels)[0].id, "r1");
  EXPECT_EQ((*rels)[0].type, "t/footnotes");
  EXPECT_EQ((*rels)[0].part, "word/fn.xml");
  // An external target has no part, and neither does "../../up.xml", which climbs above the root
  // from word/.
  EXPECT_EQ((*rels)[1].part, std::nullopt);
  EXPECT_EQ((*rels)[2].part, std::nullopt);

  std::size_t count = 0;
  // The input ends inside r2's attributes, so only the completed r1 is counted.
  auto broken = read(head + "<Relationship Id=\"r1\" Target=\"a.xml\"/><Relationship Id=\"r2\" Tar", &count);
  EXPECT_FALSE(broken.ok());
  EXPECT_EQ(count, 1u);
  auto wrongRoot = read("<Other><Relationship Id=\"r1\" Target=\"a.xml\"/></Other>", &count);
  EXPECT_FALSE(wrongRoot.ok());
  // count still held 1 from the read before, so 0 shows that this read stored nothing.
  EXPECT_EQ(count, 0u);
}

// A main part the package lacks: the error names the member the root
// relationships point at, or their target as written when it can be no
// member; the usual name when they point nowhere, or at a part of another
// kind.
TEST(PackageRelationships, MissingMainPartNamedWhereThePackagePointsAt) {
  // mode is pasted straight after the closing quote of Target, so a caller's text must begin with
  // a space.
  auto rootTo = [](const std::string& target, const std::string& mode = "") {
    return testing::ZipMember{"_rels/.rels", testing::RelationshipsPart(
                                                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                                 "officeDocument/2006/relationships/officeDocument\" Target=\"" +
                                                 target + "\"" + mode + "/>")};
  };
  const std::string outside = " (not a member of the package)";
  struct {
    const char* label;
    std::vector<testing::ZipMember> members;
    std::string want;
  } cases[] = {
      {"a target the package lacks", {rootTo("word/main.xml")}, "not find file of word/main.xml"},
      {"a target resolved", {rootTo("/word/./x/../main%20one.xml")}, "not find file of word/main one.xml"},
      {"an external target", {rootTo("https://example.com/a.docx", " TargetMode=\"External\"")},
       "not find file of https://example.com/a.docx" + outside},
      {"a target above the root", {rootTo("../main.xml")}, "not find file of ../main.xml" + outside},
      {"no root relationships", {}, "not find file of word/document.xml"},
      {"an empty target", {rootTo("")}, "not find file of word/document.xml"},
      {"a part of another kind", {rootTo("xl/workbook.xml"), {"xl/workbook.xml", "<workbook/>"}},
       "not find file of word/document.xml"},
  };
  // Taken by non-const reference because the loop adds a member to each case.
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.members.push_back({"[Content_Types].xml", "<Types/>"});
    const std::string zip = testing::MakeZip(c.members);
    auto package = ZipPackage::OpenMemory(zip, 1 << 20);
    ASSERT_TRUE(package.ok()) << package.error().Text();
    auto part = ReadMainPart(**package, "word/document.xml", "document");
    ASSERT_FALSE(part.ok());
    // The error kind is the same in each case; only the name in its text tells them apart.
    EXPECT_TRUE(common::Is(part.error(), errZipNoMember));
    EXPECT_EQ(part.error().Text(), c.want);
  }
}

}  // namespace
}  // namespace fileText
