/*
 * Cleans up a charset label and picks a decoder by it. An empty or unknown label leads to
 * detection from the bytes themselves. Where a chosen decoder reports failure the input bytes are
 * returned unchanged, so the caller gets text and no error.
 */
#include "fileText/eml/charset.h"

#include "util/encoding_str.h"
#include "util/hz_code.h"

namespace fileText::eml {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string sniffed(std::string_view bytes) {
  auto decoded = util::DecodeToUtf8(bytes, util::DetermineEncoding(bytes));
  return decoded.ok() ? std::move(*decoded) : std::string(bytes);
}

}  // namespace

std::string StdCharset(std::string_view label) {
  std::string out;
  // Quotes go before the trimming, so blanks inside them are trimmed too.
  for (char c : label) {
    if (c != '"') out += c;
  }
  std::size_t b = 0, e = out.size();
  while (b < e && isSpace(out[b])) ++b;
  while (e > b && isSpace(out[e - 1])) --e;
  return out.substr(b, e - b);
}

std::string DecodeCharset(std::string_view label, std::string_view bytes) {
  std::string upper = StdCharset(label);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  if (upper.empty()) return sniffed(bytes);
  // Nothing is validated here: malformed sequences reach the caller as they came.
  if (upper == "UTF-8") return std::string(bytes);
  if (upper == "GBK" || upper == "GB2312" || upper == "GB18030" || upper == "ISO-8859-1") {
    return util::GbkToUtf8Bytes(bytes);
  }
  std::string name = upper == "BIG5" ? "big5" : util::LookupEncodingLabel(upper);
  if (name.empty()) return sniffed(bytes);
  auto decoded = util::DecodeToUtf8(bytes, name);
  return decoded.ok() ? std::move(*decoded) : std::string(bytes);
}

}  // namespace fileText::eml
