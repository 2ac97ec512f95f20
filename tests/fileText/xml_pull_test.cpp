// The XML pull layer: tokens, names, attributes, own text, skipping, inner
// markup, and its bounds on hostile documents.
#include <gtest/gtest.h>

#include "fileText/xml_pull.h"

namespace fileText {
namespace {

// Tokens as short strings: "<name a=v>", "</name>", "'text'", "EOF", "ERR".
std::vector<std::string> tokensOf(XmlPull& xml) {
  // The strings are copies, so the list stays valid while the parser moves on. The walk ends at
  // the first "EOF" or "ERR", which is therefore always the last entry.
  std::vector<std::string> out;
  for (;;) {
    switch (xml.Next()) {
      case XmlToken::kStartElement: {
        std::string s = "<" + std::string(xml.Name());
        for (const auto& [k, v] : xml.Attributes()) s += " " + k + "=" + v;
        out.push_back(s + ">");
        break;
      }
      case XmlToken::kEndElement:
        out.push_back("</" + std::string(xml.Name()) + ">");
        break;
      case XmlToken::kCharData:
        // One run of text may arrive as several tokens, for instance around an entity or at the
        // end of an input piece. Joining neighbours makes the list independent of where the parser
        // splits. No entry is ever empty, so front() is valid.
        if (!out.empty() && out.back().front() == '\'') {
          // Inserts before the closing quote: with 'a' in the list, three characters long, the new
          // text goes in at position 2, and "b" makes it 'ab'.
          out.back().insert(out.back().size() - 1, xml.Text());
        } else {
          out.push_back("'" + std::string(xml.Text()) + "'");
        }
        break;
      case XmlToken::kEof:
        out.push_back("EOF");
        return out;
      case XmlToken::kError:
        out.push_back("ERR");
        return out;
    }
  }
}

std::vector<std::string> tokens(std::string_view doc) {
  XmlPull xml(doc);
  return tokensOf(xml);
}

TEST(XmlPullTest, TokensInDocumentOrder) {
  // The XML declaration gives no token, and the empty element e gives both a start and an end. The
  // two references and the CDATA section run together into one text, where the markup inside CDATA
  // stays plain characters.
  EXPECT_EQ(tokens("<?xml version=\"1.0\"?><w:a x:b=\"1\" c='2'>t&amp;&#x4E2D;<![CDATA[<raw>]]><e/></w:a>"),
            (std::vector<std::string>{"<w:a x:b=1 c=2>", "'t&中<raw>'", "<e>", "</e>", "</w:a>", "EOF"}));
  // Undeclared prefixes are no error; names are kept as written.
  EXPECT_EQ(tokens("<p:sld><a:t>x</a:t></p:sld>"),
            (std::vector<std::string>{"<p:sld>", "<a:t>", "'x'", "</a:t>", "</p:sld>", "EOF"}));
  EXPECT_EQ(LocalName("a:b:c"), "c");
  EXPECT_EQ(LocalName("plain"), "plain");
}

TEST(XmlPullTest, ErrorsStopTheWalkAndStay) {
  // The tokens before the mismatched end tag are still delivered, the start of c among them; only
  // the end tag itself turns into the error.
  auto t = tokens("<a><b>one</b><c></a>");
  EXPECT_EQ(t, (std::vector<std::string>{"<a>", "<b>", "'one'", "</b>", "<c>", "ERR"}));
  XmlPull xml("<a>&undefined;</a>");
  xml.Next();
  EXPECT_EQ(xml.Next(), XmlToken::kError);
  EXPECT_TRUE(common::Is(xml.error(), errXmlSyntax));
  EXPECT_NE(xml.error().Text().find("line 1"), std::string::npos) << xml.error().Text();
  EXPECT_EQ(xml.Next(), XmlToken::kError);

  // An empty document has no root element, so it is a syntax error and not a plain end of input.
  XmlPull empty("");
  EXPECT_EQ(empty.Next(), XmlToken::kError);
  XmlPull done("<a/>");
  while (done.Next() != XmlToken::kEof) {
  }
  // After a complete document error() answers with errXmlEof, so a caller that stops on either
  // token can tell a normal end from a failure. Asking for more tokens keeps giving the end.
  EXPECT_TRUE(common::Is(done.error(), errXmlEof));
  EXPECT_EQ(done.error().Text(), "EOF");
  EXPECT_EQ(done.Next(), XmlToken::kEof);
}

TEST(XmlPullTest, OwnTextSkipInnerXmlAndAttributes) {
  XmlPull xml("<r><t a=\"1\" x:a=\"2\">own <i>child</i>text &lt;&gt;</t><s><deep><x/></deep></s>"
              "<p>a<tab/>b &amp; <span>c</span></p><end/></r>");
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);  // r
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);  // t
  EXPECT_EQ(xml.Attr("a"), "2");  // the last attribute with the local name
  EXPECT_EQ(xml.Attr("none"), "");
  EXPECT_EQ(xml.Depth(), 2);
  // Takes the text directly inside t, leaving out that of the child i: "own " and "text <>" are
  // joined. It also consumes the end tag, which is why the next token is the start of s.
  auto own = xml.OwnText();
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(*own, "own text <>");
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);  // s
  ASSERT_TRUE(xml.Skip().ok());
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);  // p
  // Gives the markup as it stands in the source, so &amp; stays escaped and the empty tab element
  // keeps its short form, unlike OwnText, which decodes.
  auto inner = xml.InnerXml();
  ASSERT_TRUE(inner.ok());
  EXPECT_EQ(*inner, "a<tab/>b &amp; <span>c</span>");
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);
  EXPECT_EQ(xml.Name(), "end");
  // Depth 2 again, r and end: the three calls before each left exactly at the end of their
  // element.
  EXPECT_EQ(xml.Depth(), 2);

  // The input stops inside t. The text read so far must not be passed off as complete, so OwnText
  // fails instead of returning "partial".
  XmlPull cut("<r><t>partial");
  cut.Next();
  cut.Next();
  auto text = cut.OwnText();
  ASSERT_FALSE(text.ok());
  EXPECT_TRUE(common::Is(text.error(), errXmlSyntax));
}

TEST(XmlPullTest, LargeDocumentsAcrossFeedSlices) {
  // Text and markup longer than the parser's input slices.
  std::string words;
  // At least 3145728 bytes, with numbered words so that a piece lost, repeated or out of order
  // changes the result.
  for (int i = 0; words.size() < (3u << 20); ++i) words += "w" + std::to_string(i) + " ";
  std::string doc = "<r><a>" + words + "</a><b><i>" + words + "</i></b><c>end</c></r>";
  XmlPull xml(doc);
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);
  auto own = xml.OwnText();
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(*own, words);
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);
  auto inner = xml.InnerXml();
  ASSERT_TRUE(inner.ok());
  EXPECT_EQ(*inner, "<i>" + words + "</i>");
  ASSERT_EQ(xml.Next(), XmlToken::kStartElement);
  EXPECT_EQ(*xml.OwnText(), "end");
  EXPECT_EQ(xml.Next(), XmlToken::kEndElement);
  EXPECT_EQ(xml.Next(), XmlToken::kEof);
}

// A document read from a source in pieces of any size gives the tokens of
// the whole; an error of the source ends the walk with that error.
TEST(XmlPullTest, DocumentsFromASourceInPieces) {
  std::string words;
  for (int i = 0; words.size() < (600u << 10); ++i) words += "w" + std::to_string(i) + " &amp; ";
  // The many references in the words, and a character of three UTF-8 bytes, will be divided
  // between pieces when the source hands out 1 or 7 bytes at a time.
  const std::string doc = "<?xml version=\"1.0\"?><r a=\"1\"><t>" + words + "</t><e/>\u4E2D&#x4E2D;</r>";
  const std::vector<std::string> whole = tokens(doc);
  for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{300} << 10, doc.size()}) {
    SCOPED_TRACE(size);
    std::size_t at = 0;
    XmlPull xml([&]() -> common::Result<std::string_view> {
      // Advancing by the length actually returned keeps the position from passing the end, where
      // substr would throw. Once all is given out, the piece is empty, and that tells the parser
      // the document is over.
      std::string_view piece = std::string_view(doc).substr(at, size);
      at += piece.size();
      return piece;
    });
    EXPECT_EQ(tokensOf(xml), whole);
  }
  const common::ErrorId errBroken{"the source broke"};
  int calls = 0;
  XmlPull broken([&]() -> common::Result<std::string_view> {
    // The first piece is well-formed as far as it goes, so its tokens come out before the failure
    // of the second call is seen.
    if (++calls == 1) return std::string_view("<r><t>one</t>");
    return common::Error(errBroken);
  });
  EXPECT_EQ(tokensOf(broken), (std::vector<std::string>{"<r>", "<t>", "'one'", "</t>", "ERR"}));
  EXPECT_TRUE(common::Is(broken.error(), errBroken));
  EXPECT_EQ(broken.Next(), XmlToken::kError);
}

TEST(XmlPullTest, HostileDocumentsAreBounded) {
  // Billion laughs: expansion stops with an error instead of growing.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
  char prev = 'a';
  // The variable prev trails c by one letter, so b is ten times a, c ten times b, and so on. From
  // b to k there are ten levels, and &k; would stand for 10,000,000,000 copies of a's text.
  for (char c = 'b'; c <= 'k'; ++c, ++prev) {
    laughs += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) laughs += std::string("&") + prev + ";";
    laughs += "\">";
  }
  laughs += "]><l>&k;</l>";
  {
    XmlPull xml(laughs);
    std::size_t text = 0;
    XmlToken tok;
    while ((tok = xml.Next()) != XmlToken::kEof && tok != XmlToken::kError) {
      if (tok == XmlToken::kCharData) text += xml.Text().size();
    }
    EXPECT_EQ(tok, XmlToken::kError);
    // Some expansion may be delivered before the error, but less than 67108864 bytes of it.
    EXPECT_LT(text, 64u << 20);
  }
  // External entities are never loaded: the reference is skipped.
  {
    auto t = tokens("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>a&x;b</r>");
    EXPECT_EQ(t, (std::vector<std::string>{"<r>", "'ab'", "</r>", "EOF"}));
  }
  // Nesting beyond the cap ends with an error, not with memory for every level.
  {
    // A hundred thousand start tags and no end tag. The check on errXmlTooDeep tells the depth
    // limit apart from the syntax error that the missing end tags would give as well.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    XmlPull xml(deep);
    XmlToken tok;
    int starts = 0;
    while ((tok = xml.Next()) == XmlToken::kStartElement) ++starts;
    EXPECT_EQ(tok, XmlToken::kError);
    EXPECT_TRUE(common::Is(xml.error(), errXmlTooDeep));
    EXPECT_LE(starts, 4096);
  }
}

}  // namespace
}  // namespace fileText
