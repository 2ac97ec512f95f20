// A pull parser over expat for the XML parts of packages: tokens one at a
// time, names with their prefixes (LocalName drops them; namespaces are not
// resolved, so an undeclared prefix is no error), attributes in document
// order, character data with entities resolved. External entities are never
// loaded, entity expansion and element nesting are bounded. The first XML
// error is sticky: every later Next returns it again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace fileText {

// The end of the document, as a decoder that runs out of tokens reports it.
inline const common::ErrorId errXmlEof{"EOF"};
// Text: "XML syntax error on line <n>: <expat's message>".
inline const common::ErrorId errXmlSyntax{"XML syntax error"};
inline const common::ErrorId errXmlTooDeep{"XML syntax error: elements nested too deeply"};

enum class XmlToken { kStartElement, kEndElement, kCharData, kEof, kError };

// The part of a qualified name after its last ":".
std::string_view LocalName(std::string_view qualified);

class XmlPull {
 public:
  using Attribute = std::pair<std::string, std::string>;  // qualified name, value

  // The document in pieces, each valid until the next call; an empty piece
  // ends it. An error of the source ends the walk with that error.
  using Source = std::function<common::Result<std::string_view>()>;

  // `doc` must outlive the parser.
  explicit XmlPull(std::string_view doc);
  // A document read as it is parsed; InnerXml is then always empty.
  explicit XmlPull(Source source);
  ~XmlPull();
  XmlPull(const XmlPull&) = delete;
  XmlPull& operator=(const XmlPull&) = delete;

  XmlToken Next();

  // Of the current start or end element.
  std::string_view Name() const { return name_; }
  std::string_view Local() const { return LocalName(name_); }
  // Of the current start element.
  const std::vector<Attribute>& Attributes() const { return attrs_; }
  // The value of the last attribute with this local name; empty when none.
  std::string_view Attr(std::string_view local) const;
  // Of the current character data.
  std::string_view Text() const { return text_; }
  // Why the walk ended: errXmlEof or the XML error.
  const common::Error& error() const { return error_; }
  // Open elements, the current start element counted.
  int Depth() const { return depth_; }

  // The next token inside the element opened at `depth` (its start the
  // current token once, Depth() then): false once that element's end is
  // read. The end of input or an XML error inside is an error.
  common::Result<bool> NextInside(int depth);
  // Of the token Next returned last.
  XmlToken Token() const { return kind_; }
  // After a start element: consume the element to its end and return the
  // character data standing directly in it (children consumed, their text
  // dropped). The end of input or an XML error inside is an error.
  common::Result<std::string> OwnText();
  // After a start element: consume it to its end.
  common::Status Skip();
  // Reads to the first start element, which must have the local name
  // `root` ("expected element type <root> but have <other>" otherwise).
  common::Status ExpectRoot(std::string_view root);
  // After a start element: consume it and return its inner markup as
  // written in the document (nothing decoded).
  common::Result<std::string_view> InnerXml();

  struct Parser;

 private:
  struct Event {
    XmlToken kind = XmlToken::kEof;
    std::string name;
    std::vector<Attribute> attrs;
    std::string text;
    long long offset = 0;  // start: end of the start tag; end: start of the end tag
  };
  Event& push(XmlToken kind);
  void feed();

  void start();

  std::string_view doc_;
  Source source_;
  std::string_view pending_;  // of the source's last piece, not yet parsed
  std::optional<common::Error> sourceError_;
  bool ended_ = false;   // the last piece handed to expat
  Parser* parser_;
  std::vector<Event> queue_;
  std::size_t head_ = 0, count_ = 0;
  std::size_t fed_ = 0;  // bytes handed to expat
  int status_ = 0;       // of the last XML_Parse / XML_ResumeParser
  bool done_ = false;    // no more events from expat
  int nesting_ = 0;      // inside expat's callbacks
  bool tooDeep_ = false;

  // The current token.
  XmlToken kind_ = XmlToken::kEof;
  std::string name_;
  std::vector<Attribute> attrs_;
  std::string text_;
  long long offset_ = 0;
  int depth_ = 0;
  common::Error error_;
  bool failed_ = false;
};

}  // namespace fileText
