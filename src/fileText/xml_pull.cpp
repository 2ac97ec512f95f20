/*
 * Turns expat's callbacks into a walk the caller pulls: handlers queue events, Next() hands them
 * out one at a time, and only an empty queue makes feed() resume expat or give it another slice.
 * nesting_ counts open elements where expat stands and depth_ where the caller stands, so the
 * first may run ahead. A failure is itself queued, behind the events that came before it.
 */
#include "fileText/xml_pull.h"

#include <algorithm>

#include "common/limits.h"
#include "common/quote.h"
#include "fileText/package_libs.h"

namespace fileText {

// Expat copies what it is given into its own buffer: parts go in in slices,
// so that the copy stays small (and within expat's int lengths).
constexpr std::size_t kFeedSlice = 256u << 10;

// Events queued before expat is suspended: resuming costs more than a few
// queued events.
constexpr std::size_t kEventBatch = 64;

struct XmlPull::Parser {
  const ExpatApi* x = nullptr;  // null when expat cannot be loaded
  XML_Parser p = nullptr;

  static XmlPull* self(void* user) { return static_cast<XmlPull*>(user); }

  // Hands control back to Next once a few events are queued, so that expat
  // runs only a little ahead of the caller.
  static void suspend(XmlPull* x) {
    if (x->count_ < kEventBatch) return;
    XML_ParsingStatus st;
    x->parser_->x->GetParsingStatus(x->parser_->p, &st);
    // Expat may still deliver a callback after a stop, such as the end of an empty element, and
    // stopping a suspended parser again is an error.
    if (st.parsing == XML_PARSING) x->parser_->x->StopParser(x->parser_->p, XML_TRUE);
  }

  static void onStart(void* user, const XML_Char* name, const XML_Char** atts) {
    XmlPull* x = self(user);
    if (++x->nesting_ > common::limits::kMaxXmlNesting) {
      if (!x->tooDeep_) {
        x->tooDeep_ = true;
        // A final stop makes the parse fail; feed() then sees tooDeep_ and reports the depth
        // instead of expat's abort message.
        x->parser_->x->StopParser(x->parser_->p, XML_FALSE);
      }
      return;
    }
    Event& e = x->push(XmlToken::kStartElement);
    e.name.assign(name);
    std::size_t n = 0;
    for (const XML_Char** a = atts; a[0] != nullptr && a[1] != nullptr; a += 2) {
      if (n == e.attrs.size()) e.attrs.emplace_back();
      e.attrs[n].first.assign(a[0]);
      e.attrs[n].second.assign(a[1]);
      ++n;
    }
    e.attrs.resize(n);
    XML_Parser p = x->parser_->p;
    const ExpatApi& api = *x->parser_->x;
    // Just past the start tag, while onEnd records where the end tag begins: a three-byte start
    // tag at byte 0 and two bytes of text give 3 and 5, the bounds InnerXml cuts at.
    e.offset = static_cast<long long>(api.GetCurrentByteIndex(p)) + api.GetCurrentByteCount(p);
    suspend(x);
  }

  static void onEnd(void* user, const XML_Char* name) {
    XmlPull* x = self(user);
    if (x->tooDeep_) return;
    --x->nesting_;
    Event& e = x->push(XmlToken::kEndElement);
    e.name.assign(name);
    e.offset = static_cast<long long>(x->parser_->x->GetCurrentByteIndex(x->parser_->p));
    suspend(x);
  }

  static void onText(void* user, const XML_Char* s, int len) {
    XmlPull* x = self(user);
    if (x->tooDeep_) return;
    // Expat splits text at line breaks and entities, so neighbouring pieces are joined. Text that
    // spans two feeds can still reach the caller as two tokens.
    if (x->count_ > x->head_ && x->queue_[x->count_ - 1].kind == XmlToken::kCharData) {
      x->queue_[x->count_ - 1].text.append(s, static_cast<std::size_t>(len));
    } else {
      x->push(XmlToken::kCharData).text.assign(s, static_cast<std::size_t>(len));
    }
    suspend(x);
  }
};

std::string_view LocalName(std::string_view qualified) {
  std::size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Only a view is kept, so the document's bytes must outlive the walk.
XmlPull::XmlPull(std::string_view doc) : doc_(doc), parser_(new Parser) { start(); }

XmlPull::XmlPull(Source source) : source_(std::move(source)), parser_(new Parser) { start(); }

void XmlPull::start() {
  auto expat = LoadExpat();
  if (!expat.ok()) {
    done_ = true;
    // A constructor returns no status, so the failure waits in the queue for the first Next().
    push(XmlToken::kError).text = expat.error().Text();
    return;
  }
  const ExpatApi& api = **expat;
  parser_->x = &api;
  parser_->p = api.ParserCreate(nullptr);
  XML_Parser p = parser_->p;
  if (p == nullptr) {
    done_ = true;
    push(XmlToken::kError).text = "XML parser could not be created";
    return;
  }
  api.SetUserData(p, this);
  api.SetElementHandler(p, &Parser::onStart, &Parser::onEnd);
  api.SetCharacterDataHandler(p, &Parser::onText);
  // No external entity handler and no parameter entities: nothing outside
  // the part is ever read.
  api.SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
#ifdef XML_DTD
  api.SetMaximumAmplification(p, common::limits::kMaxXmlEntityAmplification);
  api.SetActivationThreshold(p, common::limits::kXmlEntityAmplificationThreshold);
#endif
}

XmlPull::~XmlPull() {
  if (parser_->p != nullptr) parser_->x->ParserFree(parser_->p);
  delete parser_;
}

// Slots are reused and only the text is cleared: an old name, attributes or offset stays until a
// handler sets it.
XmlPull::Event& XmlPull::push(XmlToken kind) {
  if (count_ == queue_.size()) queue_.emplace_back();
  Event& e = queue_[count_++];
  e.kind = kind;
  e.text.clear();
  return e;
}

// Runs expat until it hands back an event, finishes or fails.
void XmlPull::feed() {
  XML_Parser p = parser_->p;
  const ExpatApi& api = *parser_->x;
  if (status_ == XML_STATUS_SUSPENDED) {
    // Expat still holds unparsed input from the last slice, to be finished before more is given;
    // ended_ keeps its value from that slice.
    status_ = api.ResumeParser(p);
  } else {
    std::string_view piece;
    if (source_) {
      if (pending_.empty()) {
        // The source is asked again only once its last piece is used up, so a piece must stay
        // valid until then; an empty one means the end.
        auto next = source_();
        if (!next.ok()) {
          done_ = true;
          sourceError_ = std::move(next).error();
          push(XmlToken::kError);
          return;
        }
        pending_ = *next;
      }
      piece = pending_.substr(0, std::min(pending_.size(), kFeedSlice));
      pending_.remove_prefix(piece.size());
      ended_ = piece.empty();
    } else {
      piece = doc_.substr(fed_, std::min(doc_.size() - fed_, kFeedSlice));
      // A 600 KiB document goes in as 256, 256 and 88 KiB, the last marked final; an empty one is
      // final at once.
      ended_ = fed_ + piece.size() == doc_.size();
    }
    status_ = api.Parse(p, piece.data(), static_cast<int>(piece.size()), ended_ ? XML_TRUE : XML_FALSE);
    fed_ += piece.size();
  }
  if (status_ == XML_STATUS_ERROR) {
    done_ = true;
    Event& e = push(XmlToken::kError);
    if (tooDeep_) {
      e.text = errXmlTooDeep.text;
    } else {
      e.text = "XML syntax error on line " + std::to_string(api.GetCurrentLineNumber(p)) + ": " +
               api.ErrorString(api.GetErrorCode(p));
    }
  } else if (status_ == XML_STATUS_OK && ended_) {
    done_ = true;
    push(XmlToken::kEof);
  }
}

XmlToken XmlPull::Next() {
  // The end is sticky: after Eof or an error the same token is repeated without touching expat.
  if (failed_) return kind_;
  // One feed may queue nothing, for example when a slice ends inside a long tag, hence the loop.
  while (head_ == count_) {
    head_ = count_ = 0;
    if (done_) {  // only after an Eof or error event, which ends the walk
      failed_ = true;
      return kind_ = XmlToken::kError;
    }
    feed();
  }
  Event& e = queue_[head_++];
  if (head_ == count_) head_ = count_ = 0;
  kind_ = e.kind;
  switch (e.kind) {
    case XmlToken::kStartElement:
      ++depth_;
      name_.swap(e.name);
      attrs_.swap(e.attrs);
      offset_ = e.offset;
      break;
    case XmlToken::kEndElement:
      // At an end token the depth is already the parent's, while attrs_ still holds the last start
      // element's attributes.
      --depth_;
      name_.swap(e.name);
      offset_ = e.offset;
      break;
    case XmlToken::kCharData:
      text_.swap(e.text);
      break;
    case XmlToken::kEof:
      failed_ = true;
      error_ = common::Error(errXmlEof);
      break;
    case XmlToken::kError:
      failed_ = true;
      if (sourceError_) {
        error_ = *sourceError_;
      } else {
        error_ = e.text == errXmlTooDeep.text ? common::Error(errXmlTooDeep) : common::Error(e.text, errXmlSyntax);
      }
      break;
  }
  return kind_;
}

std::string_view XmlPull::Attr(std::string_view local) const {
  std::string_view found;
  for (const Attribute& a : attrs_) {
    // Prefixes are ignored and the last match wins: id="1" r:id="2" gives "2". A missing attribute
    // looks like an empty one.
    if (LocalName(a.first) == local) found = a.second;
  }
  return found;
}

common::Result<bool> XmlPull::NextInside(int depth) {
  switch (Next()) {
    case XmlToken::kStartElement:
    case XmlToken::kCharData:
      return true;
    case XmlToken::kEndElement:
      // With depth 3, a child's end leaves depth_ at 3 and the walk goes on; the element's own end
      // leaves 2 and stops it.
      return depth_ >= depth;
    case XmlToken::kEof:
    case XmlToken::kError:
      break;
  }
  return error_;
}

common::Result<std::string> XmlPull::OwnText() {
  const int depth = depth_;
  std::string out;
  while (TRY(NextInside(depth))) {
    // Text of child elements lies deeper and is left out: 1, a child holding 2, then 3 gives "13".
    if (kind_ == XmlToken::kCharData && depth_ == depth) out += text_;
  }
  return out;
}

common::Status XmlPull::Skip() {
  const int depth = depth_;
  while (TRY(NextInside(depth))) {
  }
  return common::Ok();
}

common::Status XmlPull::ExpectRoot(std::string_view root) {
  for (;;) {
    XmlToken tok = Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) return error_;
    if (tok == XmlToken::kStartElement) break;
  }
  if (Local() != root) {
    return common::Error("expected element type <" + std::string(root) + "> but have <" + common::EchoName(Local()) + ">");
  }
  return common::Ok();
}

common::Result<std::string_view> XmlPull::InnerXml() {
  // Taken before Skip(), whose last end event overwrites offset_ with the start of the closing
  // tag.
  long long begin = offset_;
  TRY(Skip());
  long long end = offset_;
  if (begin < 0 || end < begin || static_cast<unsigned long long>(end) > doc_.size()) return std::string_view();
  return doc_.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace fileText
