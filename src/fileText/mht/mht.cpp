/*
 * Parses the raw message into headers and body, copies the few headers of interest into ParsedMht
 * by their upper-cased names, and has the body split into parts under a text-only policy. A failed
 * header parse or part collection fails the whole call.
 */
#include "fileText/mht/mht.h"

#include "fileText/eml/encoded_word.h"
#include "fileText/eml/header.h"
#include "fileText/eml/media_type.h"

namespace fileText::mht {
namespace {

std::string upperTrimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return out;
}

}  // namespace

common::Result<ParsedMht> ParseBody(std::string_view data) {
  eml::HeaderBlock block = TRY(eml::ParseRaw(data));
  ParsedMht mht;
  for (const auto& h : block.headers) {
    // A repeated header leaves its last value.
    std::string key = upperTrimmed(h.Key);
    if (key == "DATE") mht.Date = h.Value;
    else if (key == "CHARSET") mht.Charset = upperTrimmed(h.Value);
    else if (key == "SUBJECT") mht.Subject = eml::DecodeHeader(h.Value);
    else if (key == "CONTENT-TYPE") mht.ContentType = h.Value;
    else if (key == "CONTENT-TRANSFER-ENCODING") mht.Transfer = h.Value;
  }
  // The Charset header wins; the charset parameter of Content-Type is the fallback, and an
  // unparsable type is ignored.
  if (mht.Charset.empty()) {
    auto media = eml::ParseMediaType(mht.ContentType);
    if (media.ok()) mht.Charset = media->Param("charset");
  }
  eml::WalkPolicy policy;
  policy.textOnly = true;
  mht.Parts = TRY(eml::CollectParts(mht.ContentType, mht.Transfer, block.body, policy));
  return mht;
}

}  // namespace fileText::mht
