// One indirect object at the reading position: its "N G obj" header, its
// content, and for a stream its data with the Length traced and corrected.
#include <algorithm>
#include <vector>

#include "paglex/core/byte_class.h"
#include "paglex/core/errors.h"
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
constexpr std::string_view kEndstream = "endstream";
constexpr std::string_view kEndobj = "endobj";
// How far behind the data "endstream" is looked for.
constexpr std::size_t kEndstreamLookAhead = 32;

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
  const std::int64_t p = getFileOffset();
  // The data never runs into the next object the table knows.
  const std::int64_t next = xrefNextObjectOffset(p);
  const std::int64_t limit = next > p ? next : fileSize_;
  auto stated = readStatedData(dict, p);
  std::string data;
  if (stated.ok() && stated->ends) {
    data = std::move(stated->data);
  } else if (!stated.ok() && (common::Is(stated.error(), errLookupWorkLimit) ||
                              common::Is(stated.error(), errObjectMemoryLimit))) {
    return std::move(stated).error();
  } else {
    // No Length, or data that ends nowhere: the "endstream" nearest the
    // stated end, less the line end before it.
    std::optional<std::int64_t> keyword;
    if (stated.ok()) keyword = endstreamBefore(*stated, p);
    const std::int64_t statedEnd = p + (stated.ok() ? static_cast<std::int64_t>(stated->data.size()) : 0);
    const keywordSearch after = TRY(findKeywords(statedEnd, limit));
    if (after.endstream && (!keyword || *after.endstream - statedEnd < statedEnd - *keyword)) keyword = after.endstream;
    if (keyword) {
      TRY(readDataTo(dataEndBefore(*keyword, p), p, data));
      dict->Set("Length", arena_->MakeInteger(static_cast<std::int64_t>(data.size())));
    } else if (stated.ok()) {
      data = std::move(stated->data);  // no "endstream" before the next object: as stated
      setFileOffset(p + static_cast<std::int64_t>(data.size()));
    } else if (after.lastEndobj) {
      // Neither a Length nor "endstream": the object's "endobj" ends the
      // data, with the white space in front of it.
      TRY(readDataTo(*after.lastEndobj, p, data));
      while (!data.empty() && IsWhiteSpace(static_cast<std::uint8_t>(data.back()))) data.pop_back();
      dict->Set("Length", arena_->MakeInteger(static_cast<std::int64_t>(data.size())));
    } else {
      return std::move(stated).error();
    }
  }
  PdfObjectStream* stream = arena_->MakeStreamObject({this, number, generation}, dict, std::move(data));

  // "endstream" between white space; "endobj" stays unread.
  (void)lexer_.skipSpaces();
  reader().Discard(reader().Peek(9).size());
  (void)lexer_.skipSpaces();
  return static_cast<PdfObject*>(stream);
}

common::Result<PdfParser::statedData> PdfParser::readStatedData(PdfObjectDictionary* dict, std::int64_t p) {
  PdfObject* lengthObj = TRY(traceStreamLength(dict->Get("Length")));
  auto* lengthInt = As<PdfObjectInteger>(lengthObj);
  if (lengthInt == nullptr) return common::Error(kLengthNotInteger);
  std::int64_t length = lengthInt->Value();
  if (length < 0) return common::Error(kLengthNegative);

  // Data that would run into the next object of the table is cut short.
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

  statedData out{std::string(static_cast<std::size_t>(length), '\0'), {}, false};
  TRY(lexer_.ReadAtLeast(std::span(reinterpret_cast<std::uint8_t*>(out.data.data()), out.data.size()), out.data.size()));
  // What follows after a few bytes of white space, looked at without taking:
  // "endstream", or a missing one ("endobj", the next object's header).
  out.following = reader().Peek(kEndstreamLookAhead);
  std::string_view next = std::string_view(out.following);
  std::size_t blank = 0;
  while (blank < next.size() && IsWhiteSpace(static_cast<std::uint8_t>(next[blank]))) ++blank;
  next.remove_prefix(blank);
  auto header = patterns::FindObjectHeader(next);
  out.ends = next.starts_with(kEndstream) || next.starts_with(kEndobj) || (header && header->start == 0);
  return out;
}

std::optional<std::int64_t> PdfParser::endstreamBefore(const statedData& stated, std::int64_t p) {
  const std::string_view data = stated.data;
  std::optional<std::int64_t> found;
  if (std::size_t at = data.rfind(kEndstream); at != std::string_view::npos) found = p + static_cast<std::int64_t>(at);
  // A keyword that begins inside the data and ends behind it.
  const std::size_t tail = std::min(data.size(), kEndstream.size() - 1);
  std::string edge(data.substr(data.size() - tail));
  edge.append(std::string_view(stated.following).substr(0, kEndstream.size() - 1));
  if (tail > 0) {
    if (std::size_t at = edge.rfind(kEndstream, tail - 1); at != std::string::npos) {
      found = p + static_cast<std::int64_t>(data.size() - tail + at);
    }
  }
  return found;
}

common::Result<PdfParser::keywordSearch> PdfParser::findKeywords(std::int64_t from, std::int64_t limit) {
  // The same search again (table entries that share an offset) gives the
  // same answer without reading.
  if (endstreamSearch_.from == from && endstreamSearch_.limit == limit) return endstreamSearch_.found;
  TRY(checkWork());
  const std::size_t keep = kEndstream.size() - 1;
  // Small reads first: most data ends soon.
  std::size_t chunk = 4 * 1024;
  constexpr std::size_t kMaxChunk = 64 * 1024;
  std::string buf;
  std::int64_t at = from;  // file position of buf[0]
  keywordSearch found;
  TRY(source_->Seek(from, Whence::Start));
  while (at + static_cast<std::int64_t>(buf.size()) < limit) {
    const std::size_t had = buf.size();
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(chunk), limit - at - static_cast<std::int64_t>(had)));
    buf.resize(had + want);
    std::size_t got = TRY(readFull(*source_, std::span(reinterpret_cast<std::uint8_t*>(buf.data()) + had, want)));
    buf.resize(had + got);
    chunk = std::min(chunk * 2, kMaxChunk);
    if (auto hit = buf.find(kEndstream); hit != std::string::npos) {
      found.endstream = at + static_cast<std::int64_t>(hit);
      break;
    }
    // The kept bytes may hold the same "endobj" again: the last one stands.
    if (auto hit = buf.rfind(kEndobj); hit != std::string::npos) found.lastEndobj = at + static_cast<std::int64_t>(hit);
    if (got == 0) break;
    // Keep the bytes that may begin the keyword.
    const std::size_t drop = buf.size() > keep ? buf.size() - keep : 0;
    buf.erase(0, drop);
    at += static_cast<std::int64_t>(drop);
  }
  // The bytes this search needed, charged to the document's budget; the
  // limit keeps one stream from spending it for the rest.
  std::int64_t needed = at + static_cast<std::int64_t>(buf.size());
  if (found.endstream) needed = std::min(needed, *found.endstream + static_cast<std::int64_t>(kEndstream.size()));
  chargeWork(from, needed);
  endstreamSearch_ = {from, limit, found};
  return found;
}

common::Status PdfParser::readDataTo(std::int64_t end, std::int64_t p, std::string& data) {
  setFileOffset(p);
  data.assign(static_cast<std::size_t>(end - p), '\0');
  TRY(lexer_.ReadAtLeast(std::span(reinterpret_cast<std::uint8_t*>(data.data()), data.size()), data.size()));
  return common::Ok();
}

std::int64_t PdfParser::dataEndBefore(std::int64_t keyword, std::int64_t dataStart) {
  // The line end before the keyword belongs to it: CR LF, LF or CR.
  std::uint8_t before[2] = {0, 0};
  std::int64_t end = keyword;
  if (keyword - dataStart >= 2 && source_->Seek(keyword - 2, Whence::Start).ok() &&
      readFull(*source_, before).value_or(0) == 2) {
    if (before[1] == '\n') end -= before[0] == '\r' ? 2 : 1;
    else if (before[1] == '\r') end -= 1;
  } else if (keyword - dataStart == 1 && source_->Seek(keyword - 1, Whence::Start).ok() &&
             readFull(*source_, std::span(before, 1)).value_or(0) == 1) {
    if (before[0] == '\n' || before[0] == '\r') end -= 1;
  }
  return end;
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
  std::vector<std::int64_t>& byOffset = xrefTable_.byOffset;
  if (byOffset.empty()) {
    std::size_t count = 0;
    for (const auto& [number, entry] : xrefTable_.ObjectMap) count += entry.Offset > 0;
    if (count == 0) return 0;
    byOffset.reserve(count);
    for (const auto& [number, entry] : xrefTable_.ObjectMap) {
      if (entry.Offset > 0) byOffset.push_back(entry.Offset);
    }
    std::sort(byOffset.begin(), byOffset.end());
  }
  auto it = std::lower_bound(byOffset.begin(), byOffset.end(), p);
  return it == byOffset.end() ? 0 : *it;
}

}  // namespace paglex::core

