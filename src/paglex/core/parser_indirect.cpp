// One indirect object at the reading position: its "N G obj" header, its
// content, and for a stream its data with the Length traced and corrected.
#include <algorithm>
#include <vector>

#include "paglex/core/byte_class.h"
#include "paglex/core/parser.h"
#include "paglex/core/parser_patterns.h"

namespace paglex::core {
namespace {

const char* const kMissingDictionary = "stream object missing dictionary";
const char* const kLengthNotInteger = "stream length needs to be an integer";
const char* const kLengthNegative = "stream needs to be longer than 0";
const char* const kLengthPastBoundaries = "invalid stream length, going past boundaries";
const char* const kLengthLargerThanFile = "invalid stream length, larger than file size";
const char* const kFailedReading = "failed reading";
const char* const kIllegalRecursiveLoop = "illegal recursive loop";

constexpr std::size_t kHeaderWindow = 20;
// What "endstream" and the line end before "endobj" take at the least.
constexpr std::int64_t kStreamTrailerBytes = 17;

}  // namespace

common::Result<PdfObject*> PdfParser::ParseIndirectObject() {
  BufferedReader& in = reader();
  std::string_view head = in.Peek(kHeaderWindow);
  if (head.size() < kHeaderWindow && in.Failed()) return in.Err();
  auto header = patterns::FindObjectHeader(head);
  if (!header) {
    if (head.size() < kHeaderWindow) return in.Err();
    return common::Error(errNoObjectSignature);
  }
  in.Discard(header->end);
  const std::int64_t number = header->number;
  const std::int64_t generation = header->generation;

  auto indirect = [&](PdfObject* content) -> PdfObject* {
    return arena_->MakeIndirectObject({this, number, generation}, content != nullptr ? content : MakeNull());
  };
  PdfObject* content = nullptr;
  for (;;) {
    std::string_view two = in.Peek(2);
    if (two.size() < 2) return in.Err();
    const char c = two[0];
    if (IsWhiteSpace(static_cast<std::uint8_t>(c))) {
      (void)lexer_.skipSpaces();
    } else if (c == '%') {
      (void)lexer_.skipComments();
    } else if (c == '<' && two[1] == '<') {
      content = TRY(lexer_.ParseDict());
    } else if (c == '/' || c == '(' || c == '[' || c == '<') {
      content = TRY(lexer_.parseObject());
    } else if (c == ']') {
      in.Discard(1);  // a stray array end
    } else if (c == 'e') {
      std::string line = TRY(lexer_.readTextLine());
      if (line.starts_with("endobj")) return indirect(content);
      return indirect(TRY(lexer_.parseObject()));
    } else if (c == 's' && in.Peek(6) == "stream") {
      in.Discard(6);
      auto* dict = As<PdfObjectDictionary>(content);
      return readStreamData(dict, number, generation);
    } else {
      // A direct value as the whole content; "endobj" is not looked for.
      return indirect(TRY(lexer_.parseObject()));
    }
  }
}

common::Result<PdfObject*> PdfParser::readStreamData(PdfObjectDictionary* dict, std::int64_t number,
                                                     std::int64_t generation) {
  BufferedReader& in = reader();
  // The line end after "stream", tolerating a blank or NUL before it.
  int c = in.PeekByte();
  if (c == 0 || c == '\t' || c == '\f' || c == ' ') {
    in.Discard(1);
    c = in.PeekByte();
  }
  if (c == '\r') {
    in.Discard(1);
    if (in.PeekByte() == '\n') in.Discard(1);
  } else if (c == '\n') {
    in.Discard(1);
  }

  if (dict == nullptr) return common::Error(kMissingDictionary);
  PdfObject* lengthObj = TRY(traceStreamLength(dict->Get("Length")));
  auto* lengthInt = As<PdfObjectInteger>(lengthObj);
  if (lengthInt == nullptr) return common::Error(kLengthNotInteger);
  std::int64_t length = lengthInt->Value();
  if (length < 0) return common::Error(kLengthNegative);

  // Data that would run into the next object of the table is cut short.
  const std::int64_t p = getFileOffset();
  const std::int64_t q = xrefNextObjectOffset(p);
  if (q > p && length > q - p) {
    const std::int64_t corrected = q - p - kStreamTrailerBytes;
    if (corrected < 0) return common::Error(kLengthPastBoundaries);
    length = corrected;
    dict->Set("Length", arena_->MakeInteger(corrected));
  }
  if (length > fileSize_) return common::Error(kLengthLargerThanFile);
  // Bytes the file does not hold are never allocated.
  if (length > fileSize_ - std::min(p, fileSize_)) return common::Error(kFailedReading);

  std::string data(static_cast<std::size_t>(length), '\0');
  TRY(lexer_.ReadAtLeast(std::span(reinterpret_cast<std::uint8_t*>(data.data()), data.size()), data.size()));
  PdfObjectStream* stream = arena_->MakeStreamObject({this, number, generation}, dict, std::move(data));

  // "endstream" between white space; "endobj" stays unread.
  (void)lexer_.skipSpaces();
  reader().Discard(reader().Peek(9).size());
  (void)lexer_.skipSpaces();
  return static_cast<PdfObject*>(stream);
}

common::Result<PdfObject*> PdfParser::traceStreamLength(PdfObject* v) {
  auto* ref = As<PdfObjectReference>(v);
  if (ref == nullptr) return v;
  const std::int64_t k = ref->ObjectNumber();
  if (!lengthTracesInProgress_.insert(k).second) return common::Error(kIllegalRecursiveLoop);
  auto resolved = Resolve(v);
  lengthTracesInProgress_.erase(k);
  return resolved;
}

std::int64_t PdfParser::xrefNextObjectOffset(std::int64_t p) {
  if (xrefTable_.ObjectMap.empty()) return 0;
  std::vector<XrefObject>& byOffset = xrefTable_.byOffset;
  if (byOffset.empty()) {
    for (const auto& [number, entry] : xrefTable_.ObjectMap) {
      if (entry.Offset > 0) byOffset.push_back(entry);
    }
    if (byOffset.empty()) return 0;
    std::sort(byOffset.begin(), byOffset.end(),
              [](const XrefObject& a, const XrefObject& b) { return a.Offset < b.Offset; });
  }
  auto it = std::lower_bound(byOffset.begin(), byOffset.end(), p,
                             [](const XrefObject& e, std::int64_t at) { return e.Offset < at; });
  return it == byOffset.end() ? 0 : it->Offset;
}

}  // namespace paglex::core

