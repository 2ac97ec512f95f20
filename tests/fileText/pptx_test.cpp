// PptxText on decks built in the test.
#include <gtest/gtest.h>

#include "fileText/pptx2txt.h"
#include "fileText/xml_pull.h"
#include "package_fixture.h"

namespace fileText {
namespace {

using testing::ConvertMembers;
using testing::OfficeRelationship;
using testing::RelationshipsPart;
using testing::ZipMember;

// Builds small presentation packages as strings and checks the text that PptxText gives for them.
// The XML helpers nest from the inside out: run inside an a:p, that inside shape, that inside
// slide. presentation and rels supply the two parts that lead to the slides, and they fit together
// because both number their relationship ids rId1, rId2 and so on. pptx then reads the named
// members under a size cap, 1,048,576 unless a test passes its own. A slide with no text still
// yields its "-----Slide_N-----" marker, so a skipped or misplaced slide shows up in the
// comparison.
constexpr std::uint64_t kCap = 1 << 20;

// Slide i gets id 255 + i, so the first is 256, and points to relationship "rId" + i. That matches
// the numbering in rels: the slide at place i takes the target at index i - 1. Asking for more
// slides than rels has targets leaves the last ones without a relationship, which some tests do on
// purpose.
std::string presentation(int slides) {
  std::string ids;
  for (int i = 1; i <= slides; ++i) {
    ids += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
  }
  return "<p:presentation xmlns:p=\"urn:p\" xmlns:r=\"urn:r\"><p:sldIdLst>" + ids + "</p:sldIdLst></p:presentation>";
}

// Targets are pasted in unescaped and carry no Type attribute, so the cases built with this need a
// reader that finds a slide by its relationship id alone. An empty list gives a well-formed part
// with no relationships, which is not the same case as leaving the part out.
std::string rels(const std::vector<std::string>& targets) {
  std::string out = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < targets.size(); ++i) {
    out += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Target=\"" + targets[i] + "\"/>";
  }
  return out + "</Relationships>";
}

// The prefixes are bound to short made-up URIs, so these tests rely on the reader not insisting on
// the published namespace names. An empty argument gives a valid slide without shapes.
std::string slide(const std::string& shapes) {
  return "<p:sld xmlns:p=\"urn:p\" xmlns:a=\"urn:a\"><p:cSld><p:spTree>" + shapes + "</p:spTree></p:cSld></p:sld>";
}

std::string shape(const std::string& paragraphs) { return "<p:sp><p:txBody>" + paragraphs + "</p:txBody></p:sp>"; }
// The text goes in as raw XML, so a caller must escape it: "fish &amp; chips" is what puts an
// ampersand into the slide. An empty string gives an a:t element with separate start and end tags,
// a different spelling from the self-closed one.
std::string run(const std::string& t) { return "<a:r><a:t>" + t + "</a:t></a:r>"; }

// A new reader serves each call, so nothing noted about one deck, such as which slides were
// already read, can reach the next.
common::Result<std::string> pptx(std::vector<ZipMember> members, std::uint64_t cap = kCap) {
  PptxText reader(cap);
  return ConvertMembers(reader, members);
}

TEST(PptxTest, WorkedExampleAndMarkers) {
  auto text = pptx({{"ppt/presentation.xml", presentation(2)},
                    {"ppt/_rels/presentation.xml.rels", rels({"slides/slide1.xml", "slides/slide2.xml"})},
                    {"ppt/slides/slide1.xml", slide(shape("<a:p>" + run("Hello ") + run("World") + "</a:p>"))},
                    {"ppt/slides/slide2.xml", slide("")}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  // The two runs join without a gap, since the space after "Hello" is its own. The space after
  // "World" ends the paragraph and the line feed ends the text body. The second slide has no
  // shapes and so adds its marker alone.
  EXPECT_EQ(*text, "Hello World \n-----Slide_1-----\n\n-----Slide_2-----\n\n");
}

TEST(PptxTest, SlideTargetsResolved) {
  // Targets resolve against ppt/, the folder of the presentation part. In the first, "slides/.."
  // cancels out and %31 decodes to "1", giving ppt/slides/slide1.xml. The second leaves ppt/ and
  // enters it again. The third goes up two levels from a folder one level deep; slide3.xml lies at
  // the root so that a reader which merely stopped there would print "Climbed" and fail the test.
  auto text = pptx({{"ppt/presentation.xml", presentation(4)},
                    {"ppt/_rels/presentation.xml.rels",
                     rels({"./slides/../slides/slide%31.xml", "../ppt/slides/two.xml", "../../slide3.xml",
                           "slides/slide4.xml"})},
                    {"ppt/slides/slide1.xml", slide(shape("<a:p>" + run("One") + "</a:p>"))},
                    {"ppt/slides/two.xml", slide(shape("<a:p>" + run("Two") + "</a:p>"))},
                    // A climb above the root is refused, not stopped there.
                    {"slide3.xml", slide(shape("<a:p>" + run("Climbed") + "</a:p>"))},
                    {"ppt/slides/slide4.xml", slide(shape("<a:p>" + run("Four") + "</a:p>"))}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "One \n-----Slide_1-----\n\nTwo \n-----Slide_2-----\n\n-----Slide_3-----\n\n"
                   "Four \n-----Slide_4-----\n\n");
}

TEST(PptxTest, Slides) {
  const std::string cell = "<a:tc><a:txBody><a:p>%</a:p></a:txBody></a:tc>";
  // The template is copied on each call and its single percent sign replaced by a run, so every
  // cell holds one paragraph. In the table case that gives two spaces after each cell's word, one
  // for the paragraph and one for the cell, and a line feed after each row.
  auto cellOf = [&](const std::string& w) {
    std::string c = cell;
    c.replace(c.find('%'), 1, run(w));
    return c;
  };
  // The wanted text leaves out the slide marker, which the loop adds. Spaces at the end matter: in
  // the group case "left" is followed by two and "right" by three, with no line feed, so the
  // marker follows on the same line. The empty-run case wants nothing at all, as a body without
  // text adds neither the paragraph's space nor the line feed.
  struct Case {
    const char* label;
    std::string shapes;
    std::string want;
  } cases[] = {
      {"line break", shape("<a:p>" + run("one") + "<a:br/>" + run("two") + "</a:p>"), "one\ntwo \n"},
      // PowerPoint splits a word at a spelling mark or a change of colour.
      {"word split over runs", shape("<a:p>" + run("B") + run("ewusste") + "</a:p><a:p>" + run("H") + run("e") +
                                     run("a") + run("d") + "</a:p>"),
       "Bewusste Head \n"},
      {"field among runs", shape("<a:p>" + run("Slide ") + "<a:fld id=\"{1}\" type=\"slidenum\"><a:t>3</a:t></a:fld>" +
                                 run(" of 9") + "</a:p>"),
       "Slide 3 of 9 \n"},
      {"paragraphs of one body run on", shape("<a:p>" + run("a") + "</a:p><a:p>" + run("b") + "</a:p>") + shape("<a:p>" + run("c") + "</a:p>"),
       "a b \nc \n"},
      {"table", "<p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tr>" + cellOf("n") + cellOf("s") + "</a:tr><a:tr>" +
                    cellOf("e") + cellOf("w") + "</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>",
       "n  s  \ne  w  \n"},
      {"group", "<p:grpSp>" + shape("<a:p>" + run("left") + "</a:p>") + shape("<a:p>" + run("right") + "</a:p>") + "</p:grpSp>",
       "left  right   "},
      {"empty run", shape("<a:p>" + run("") + "<a:r><a:t/></a:r></a:p>"), ""},
      {"entities", shape("<a:p>" + run("fish &amp; chips") + "</a:p>"), "fish & chips \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = pptx({{"ppt/presentation.xml", presentation(1)},
                      {"ppt/_rels/presentation.xml.rels", rels({"slides/slide1.xml"})},
                      {"ppt/slides/slide1.xml", slide(c.shapes)}});
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want + "-----Slide_1-----\n\n");
  }
}

TEST(PptxTest, TargetsAndBrokenSlides) {
  // Slide 3 uses this body cut just before the closing a:t tag, so its "x" has been seen when the
  // XML breaks off. The expected text has no "x" for that slide: what a broken slide gave before
  // the break is dropped, and the slides after it are still handled.
  const std::string body = slide(shape("<a:p>" + run("x") + "</a:p>"));
  auto text = pptx({{"ppt/presentation.xml", presentation(4)},
                    // rId4 is missing; slide 2 is package-absolute; slide 3 breaks off.
                    {"ppt/_rels/presentation.xml.rels", rels({"slides/slide1.xml", "/ppt/slides/slide2.xml", "slides/slide3.xml"})},
                    {"ppt/slides/slide1.xml", body},
                    {"ppt/slides/slide2.xml", slide(shape("<a:p>" + run("absolute") + "</a:p>"))},
                    {"ppt/slides/slide3.xml", body.substr(0, body.find("</a:t>"))}});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "x \n-----Slide_1-----\n\nabsolute \n-----Slide_2-----\n\n-----Slide_3-----\n\n-----Slide_4-----\n\n");

  // With no relationships the slide would be looked up by its usual name, but the package has no
  // such part either. The result is an empty slide, not an error.
  auto noRels = pptx({{"ppt/presentation.xml", presentation(1)}});
  ASSERT_TRUE(noRels.ok()) << noRels.error().Text();
  EXPECT_EQ(*noRels, "-----Slide_1-----\n\n");
  // The main part is treated more strictly than a slide: with a wrong root element the whole
  // conversion fails. The message names the part and gives both element names without their
  // prefixes.
  auto wrongRoot = pptx({{"ppt/presentation.xml", "<p:other xmlns:p=\"urn:p\"/>"}, {"ppt/_rels/presentation.xml.rels", rels({})}});
  ASSERT_FALSE(wrongRoot.ok());
  EXPECT_EQ(wrongRoot.error().Text(), "ppt/presentation.xml: expected element type <presentation> but have <other>");
  // The first 80 characters end inside the first p:sldId, right after "r:" of its r:id attribute.
  // Either a syntax error or an unexpected end is accepted, but the message must begin with the
  // part's name, which the rfind at position 0 checks.
  auto brokenMain = pptx({{"ppt/presentation.xml", presentation(2).substr(0, 80)}});
  ASSERT_FALSE(brokenMain.ok());
  EXPECT_TRUE(common::Is(brokenMain.error(), errXmlSyntax) || common::Is(brokenMain.error(), errXmlEof));
  EXPECT_EQ(brokenMain.error().Text().rfind("ppt/presentation.xml: ", 0), 0u) << brokenMain.error().Text();
}

// Without relationships to follow (missing, broken, cut off, of another
// root) each slide without a part is read under its usual name, by its
// place in the presentation.
TEST(PptxTest, SlidesByNameWhenTheRelationshipsFail) {
  // first.xml has a name that no lookup by place can produce, so "First" in the output proves that
  // a relationship was followed, while "One" for slide 1 proves the lookup by name.
  const std::vector<ZipMember> slides = {{"ppt/slides/slide1.xml", slide(shape("<a:p>" + run("One") + "</a:p>"))},
                                         {"ppt/slides/slide2.xml", slide(shape("<a:p>" + run("Two") + "</a:p>"))},
                                         {"ppt/slides/first.xml", slide(shape("<a:p>" + run("First") + "</a:p>"))}};
  const std::string twoRels = rels({"slides/first.xml", "slides/slide1.xml"});
  const std::string byName = "One \n-----Slide_1-----\n\nTwo \n-----Slide_2-----\n\n";
  // Under the cap of 8000 used below, the 9000 spaces alone make the relationships part too large.
  // Its one relationship is sound, yet "First" is not expected, so an oversized part counts as not
  // read at all. In the cut-off case rId1 is complete and gives "First"; rId2 is lost, so slide 2
  // goes by its place to slide2.xml and not to slide1.xml, its target in the full list.
  struct {
    const char* label;
    std::vector<ZipMember> members;
    std::string want;
  } cases[] = {
      {"missing", {}, byName},
      {"malformed", {{"ppt/_rels/presentation.xml.rels", "<Relationships><Relationship Id=\"rId1\" Tar"}}, byName},
      {"not XML", {{"ppt/_rels/presentation.xml.rels", "\x01\x9C not XML"}}, byName},
      {"of another root", {{"ppt/_rels/presentation.xml.rels", "<Other/>"}}, byName},
      {"over the cap", {{"ppt/_rels/presentation.xml.rels", rels({"slides/first.xml"}) + std::string(9000, ' ')}}, byName},
      // Those read before the break stand.
      {"cut off after the first",
       {{"ppt/_rels/presentation.xml.rels", twoRels.substr(0, twoRels.find("rId2"))}},
       "First \n-----Slide_1-----\n\nTwo \n-----Slide_2-----\n\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The shared members are appended to the case itself, which is why the loop takes it by
    // non-const reference.
    c.members.push_back({"ppt/presentation.xml", presentation(2)});
    c.members.insert(c.members.end(), slides.begin(), slides.end());
    auto text = pptx(c.members, 8000);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want);
  }
}

// The presentation where the package's root relationships put it, its
// slides through its own relationships.
TEST(PptxTest, MainPartThroughTheRootRelationships) {
  // The target is resolved from the package root, so "deck/show.xml" and "/_rels/.rels" both name
  // parts counted from there.
  auto rootTo = [](const std::string& target) {
    return ZipMember{"_rels/.rels", RelationshipsPart(OfficeRelationship("rId1", "officeDocument", target))};
  };
  // The two texts tell which presentation was read: "Deck" comes from the one the root
  // relationships name, "Usual" from ppt/presentation.xml.
  const std::string deck = slide(shape("<a:p>" + run("Deck") + "</a:p>"));
  const std::string usual = slide(shape("<a:p>" + run("Usual") + "</a:p>"));
  // The first package holds two complete decks, and pages/a.xml must resolve against deck/, the
  // folder of the presentation in use. In the last case the slide leads back to
  // ppt/presentation.xml and stays empty. The existing slide1.xml is not taken instead, because
  // the relationships were read in full and the lookup by name is for those that were not.
  struct {
    const char* label;
    std::vector<ZipMember> members;
    std::string want;
  } cases[] = {
      {"a presentation under another name",
       {rootTo("deck/show.xml"), {"deck/show.xml", presentation(1)}, {"deck/_rels/show.xml.rels", rels({"pages/a.xml"})},
        {"deck/pages/a.xml", deck}, {"ppt/presentation.xml", presentation(1)},
        {"ppt/_rels/presentation.xml.rels", rels({"slides/slide1.xml"})}, {"ppt/slides/slide1.xml", usual}},
       "Deck \n"},
      // Hostile ones: the usual presentation is read.
      {"a related part that is absent", {rootTo("deck/gone.xml"), {"ppt/presentation.xml", presentation(1)},
        {"ppt/slides/slide1.xml", usual}},
       "Usual \n"},
      {"the root relationships part named as the presentation",
       {rootTo("/_rels/.rels"), {"ppt/presentation.xml", presentation(1)}, {"ppt/slides/slide1.xml", usual}}, "Usual \n"},
      {"the main part of another kind of package",
       {rootTo("word/document.xml"), {"word/document.xml", "<w:document xmlns:w=\"urn:w\"/>"},
        {"ppt/presentation.xml", presentation(1)}, {"ppt/slides/slide1.xml", usual}},
       "Usual \n"},
      {"a slide named as the presentation",
       {{"ppt/presentation.xml", presentation(1)}, {"ppt/_rels/presentation.xml.rels", rels({"presentation.xml"})},
        {"ppt/slides/slide1.xml", usual}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = pptx(c.members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want + "-----Slide_1-----\n\n");
  }
}

// Each slide part is read at most once, however the relationships order
// the slides or lead several to one part; a slide whose relationship is
// missing, or leads to no part, is empty. Usual names stand in only for
// relationships that could not be read.
TEST(PptxTest, EachSlideReadOnce) {
  const std::vector<ZipMember> slides = {{"ppt/slides/slide1.xml", slide(shape("<a:p>" + run("One") + "</a:p>"))},
                                         {"ppt/slides/slide2.xml", slide(shape("<a:p>" + run("Two") + "</a:p>"))},
                                         {"ppt/slides/slide3.xml", slide(shape("<a:p>" + run("Three") + "</a:p>"))}};
  auto relsOf = [](const std::string& inner) { return ZipMember{"ppt/_rels/presentation.xml.rels", RelationshipsPart(inner)}; };
  // Here rId1 leads to slide2.xml. Cut before "rId2", slide 1 reads slide2.xml, and slide 2, left
  // without a relationship, would go by name to that same part. As it has been read already, slide
  // 2 stays empty.
  const std::string reordered = rels({"slides/slide2.xml", "slides/slide1.xml"});
  // In the case of two relationships to one part, "./slides/SLIDE1.xml" must count as
  // slides/slide1.xml, so part names are compared after resolving and without regard to case. Were
  // they compared as written, the second slide would not be recognised as a repeat.
  struct {
    const char* label;
    int slides;
    std::vector<ZipMember> members;
    std::vector<std::string> want;  // each slide's text
  } cases[] = {
      {"reordered, a target missing", 3, {{"ppt/_rels/presentation.xml.rels", rels({"slides/slide2.xml", "slides/gone.xml", "slides/slide1.xml"})}},
       {"Two \n", "", "One \n"}},
      {"reordered, a relationship missing", 3, {{"ppt/_rels/presentation.xml.rels", rels({"slides/slide3.xml", "slides/slide1.xml"})}},
       {"Three \n", "One \n", ""}},
      {"reordered, an external target", 3,
       {relsOf(OfficeRelationship("rId1", "slide", "slides/slide2.xml") +
               "<Relationship Id=\"rId2\" Type=\"t/slide\" Target=\"slides/slide2.xml\" TargetMode=\"External\"/>" +
               OfficeRelationship("rId3", "slide", "slides/slide1.xml"))},
       {"Two \n", "", "One \n"}},
      {"reordered, a target above the root", 2, {{"ppt/_rels/presentation.xml.rels", rels({"slides/slide2.xml", "../../slide2.xml"})}},
       {"Two \n", ""}},
      {"two relationships to one part", 3,
       {{"ppt/_rels/presentation.xml.rels", rels({"slides/slide1.xml", "./slides/SLIDE1.xml", "slides/slide2.xml"})}},
       {"One \n", "", "Two \n"}},
      {"reordered, the relationships cut off before the second", 2,
       {{"ppt/_rels/presentation.xml.rels", reordered.substr(0, reordered.find("rId2"))}}, {"Two \n", ""}},
      {"a slide named as the relationships part", 2,
       {{"ppt/_rels/presentation.xml.rels", rels({"_rels/presentation.xml.rels", "slides/slide1.xml"})}}, {"", "One \n"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.members.push_back({"ppt/presentation.xml", presentation(c.slides)});
    c.members.insert(c.members.end(), slides.begin(), slides.end());
    auto text = pptx(c.members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    std::string want;
    // Markers count the places in the presentation from 1, whatever part a slide was read from.
    for (std::size_t i = 0; i < c.want.size(); ++i) want += c.want[i] + "-----Slide_" + std::to_string(i + 1) + "-----\n\n";
    EXPECT_EQ(*text, want);
  }
}

// A presentation of 20,000 slide ids, all of one relationship: the slide
// is read once (it was read 20,000 times).
TEST(PptxTest, ManyIdsOfOneSlide) {
  // The ids run from 256 to 20255 and share rId1, so the slide's text belongs to the first one and
  // the other 19,999 give bare markers.
  constexpr int kIds = 20000;
  std::string ids;
  for (int i = 0; i < kIds; ++i) ids += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId1\"/>";
  auto text = pptx({{"ppt/presentation.xml",
                     "<p:presentation xmlns:p=\"urn:p\" xmlns:r=\"urn:r\"><p:sldIdLst>" + ids + "</p:sldIdLst></p:presentation>"},
                    {"ppt/_rels/presentation.xml.rels", rels({"slides/slide1.xml"})},
                    {"ppt/slides/slide1.xml", slide(shape("<a:p>" + run("Once") + "</a:p>"))}},
                   4 << 20);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  std::size_t found = 0;
  for (std::size_t at = text->find("Once"); at != std::string::npos; at = text->find("Once", at + 1)) ++found;
  EXPECT_EQ(found, 1u);
  // The last marker is 23 characters long: two runs of five dashes, the 11 of "Slide_20000" and
  // two line feeds. Finding it exactly that far from the end shows that the repeated ids were
  // still counted and that nothing follows them.
  EXPECT_EQ(text->rfind("-----Slide_20000-----\n\n"), text->size() - 23);
}

}  // namespace
}  // namespace fileText
