#include "fileText/htmlXe/html_charset.h"

#include "util/encoding_str.h"
#include "util/hz_code.h"

namespace fileText::htmlXe {
namespace {

constexpr std::size_t kHeadBytes = 512;

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

// The charset of a content-type declaration in the head: the text from
// after "content-type" to the next ">" must hold "charset"; its value runs
// from the last "=" to a quote or the end. No "=" means UTF-8.
int contentTypeCharset(std::string_view head, std::size_t at) {
  std::size_t from = at + std::string_view("content-type").size();
  std::size_t gt = head.find('>', at);
  if (gt == std::string_view::npos) return kCharsetUndetermined;
  std::string_view s = head.substr(from, gt > from ? gt - from : 0);
  if (s.empty()) return kCharsetUndetermined;
  std::size_t charset = s.find("charset");
  if (charset == std::string_view::npos) return kCharsetUndetermined;
  std::size_t valueStart = std::string_view::npos;
  std::size_t end = s.size();
  for (std::size_t i = charset + std::string_view("charset").size() - 1; i < s.size(); ++i) {
    if (s[i] == '=') {
      valueStart = i + 1;
    } else if ((s[i] == '"' || s[i] == '\'') && valueStart != std::string_view::npos) {
      end = i;
      break;
    }
  }
  if (valueStart == std::string_view::npos) return kCharsetUtf8;
  int code = ToHtmlCharset(s.substr(valueStart, end - valueStart));
  // Bytes that spell the declaration in ASCII are no UTF-16: as browsers
  // do, a UTF-16 label there means UTF-8 (only a byte-order mark selects
  // UTF-16).
  return code == kCharsetUtf16LE ? kCharsetUtf8 : code;
}

// The charset of the first lang attribute: its value runs to the first
// space or ">" from its second character on.
int langCharset(std::string_view head, std::string_view bytes) {
  std::size_t at = head.find("lang=");
  if (at == std::string_view::npos) return kCharsetUndetermined;
  std::size_t value = at + 5;
  std::size_t end = head.find_first_of(" >", value + 1);
  if (end == std::string_view::npos) return kCharsetUndetermined;
  int code = ToHtmlCharset(head.substr(value, end - value));
  // A Chinese page written in UTF-8 is no GBK page.
  if (code == kCharsetGbk && util::IsUtf8Text(bytes)) return kCharsetUndetermined;
  return code;
}

// The encoding sniffing of the HTML standard; where it falls back on its
// guess, a declaration further down the head, past the scripts and styles
// that many pages put first. Bytes that are UTF-8 keep reading as UTF-8,
// and a declaration of an encoding that gives no text stands aside.
std::string sniffedEncoding(std::string_view bytes) {
  std::string sniffed = util::DetermineEncoding(bytes);
  if (sniffed != "windows-1252") return sniffed;
  std::string declared = util::PrescanHeadCharset(bytes);
  return declared.empty() || declared == "replacement" ? sniffed : declared;
}

}  // namespace

int ToHtmlCharset(std::string_view label) {
  std::string key;
  for (char c : label) {
    if (c == '"' || c == '\'') continue;
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
  }
  if (key == "utf-8") return kCharsetUtf8;
  if (key == "ansi" || key == "us-ascii") return kCharsetAnsi;
  if (key == "gb2312" || key == "zh-cn" || key == "iso-8859-1") return kCharsetGbk;
  if (key == "big5") return kCharsetBig5;
  if (key == "utf-16" || key == "unicode") return kCharsetUtf16LE;
  return kCharsetUndetermined;
}

int GetHtmlCharset(std::string_view bytes) {
  if (bytes.size() < 4) return kCharsetUndetermined;
  if (bytes.starts_with("\xEF\xBB\xBF")) return kCharsetUtf8;
  if (bytes.starts_with("\xFF\xFE")) return kCharsetUtf16LE;
  std::string head = lowerAscii(bytes.substr(0, kHeadBytes));
  std::size_t contentType = head.find("content-type");
  if (contentType != std::string::npos) return contentTypeCharset(head, contentType);
  return langCharset(head, bytes);
}

common::Result<std::string> DecodeHtmlBytes(std::string_view bytes, int code) {
  if (code == kCharsetUndetermined) code = GetHtmlCharset(bytes);
  switch (code) {
    case kCharsetUndetermined:
      // Nothing usable in the small table: sniff as browsers do.
      return util::DecodeToUtf8(bytes, sniffedEncoding(bytes));
    case kCharsetUtf8:
    case kCharsetAnsi:
      return std::string(bytes);
    case kCharsetGbk:
      return util::GbkToUtf8Bytes(bytes);
    case kCharsetBig5:
      return util::DecodeToUtf8(bytes, "big5");
    case kCharsetUtf16LE:
      return util::U16ToUtf8(bytes);
    default:
      return common::Error(errHtmlCharset);
  }
}

}  // namespace fileText::htmlXe
