// DocxText on Word and OpenDocument bodies built in the test, and on the
// notes and comments parts of Word packages, hostile ones included.
#include <gtest/gtest.h>

#include "fileText/docx2txt.h"
#include "fileText/xml_pull.h"
#include "package_fixture.h"

namespace fileText {
namespace {

using testing::ConvertMembers;

// Unpacked-size limit handed to most readers here: 1 MiB, or 1,048,576 bytes. Tests about the
// limit pass 4000 or 1000 instead, so that a run of 5000 characters is already too much.
constexpr std::uint64_t kCap = 1 << 20;

// Only the w prefix is declared. The text box case also uses v, mc and wps elements, so its
// expected text depends on the reader accepting prefixes that no declaration covers. The body is
// inserted as raw XML, and callers escape it themselves.
std::string word(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
         body + "</w:body></w:document>";
}

// Declares office and text only; the draw and dc elements in the cases below stay undeclared, as
// with the Word wrapper.
std::string odt(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>" +
         body + "</office:text></office:body></office:document-content>";
}

// The package holds this one member and no relationships, so the body can be found only under its
// usual name.
common::Result<std::string> docx(const std::string& documentXml) {
  DocxText reader(".docx", kCap);
  return ConvertMembers(reader, {{"word/document.xml", documentXml}});
}

// OpenDocument packages carry their media type in a leading member called mimetype, so it is
// listed before the content.
common::Result<std::string> odtText(const std::string& contentXml) {
  DocxText reader(".odt", kCap);
  return ConvertMembers(reader, {{"mimetype", "application/vnd.oasis.opendocument.text", false}, {"content.xml", contentXml}},
                        "doc.odt");
}

// One conversion: xml is a fragment that the loop wraps in a whole document, and want is the
// complete output, line feeds included, since the loops compare for equality.
struct Case {
  const char* label;
  std::string xml;
  std::string want;
};

TEST(DocxTest, WordBodies) {
  const std::string cell = "<w:tc><w:p><w:r><w:t>%</w:t></w:r></w:p></w:tc>";
  // Works on a copy because replace changes the string in place and the template must keep its %
  // for the next cell.
  auto cellOf = [&](const char* w) {
    std::string c = cell;
    c.replace(c.find('%'), 1, w);
    return c;
  };
  // In the table case each cell paragraph gives its text and a line feed, each cell end a space,
  // each row end a line feed and the table end one more: "a\n", " ", "b\n", " ", "\n" for the
  // first row. A PAGEREF instruction turns into " ...... " before the page number, while the
  // HYPERLINK instruction leaves nothing. The w:tab inside w:tabs defines a tab stop and must not
  // add a tab; the one in the run does. Text in a w:pict box is dropped, and text in a w:drawing
  // box is kept.
  const Case cases[] = {
      {"runs", "<w:p><w:r><w:t>Hel</w:t></w:r><w:r><w:t>lo</w:t></w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r>"
               "<w:r><w:t>world</w:t></w:r></w:p>",
       "Hello world\n"},
      {"table", "<w:tbl><w:tr>" + cellOf("a") + cellOf("b") + "</w:tr><w:tr>" + cellOf("c") + cellOf("d") + "</w:tr></w:tbl>",
       "a\n b\n \nc\n d\n \n\n"},
      {"page reference", "<w:p><w:r><w:t>Intro</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                         "<w:r><w:instrText xml:space=\"preserve\"> PAGEREF _Toc1 \\h </w:instrText></w:r>"
                         "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>3</w:t></w:r>"
                         "<w:r><w:instrText>HYPERLINK x</w:instrText></w:r></w:p>",
       "Intro ...... 3\n"},
      {"tabs and breaks", "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
                          "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/><w:t>d</w:t></w:r></w:p>",
       "a\tb\nc\nd\n"},
      {"non-breaking hyphen", "<w:p><w:r><w:t>well</w:t><w:noBreakHyphen/><w:t>known</w:t></w:r></w:p>", "well-known\n"},
      {"entities", "<w:p><w:r><w:t>x &amp; y &lt;z&gt; &#x4E2D;</w:t></w:r></w:p>", "x & y <z> 中\n"},
      {"text box", "<w:p><w:r><w:t>before</w:t></w:r><w:r><w:pict><v:shape><v:textbox><w:txbxContent><w:p><w:r>"
                   "<w:t>fallback</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>"
                   "<w:p><w:r><mc:AlternateContent><mc:Choice><w:drawing><wps:txbx><w:txbxContent><w:p><w:r>"
                   "<w:t>boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx></w:drawing></mc:Choice></mc:AlternateContent>"
                   "</w:r></w:p>",
       "before\nboxed\n\n\n"},
      {"broken after the body start keeps the text", "<w:p><w:r><w:t>kept</w:t></w:r></w:p><w:p><w:r><w:t>cut",
       "kept\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string xml = word(c.xml);
    // The wrapper closes every element, so the break is made here, just behind the word "cut",
    // leaving its run and paragraph open. The finished paragraph survives and the open one is
    // dropped. The choice hangs on "broken" in the label: such a case needs "cut" in its XML, or
    // npos + 3 wraps round to 2 and only two characters remain.
    if (std::string(c.label).find("broken") != std::string::npos) xml = xml.substr(0, xml.find("cut") + 3);
    auto text = docx(xml);
    // A fatal assertion, because the next line dereferences the result, which holds a text only on
    // success.
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want);
  }
}

// A part of a Word package: `root` holding `inner`.
std::string wordPart(const std::string& root, const std::string& inner) {
  // The w: prefix is added to both tags here, so root is passed bare, as "footnotes".
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:" + root +
         " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" + inner + "</w:" + root + ">";
}

std::string para(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

std::string relationships(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + inner +
         "</Relationships>";
}

// The Id comes from the kind, so two relationships of one kind in the same part would share an Id.
// The target goes in unescaped, which lets a test pass a character reference such as &#10; through
// to the XML parser. A non-empty extra must start with its own space, since it follows the closing
// quote of Target.
std::string relationship(const std::string& kind, const std::string& target, const std::string& extra = "") {
  return "<Relationship Id=\"r" + kind + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/" + kind + "\" Target=\"" + target + "\"" + extra + "/>";
}

// The reference sits between two runs and adds nothing to the text, so the body reads "Body text".
// It names note 2 only, yet notes 4 and 5 are expected in the output too: the notes are written in
// the order of their part, whether or not the body refers to them.
const std::string kNotedBody = word("<w:p><w:r><w:t>Body</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r>"
                                    "<w:r><w:t xml:space=\"preserve\"> text</w:t></w:r></w:p>");
// Notes as Word writes them: the separator lines first, each note's mark
// then a tab before its text.
const std::string kFootnotes = wordPart(
    "footnotes", "<w:footnote w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/><w:t>sep</w:t></w:r></w:p>"
                 "</w:footnote>"
                 "<w:footnote w:type=\"continuationSeparator\" w:id=\"1\"><w:p><w:r><w:continuationSeparator/>"
                 "<w:t>cont</w:t></w:r></w:p></w:footnote>"
                 "<w:footnote w:type=\"continuationNotice\" w:id=\"3\">" + para("notice") + "</w:footnote>"
                 "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:tab/><w:t>Foot one</w:t></w:r></w:p>"
                 + para("second paragraph") + "</w:footnote>"
                 "<w:footnote w:type=\"normal\" w:id=\"4\"><w:r><w:t>bare</w:t></w:r></w:footnote>"
                 "<w:footnote w:id=\"5\">" + para("last") + "</w:footnote>");
// The separator entry contributes no line, so a single "End note" shows that this part was read,
// and how often.
const std::string kEndnotes = wordPart(
    "endnotes", "<w:endnote w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/></w:r></w:p></w:endnote>"
                "<w:endnote w:id=\"2\">" + para("End note") + "</w:endnote>");
// Author and date are attributes and do not appear in the expected text. The second comment has a
// run without a paragraph around it and still gets a line of its own. The first "bare" in this
// string is also the place where a later test cuts the part off.
const std::string kComments = wordPart(
    "comments", "<w:comment w:id=\"0\" w:author=\"Ann\" w:date=\"2024-05-01T10:00:00Z\"><w:p><w:r><w:annotationRef/>"
                "</w:r><w:r><w:t>A comment</w:t></w:r></w:p></w:comment><w:comment w:id=\"1\"><w:r><w:t>bare</w:t>"
                "</w:r></w:comment><w:comment w:id=\"2\">" + para("next") + "</w:comment>");
// The body, then the notes and comments in the order of a binary Word
// file's stories: footnotes, comments, endnotes; each on lines of its own.
const std::string kNotedText = "Body text\n\tFoot one\nsecond paragraph\nbare\nlast\nA comment\nbare\nnext\nEnd note\n";

// The expected text follows from the fixtures: the three separator and notice entries are left out
// by their type, while type "normal" counts as a note like one without a type. The mark
// w:footnoteRef writes nothing and the w:tab after it gives the tab before "Foot one".
TEST(DocxTest, WordNotesAndCommentsFollowTheBody) {
  // In the second case "notes/fn.xml" is taken from the folder of the main part, giving
  // word/notes/fn.xml, while the leading slash of "/extra/talk.xml" starts at the package root.
  // The external endnotes target is not followed, so word/endnotes.xml is used. "not related"
  // would appear if the usual name were preferred to the related part.
  struct {
    const char* label;
    std::vector<testing::ZipMember> members;
    std::string want;
  } cases[] = {
      {"by their usual names",
       {{"word/document.xml", kNotedBody}, {"word/endnotes.xml", kEndnotes}, {"word/comments.xml", kComments},
        {"word/footnotes.xml", kFootnotes}},
       kNotedText},
      {"through the main part's relationships, before the usual names",
       {{"word/document.xml", kNotedBody},
        {"word/_rels/document.xml.rels",
         relationships(relationship("footnotes", "notes/fn.xml") + relationship("comments", "/extra/talk.xml") +
                       relationship("endnotes", "https://example.com/en.xml", " TargetMode=\"External\""))},
        {"word/notes/fn.xml", kFootnotes}, {"extra/talk.xml", kComments}, {"word/endnotes.xml", kEndnotes},
        {"word/footnotes.xml",
         wordPart("footnotes", "<w:footnote w:id=\"2\">" + para("not related") + "</w:footnote>")}},
       kNotedText},
      // The part of the usual name stands in for a related part that is
      // absent.
      {"a relationship to a missing part",
       {{"word/document.xml", kNotedBody},
        {"word/_rels/document.xml.rels", relationships(relationship("footnotes", "gone.xml"))},
        {"word/footnotes.xml", kFootnotes}, {"word/endnotes.xml", kEndnotes}},
       "Body text\n\tFoot one\nsecond paragraph\nbare\nlast\nEnd note\n"},
      {"no notes", {{"word/document.xml", kNotedBody}}, "Body text\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DocxText reader(".docx", kCap);
    auto text = ConvertMembers(reader, c.members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want);
  }
}

TEST(DocxTest, NotesByEveryTargetSpelling) {
  // The footnotes under the name each target means; a part of the usual
  // name holding other notes where the target names another part.
  const std::string otherNotes = wordPart("footnotes", "<w:footnote w:id=\"2\">" + para("wrong part") + "</w:footnote>");
  // Targets are resolved against word/, the folder of the main part. "./notes/./deep/../fn.xml"
  // drops both single dots, enters deep and leaves it again, which gives word/notes/fn.xml.
  // Percent escapes are decoded, so "%66n%2exml" is fn.xml; a percent sign without two hex digits
  // after it, as in "fn%.xml" and "fn%2.xml", stays as written.
  struct {
    const char* target;
    std::string part;
  } cases[] = {
      {"./footnotes.xml", "word/footnotes.xml"},
      {"../word/footnotes.xml", "word/footnotes.xml"},
      {"./fn.xml", "word/fn.xml"},
      {"../word/fn.xml", "word/fn.xml"},
      {"notes/../fn.xml", "word/fn.xml"},
      {"./notes/./deep/../fn.xml", "word/notes/fn.xml"},
      {"../extra/fn.xml", "extra/fn.xml"},
      {"/word/../extra/fn.xml", "extra/fn.xml"},
      {"foot%20notes.xml", "word/foot notes.xml"},
      {"%66n%2exml", "word/fn.xml"},
      {"fn%.xml", "word/fn%.xml"},
      {"fn%2.xml", "word/fn%2.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    std::vector<testing::ZipMember> members = {
        {"word/document.xml", kNotedBody},
        {"word/_rels/document.xml.rels", relationships(relationship("footnotes", c.target))},
        {c.part, kFootnotes}, {"word/comments.xml", kComments}, {"word/endnotes.xml", kEndnotes}};
    // The decoy is added only when the target means another part; otherwise the package would hold
    // two members called word/footnotes.xml and the test would no longer say which one was read.
    if (c.part != "word/footnotes.xml") members.push_back({"word/footnotes.xml", otherNotes});
    DocxText reader(".docx", kCap);
    auto text = ConvertMembers(reader, members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, kNotedText);
  }
}

TEST(DocxTest, ATargetAboveThePackageRootIsRefused) {
  // "fn.xml" at the root is what a climb that stops at the root would
  // find; the refused target leaves the part of the usual name.
  const std::string rootNotes = wordPart("footnotes", "<w:footnote w:id=\"2\">" + para("climbed") + "</w:footnote>");
  // Starting in word/, "../../fn.xml" reaches the root with its first step and leaves the package
  // with the second. "../fn/../../fn.xml" goes to the root, into fn, back to the root and then
  // above it. "/../fn.xml" starts at the root and is outside at once. The last spelling has its
  // dots encoded, so they must count as a climb after decoding as well.
  for (const char* target : {"../../fn.xml", "../fn/../../fn.xml", "/../fn.xml", "%2e%2e/%2e%2e/fn.xml"}) {
    SCOPED_TRACE(target);
    DocxText reader(".docx", kCap);
    auto text = ConvertMembers(reader, {{"word/document.xml", kNotedBody},
                                        {"word/_rels/document.xml.rels", relationships(relationship("footnotes", target))},
                                        {"fn.xml", rootNotes}, {"word/footnotes.xml", kFootnotes},
                                        {"word/comments.xml", kComments}, {"word/endnotes.xml", kEndnotes}});
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, kNotedText);
  }
}

TEST(DocxTest, HostileNotesPartsLeaveTheBodyStanding) {
  // Three spellings aimed at the body itself, one of them differing in letter case. Whichever way
  // the names are compared, "Body text" may come out only once.
  const std::string allToBody = relationships(relationship("footnotes", "document.xml") +
                                              relationship("comments", "/word/DOCUMENT.xml") +
                                              relationship("endnotes", "./document.xml"));
  // Three relationships that all come down to word/n.xml, two relative to word/ and one from the
  // root.
  const std::string allToOne = relationships(relationship("footnotes", "n.xml") + relationship("comments", "n.xml") +
                                             relationship("endnotes", "/word/n.xml"));
  // The comments part is cut two characters into its first "bare", so it ends in an open run
  // holding "ba": the finished "A comment" stays, "ba" goes, and the endnotes after it are still
  // read. A notes part over the limit is left out as a whole without failing the conversion. A
  // relationships part that cannot be parsed counts as giving no targets, and the usual names
  // apply.
  struct {
    const char* label;
    std::vector<testing::ZipMember> members;
    std::string want;
  } cases[] = {
      // Each part is read once, and the body only as the body.
      {"every kind related to the body",
       {{"word/document.xml", kNotedBody}, {"word/_rels/document.xml.rels", allToBody}},
       "Body text\n"},
      {"every kind related to one part",
       {{"word/document.xml", kNotedBody}, {"word/_rels/document.xml.rels", allToOne}, {"word/n.xml", kEndnotes}},
       "Body text\nEnd note\n"},
      {"a part that breaks off keeps its text so far",
       {{"word/document.xml", kNotedBody}, {"word/comments.xml", kComments.substr(0, kComments.find("bare") + 2)},
        {"word/endnotes.xml", kEndnotes}},
       "Body text\nA comment\nEnd note\n"},
      {"a part that is no XML", {{"word/document.xml", kNotedBody}, {"word/footnotes.xml", "\x01\x9C not XML"}},
       "Body text\n"},
      {"a part over the cap", {{"word/document.xml", kNotedBody},
        {"word/footnotes.xml", wordPart("footnotes", "<w:footnote>" + para(std::string(5000, 'x')) + "</w:footnote>")},
        {"word/endnotes.xml", kEndnotes}},
       "Body text\nEnd note\n"},
      {"a broken relationships part", {{"word/document.xml", kNotedBody}, {"word/_rels/document.xml.rels", "<Rel"},
        {"word/endnotes.xml", kEndnotes}},
       "Body text\nEnd note\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The 5000 characters of the oversized part exceed this limit on their own, while the body and
    // the other notes parts stay well below it.
    DocxText reader(".docx", 4000);
    auto text = ConvertMembers(reader, c.members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want);
  }
}

// The body where the package's root relationships put it, its notes
// through its own relationships; the usual name when the root
// relationships give no part that holds a Word body.
TEST(DocxTest, MainPartThroughTheRootRelationships) {
  // Targets in _rels/.rels are resolved from the package root, so "word/main.xml" needs no leading
  // slash, though "/text/body.xml" shows that one is accepted.
  auto rootTo = [](const std::string& target) {
    return testing::ZipMember{"_rels/.rels", relationships(relationship("officeDocument", target))};
  };
  // Its text differs from that of the noted body, so the output tells which of the two parts was
  // taken.
  const std::string otherBody = word(para("usual body"));
  struct {
    const char* label;
    std::vector<testing::ZipMember> members;
    std::string want;
  } cases[] = {
      {"a body under another name",
       {rootTo("word/main.xml"), {"word/main.xml", kNotedBody},
        {"word/_rels/main.xml.rels", relationships(relationship("footnotes", "notes/fn.xml"))},
        {"word/notes/fn.xml", kFootnotes}},
       "Body text\n\tFoot one\nsecond paragraph\nbare\nlast\n"},
      {"the related body before the usual name",
       {rootTo("/text/body.xml"), {"text/body.xml", kNotedBody}, {"word/document.xml", otherBody}},
       "Body text\n"},
      {"a related body that is absent", {rootTo("word/gone.xml"), {"word/document.xml", otherBody}}, "usual body\n"},
      {"a broken root relationships part", {{"_rels/.rels", "<Relationships><Relat"}, {"word/document.xml", otherBody}},
       "usual body\n"},
      // Hostile ones.
      {"the main part of another kind of package",
       {rootTo("xl/workbook.xml"), {"xl/workbook.xml", "<workbook><body><p/></body></workbook>"},
        {"word/document.xml", otherBody}},
       "usual body\n"},
      {"the root relationships part named as the body", {rootTo("_rels/.rels"), {"word/document.xml", otherBody}},
       "usual body\n"},
      {"a body above the package root", {rootTo("../word/x.xml"), {"word/x.xml", kNotedBody}, {"word/document.xml", otherBody}},
       "usual body\n"},
      {"a body over the cap",
       {rootTo("big.xml"), {"big.xml", word(para(std::string(5000, 'x')))}, {"word/document.xml", otherBody}},
       "usual body\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DocxText reader(".docx", 4000);
    auto text = ConvertMembers(reader, c.members);
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want);
  }
}

TEST(DocxTest, OpenDocumentBodies) {
  // A text:tab becomes three tab characters, also at the start of a paragraph. In the spaces case
  // a count of 3 gives three spaces, while a missing count, "x" and "0" each give one. In the link
  // case the note closes with its own space and the text before the link brings another, hence two
  // spaces before "link". A paragraph inside a note, annotation or box ends in a space and not in
  // a line feed, and neighbouring parts share one space: "see 2 one two .".
  const Case cases[] = {
      {"tab inside", "<text:p>abcdefghij<text:tab/>b</text:p>", "abcdefghij\t\t\tb\n"},
      {"leading tab kept", "<text:p><text:tab/>x</text:p>", "\t\t\tx\n"},
      {"entities decoded", "<text:p>a &amp; b &gt; c</text:p>", "a & b > c\n"},
      {"heading with spans", "<text:h text:outline-level=\"1\"><text:span>Head</text:span>ing</text:h>", "Heading\n"},
      {"empty paragraph writes nothing", "<text:p/><text:p></text:p><text:p>x</text:p>", "x\n"},
      {"spaces", "<text:p>a<text:s text:c=\"3\"/>b<text:s/>c<text:s text:c=\"x\"/>d<text:s text:c=\"0\"/>e</text:p>",
       "a   b c d e\n"},
      {"line break", "<text:p>one<text:line-break/>two</text:p>", "one\ntwo\n"},
      // Notes, annotations and text boxes are set off by a space at each side;
      // the parts of a note (citation, body paragraphs) and of an annotation
      // (creator, date, paragraphs) are words of their own.
      {"note and link text", "<text:p>see<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>"
                             "body</text:p></text:note-body></text:note> <text:a>link</text:a></text:p>",
       "see 1 body  link\n"},
      {"annotation", "<text:p>a<office:annotation><dc:creator>Ann</dc:creator><text:p>check</text:p></office:annotation>"
                     "word<office:annotation-end/></text:p>",
       "a Ann check word\n"},
      {"note of two paragraphs", "<text:p>see<text:note><text:note-citation>2</text:note-citation><text:note-body>"
                                 "<text:p>one</text:p><text:list><text:list-item><text:p>two</text:p></text:list-item>"
                                 "</text:list></text:note-body></text:note>.</text:p>",
       "see 2 one two .\n"},
      {"annotation with its date", "<text:p>a<office:annotation><dc:creator>Ann Reviewer</dc:creator><dc:date>"
                                   "2024-05-01T10:00:00</dc:date><text:p>one</text:p><text:p>two</text:p>"
                                   "</office:annotation>word</text:p>",
       "a Ann Reviewer 2024-05-01T10:00:00 one two word\n"},
      {"frame's text box", "<text:p>x<draw:frame><draw:text-box><text:p>in</text:p></draw:text-box></draw:frame>y</text:p>",
       "x in y\n"},
      {"note in a heading", "<text:h>H<text:note><text:note-body><text:p>n</text:p></text:note-body></text:note></text:h>",
       "H n \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = odtText(odt(c.xml));
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.want);
  }
  // The count has 23 digits and fits no 64-bit integer. It must not fall back to one space as "x"
  // does: it is held at 1024, so a few bytes of input cannot ask for an enormous output.
  auto huge = odtText(odt("<text:p>a<text:s text:c=\"99999999999999999999999\"/>b</text:p>"));
  ASSERT_TRUE(huge.ok());
  EXPECT_EQ(*huge, "a" + std::string(1024, ' ') + "b\n");
}

TEST(DocxTest, Failures) {
  DocxText reader(".docx", kCap);
  // The extension given to the reader selects the format. With ".docx" a package holding only
  // content.xml has no body, although that part is a complete OpenDocument text.
  auto missing = ConvertMembers(reader, {{"content.xml", odt("<text:p>x</text:p>")}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "not find file of word/document.xml");

  // Well-formed XML without a w:body: the search for the body start runs to the end of the input,
  // which is reported as errXmlEof. Both the text and the identity of the error are checked.
  auto noBody = docx("<w:document><w:p/></w:document>");
  ASSERT_FALSE(noBody.ok());
  EXPECT_EQ(noBody.error().Text(), "EOF");
  EXPECT_TRUE(common::Is(noBody.error(), errXmlEof));

  // This one breaks before the body starts, so there is no text to keep and the syntax error is
  // returned, unlike the broken case of WordBodies.
  auto broken = docx("<w:document><w:bo");
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().Text().find("XML syntax error"), std::string::npos);

  // A related body that breaks, with none of the usual name to stand in.
  auto brokenMain = ConvertMembers(reader, {{"_rels/.rels", relationships(relationship("officeDocument", "word/main.xml"))},
                                            {"word/main.xml", "<w:document><w:bo"}});
  ASSERT_FALSE(brokenMain.ok());
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // the name of the related member.
  EXPECT_EQ(brokenMain.error().Text().rfind("word/main.xml: XML syntax error", 0), 0u) << brokenMain.error().Text();

  // A member over the cap fails the conversion, never filling memory.
  DocxText small(".docx", 1000);
  // Here the oversized part is the body and no other part can replace it, so the limit ends the
  // conversion with an error.
  auto bomb = ConvertMembers(small, {{"word/document.xml", word("<w:p><w:r><w:t>" + std::string(5000, 'x') + "</w:t></w:r></w:p>")}});
  ASSERT_FALSE(bomb.ok());
  EXPECT_TRUE(common::Is(bomb.error(), errZipMemberTooLarge));

  TempDir dir;
  // The name ends in .docx but the content is plain text, so opening the file as a package is what
  // fails.
  auto notZip = DocxText(".docx", kCap).ToText(dir.Write("x.docx", "plain"));
  ASSERT_FALSE(notZip.ok());
  EXPECT_TRUE(common::Is(notZip.error(), errZipNotValid));
}

// A body the package points at but lacks: the error names where it points,
// not the usual name.
TEST(DocxTest, MissingBodyNamedWhereThePackagePointsAt) {
  DocxText reader(".docx", kCap);
  auto missing = ConvertMembers(reader, {{"_rels/.rels", relationships(relationship("officeDocument", "word/main.xml"))}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "not find file of word/main.xml");
  // An external target is no path inside the package, so it is neither resolved nor looked up; the
  // message quotes it and adds the reason.
  auto external = ConvertMembers(
      reader, {{"_rels/.rels", relationships(relationship("officeDocument", "file:///c:/doc.xml", " TargetMode=\"External\""))}});
  ASSERT_FALSE(external.ok());
  EXPECT_EQ(external.error().Text(), "not find file of file:///c:/doc.xml (not a member of the package)");
}

// A target the package names goes into the error as a bounded name whose
// controls are escaped: neither a second, forged error line nor a
// terminal's colours, nor a line as long as the target.
TEST(DocxTest, ATargetInAnErrorIsBoundedAndEscaped) {
  // The relationships part itself carries a target of 1,048,576 characters plus its markup, which
  // is more than kCap. With the plain limit that part would be too large to read and the long
  // target would never reach the error.
  DocxText reader(".docx", 4 * kCap);
  const std::string external = " TargetMode=\"External\"";
  struct {
    const char* label;
    std::string target, extra;
    std::string shows;  // in the error, escaped
    std::string member = "";  // a member the target names, holding no XML
  } cases[] = {
      {"a character reference to a line feed", "word/a.xml&#10;not find file of b.xml", "", "a.xml\\nnot find"},
      {"a percent-encoded line feed the package decodes", "word/a.xml%0Anot find file of b.xml", "", "a.xml\\nnot find"},
      {"an escape that colours a terminal", "word/%1B[31mred.xml", "", "word/\\x1b[31mred.xml"},
      {"a carriage return and a C1 control", "word/a%0D%C2%9B.xml", "", "word/a\\r\\u009b.xml"},
      {"an external target with a line feed", "file:///a&#10;b.xml", external, "file:///a\\nb.xml"},
      {"a target of 1 MB", "word/" + std::string(1 << 20, 'a') + ".xml", "", "word/aaaa"},
      {"an external target of 1 MB", "file:///" + std::string(1 << 20, 'a'), external, "file:///aaaa"},
      // The part is there but no XML: its error names it.
      {"a member named with a line feed", "word/a%0Ab.xml", "", "word/a\\nb.xml: ", "word/a\nb.xml"},
      {"a member named with 60,000 bytes", "word/" + std::string(60000, 'a'), "", "word/aaaa", "word/" +
       std::string(60000, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<testing::ZipMember> members = {
        {"_rels/.rels", relationships(relationship("officeDocument", c.target, c.extra))}};
    // With the member present the lookup succeeds and the failure comes from parsing "no XML".
    // That message starts with the member name, which is why the "not find file of" check is
    // skipped for these cases.
    if (!c.member.empty()) members.push_back({c.member, "no XML"});
    auto missing = ConvertMembers(reader, members);
    ASSERT_FALSE(missing.ok());
    const std::string text = missing.error().Text();
    if (c.member.empty()) {
      EXPECT_TRUE(text.starts_with("not find file of ")) << text;
    }
    EXPECT_NE(text.find(c.shows), std::string::npos) << text;
    // The bound covers the whole message, fixed wording and escapes included, and holds for short
    // and long targets alike.
    EXPECT_LE(text.size(), 300u);
    // Read as unsigned char, because with a signed char the bytes from 0x80 up would be negative
    // and fail the check against 0x20.
    for (unsigned char ch : text) EXPECT_FALSE(ch < 0x20 || ch == 0x7F) << text;
    // The shortest of the long targets has 5 + 60,000 = 60,005 bytes, just above this threshold,
    // so all three must show the mark of a shortened name.
    if (c.target.size() > 60000) {
      EXPECT_NE(text.find("[cut: "), std::string::npos) << text;
    }
  }
}

TEST(DocxTest, EncryptedOpenDocument) {
  // The encryption data is nested in the entry for path, between entries for "/" and styles.xml
  // that have none. The reader therefore has to tie the mark to the right entry and cannot just
  // look for it anywhere in the manifest.
  auto manifest = [](const std::string& path, bool encrypted) {
    return "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
           "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
           "<manifest:file-entry manifest:full-path=\"" + path + "\" manifest:media-type=\"text/xml\">" +
           (encrypted ? "<manifest:encryption-data><manifest:algorithm/></manifest:encryption-data>" : "") +
           "</manifest:file-entry><manifest:file-entry manifest:full-path=\"styles.xml\"/></manifest:manifest>";
  };
  // The content is deliberately not XML. An encryption error can thus come only from the manifest,
  // and a reader that goes on to the content fails with a different error.
  auto convert = [](const std::string& manifestXml) {
    DocxText reader(".odt", kCap);
    return ConvertMembers(reader, {{"META-INF/manifest.xml", manifestXml}, {"content.xml", "\x01\x9C not XML"}},
                          "doc.odt");
  };
  auto encrypted = convert(manifest("content.xml", true));
  ASSERT_FALSE(encrypted.ok());
  EXPECT_TRUE(common::Is(encrypted.error(), errOdfEncrypted));
  EXPECT_EQ(encrypted.error().Text(), "the document is encrypted; encrypted OpenDocument files are not supported");
  // Another part encrypted, or none: the content is read (and here fails as
  // the bytes it is).
  for (const std::string& other : {manifest("styles.xml", true), manifest("content.xml", false), std::string("<broken")}) {
    auto text = convert(other);
    ASSERT_FALSE(text.ok());
    // A manifest that cannot be parsed is treated like one that marks nothing as encrypted.
    EXPECT_FALSE(common::Is(text.error(), errOdfEncrypted)) << other;
  }
}

}  // namespace
}  // namespace fileText
