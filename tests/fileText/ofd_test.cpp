// OfdText on documents built in the test.
#include <gtest/gtest.h>

#include "fileText/ofd2txt.h"
#include "package_fixture.h"

namespace fileText {
namespace {

using testing::ConvertMembers;
using testing::ZipMember;

constexpr std::uint64_t kCap = 1 << 20;

// Title, author and date are fixed here and repeated in kHeader, so change them together. docRoot
// goes in as raw XML text.
std::string ofdXml(const std::string& docRoot) {
  return "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\"><ofd:DocBody><ofd:DocInfo>"
         "<ofd:Title>T</ofd:Title><ofd:Author>A</ofd:Author><ofd:CreationDate>D</ofd:CreationDate></ofd:DocInfo>"
         "<ofd:DocRoot>" + docRoot + "</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
}

// Page IDs count from 1, while the converted text numbers its pages from 0. An empty list gives a
// document without pages.
std::string documentXml(const std::vector<std::string>& baseLocs) {
  std::string pages;
  for (std::size_t i = 0; i < baseLocs.size(); ++i) {
    pages += "<ofd:Page ID=\"" + std::to_string(i + 1) + "\" BaseLoc=\"" + baseLocs[i] + "\"/>";
  }
  return "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Pages>" + pages + "</ofd:Pages></ofd:Document>";
}

// The boundary is "x y width height". An empty deltaX leaves the attribute out altogether, and
// code is inserted unescaped, so callers write entities such as &amp; themselves.
std::string textObject(const std::string& boundary, const std::string& code, const std::string& deltaX = "") {
  std::string dx = deltaX.empty() ? "" : " DeltaX=\"" + deltaX + "\"";
  return "<ofd:TextObject ID=\"9\" Boundary=\"" + boundary + "\" Font=\"1\" Size=\"3\"><ofd:TextCode X=\"0\" Y=\"3\"" + dx +
         ">" + code + "</ofd:TextCode></ofd:TextObject>";
}

std::string page(const std::string& objects) {
  return "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content><ofd:Layer ID=\"2\">" + objects +
         "</ofd:Layer></ofd:Content></ofd:Page>";
}

// The package holds exactly the members given, so a test makes a part missing by leaving it out.
common::Result<std::string> ofd(std::vector<ZipMember> members) {
  OfdText reader(kCap);
  return ConvertMembers(reader, members, "doc.ofd");
}

// The page's BaseLoc is relative to the folder of Document.xml: "Pages/Page_0/Content.xml" is
// found under Doc_0.
common::Result<std::string> onePage(const std::string& objects) {
  return ofd({{"OFD.xml", ofdXml("Doc_0/Document.xml")},
              {"Doc_0/Document.xml", documentXml({"Pages/Page_0/Content.xml"})},
              {"Doc_0/Pages/Page_0/Content.xml", page(objects)}});
}

// What precedes the first page's text for the values set in ofdXml; a test using it needs at least
// one page.
const std::string kHeader = "Title: T\nAuthor: A\nDate: D\n\n----------Page0----------\n";

// With the same step from x 10 to 20, "ab" and "cd" join without advances but get a space when
// both carry them. Going back from 30 to 10 gives a space even without advances. A change of y
// starts a new line with four spaces, and so does a first object at y 10, while one at y 0 starts
// directly.
TEST(OfdTest, WorkedExamples) {
  struct Case {
    const char* label;
    std::string objects;
    std::string want;
  } cases[] = {
      {"empty page", "", ""},
      {"same line, no advances", textObject("10 0 5 5", "ab") + textObject("20 0 5 5", "cd"), "abcd"},
      {"same line, both advances", textObject("10 0 5 5", "ab", "1 1") + textObject("20 0 5 5", "cd", "g 1 2"), "ab cd"},
      {"new line", textObject("10 10 5 5", "up") + textObject("10 20 30 5", "down"), "\n    up\n    down"},
      {"stepping back", textObject("30 0 5 5", "right") + textObject("10 0 5 5", "left"), "right left"},
      {"one character after an advance", textObject("10 0 5 5", "ab", "2") + textObject("20 0 5 5", "c"), "ab c"},
      {"entities decoded", textObject("10 0 5 5", "fish &amp; chips"), "fish & chips"},
      {"image between", textObject("10 0 5 5", "a") + "<ofd:ImageObject ID=\"3\" Boundary=\"0 0 1 1\"/>" +
                            textObject("20 0 5 5", "b"),
       "a\n\nb"},
      // All zeros: a height of 0 counts as a new line.
      {"boundary of three parts reads as zeros", textObject("10 20 5", "x"), "\n    x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = onePage(c.objects);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    // The two closing line feeds follow the page's text even when the page is empty, so they are
    // added here and not in each case.
    EXPECT_EQ(*text, kHeader + c.want + "\n\n");
  }
}

TEST(OfdTest, DeltaX) {
  struct Case {
    const char* list;
    // "g n v" stands for n advances of v: "g 3 2.5" is 3 * 2.5 = 7.5, and "1 g 2 0.5 3" is 1 + 2 *
    // 0.5 + 3 = 5. A group cut off before its value adds nothing, a doubled space is skipped, and
    // a part that is no number counts as 0 without stopping the sum.
    double want;
  } cases[] = {{"g 3 2.5", 7.5}, {"g 3", 0}, {"1.5 2", 3.5}, {"", 0}, {"1  2", 3}, {"x 1", 1}, {"1 g 2 0.5 3", 5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(OfdDeltaX(c.list), c.want) << c.list;
}

TEST(OfdTest, LocationsAndFailures) {
  // Package-absolute DocRoot and BaseLoc resolve from the package root.
  auto absolute = ofd({{"OFD.xml", ofdXml("/Doc_0/Document.xml")},
                       {"Doc_0/Document.xml", documentXml({"/Doc_0/Pages/Page_0/Content.xml"})},
                       {"Doc_0/Pages/Page_0/Content.xml", page(textObject("0 0 5 5", "abs"))}});
  ASSERT_TRUE(absolute.ok()) << absolute.error().Text();
  EXPECT_EQ(*absolute, kHeader + "abs\n\n");

  auto noRoot = ofd({{"OFD.xml", ofdXml("Doc_0/Document.xml")}});
  ASSERT_FALSE(noRoot.ok());
  // The message names the path as resolved from the package root.
  EXPECT_EQ(noRoot.error().Text(), "not find file of Doc_0/Document.xml");

  // Document.xml alone is not enough, since the reader reaches it through the DocRoot in OFD.xml.
  auto noOfd = ofd({{"Doc_0/Document.xml", documentXml({})}});
  ASSERT_FALSE(noOfd.ok());
  EXPECT_EQ(noOfd.error().Text(), "not find file of OFD.xml");

  // A listed page that is absent fails the whole conversion instead of being skipped; its error
  // shows BaseLoc already joined to Doc_0.
  auto noPage = ofd({{"OFD.xml", ofdXml("Doc_0/Document.xml")}, {"Doc_0/Document.xml", documentXml({"Pages/Page_0/Content.xml"})}});
  ASSERT_FALSE(noPage.ok());
  EXPECT_EQ(noPage.error().Text(), "not find file of Doc_0/Pages/Page_0/Content.xml");

  // The page's elements are never closed. Only part of the message is compared, so the rest of its
  // wording may change.
  auto brokenPage = ofd({{"OFD.xml", ofdXml("Doc_0/Document.xml")},
                         {"Doc_0/Document.xml", documentXml({"P.xml"})},
                         {"Doc_0/P.xml", "<ofd:Page><ofd:Content>"}});
  ASSERT_FALSE(brokenPage.ok());
  EXPECT_NE(brokenPage.error().Text().find("XML syntax error"), std::string::npos);
}

}  // namespace
}  // namespace fileText
