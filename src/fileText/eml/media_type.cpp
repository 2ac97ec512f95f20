/*
 * Turns a header value such as a Content-Type into a lower-cased type and a map of decoded
 * parameters. The scanner moves once over the text while the parser reads the type and then each
 * parameter after a semicolon. Plain parameters go straight into the result. Those with a star in
 * the name are gathered by base name and index, and joined and decoded only after the whole value
 * is read, since pieces may come in any order.
 */
#include "fileText/eml/media_type.h"

#include <vector>

#include "common/hex.h"
#include "fileText/eml/charset.h"

namespace fileText::eml {
namespace {

// The star, percent sign and apostrophe count as token characters, so a name such as filename*0*
// is read as one token.
bool isTokenChar(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '(': case ')': case '<': case '>': case '@': case ',': case ';': case ':':
    case '\\': case '"': case '/': case '[': case ']': case '?': case '=':
      return false;
    default:
      return true;
  }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

// Keeps a view, not a copy: the text must outlive the scanner and the views it hands out.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }
  std::string_view token() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isTokenChar(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  bool eat(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A quoted string with backslash escapes; an unclosed one runs to the end.
  std::string quoted() {
    // The cursor must be on the opening quote, which is skipped unchecked. A backslash as the very
    // last byte has nothing to escape and is kept.
    std::string out;
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;
      out += s_[pos_++];
    }
    if (pos_ < s_.size()) ++pos_;
    return out;
  }
  // Value bytes that are neither a token nor quoted (raw 8-bit names, say),
  // up to the next ";".
  std::string_view loose() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ';') ++pos_;
    std::string_view v = s_.substr(start, pos_ - start);
    while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
    return v;
  }
  void skipTo(char c) {
    while (pos_ < s_.size() && s_[pos_] != c) ++pos_;
  }
  bool done() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

std::string percentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      int a = i + 1 < s.size() ? common::HexDigitValue(s[i + 1]) : -1;
      int b = i + 2 < s.size() ? common::HexDigitValue(s[i + 2]) : -1;
      if (a >= 0 && b >= 0) {
        out += static_cast<char>(a * 16 + b);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

struct Piece {
  bool extended;
  std::string value;
};

}  // namespace

common::Result<MediaType> ParseMediaType(std::string_view value, bool requireSlash) {
  Scanner sc(value);
  sc.skipSpace();
  std::string_view major = sc.token();
  if (major.empty()) return common::Error(errNoMediaType);
  MediaType mt;
  mt.type = lower(major);
  if (requireSlash) {
    if (!sc.eat('/')) return common::Error(errExpectedSlash);
    std::string_view minor = sc.token();
    if (minor.empty()) return common::Error(errExpectedSlash);
    mt.type += "/" + lower(minor);
  }
  // name -> continuation pieces by index (RFC 2231); name*=... is piece 0.
  std::map<std::string, std::map<int, Piece>> continued;
  while (true) {
    // Skipping to the next semicolon first is what drops malformed parameters: each continue below
    // resumes here, past leftovers such as text after a closing quote.
    sc.skipTo(';');
    if (!sc.eat(';')) break;
    sc.skipSpace();
    std::string name = lower(sc.token());
    sc.skipSpace();
    if (name.empty() || !sc.eat('=')) continue;
    sc.skipSpace();
    std::string v;
    if (!sc.done() && sc.peek() == '"') v = sc.quoted();
    else v = std::string(sc.loose());
    // RFC 2231: name*0, name*1*, name*.
    std::size_t star = name.find('*');
    if (star == std::string::npos) {
      // The first of two plain parameters with one name wins; for starred pieces a later duplicate
      // replaces the earlier one.
      if (!mt.params.count(name)) mt.params[name] = v;
      continue;
    }
    // filename*1* gives base "filename", index 1, extended; filename* has nothing left after the
    // star and becomes extended piece 0.
    std::string base = name.substr(0, star);
    std::string_view rest = std::string_view(name).substr(star + 1);
    bool extended = !rest.empty() && rest.back() == '*';
    if (extended) rest.remove_suffix(1);
    if (!rest.empty() && rest.front() == '*') rest.remove_prefix(1);
    int index = 0;
    if (!rest.empty()) {
      // At most four digits, so the index stays within 9999 and cannot overflow.
      if (rest.size() > 4) continue;
      for (char c : rest) {
        if (c < '0' || c > '9') index = -1;
        else if (index >= 0) index = index * 10 + (c - '0');
      }
      if (index < 0) continue;
    } else if (name.back() != '*') {
      continue;
    } else {
      extended = true;
    }
    continued[base][index] = Piece{extended, v};
  }
  for (auto& [base, pieces] : continued) {
    // Pieces join in order from 0 while there is no gap; the first carries
    // the charset of extended ones.
    std::string joined;
    std::string charset;
    bool anyExtended = false;
    int expect = 0;
    std::string raw;
    for (auto& [index, piece] : pieces) {
      // Pieces 0, 1 and 3 yield 0 and 1 only; without piece 0, expect stays 0 and nothing is
      // stored.
      if (index != expect) break;
      ++expect;
      if (piece.extended) {
        anyExtended = true;
        std::string_view v = piece.value;
        if (index == 0) {
          std::size_t q1 = v.find('\'');
          std::size_t q2 = q1 == std::string_view::npos ? q1 : v.find('\'', q1 + 1);
          // Without both apostrophes the value is kept whole and no charset is set; utf-8'en'%41
          // gives charset utf-8 and leaves %41.
          if (q2 != std::string_view::npos) {
            charset = std::string(v.substr(0, q1));
            v = v.substr(q2 + 1);
          }
        }
        raw += percentDecode(v);
      } else {
        raw += piece.value;
      }
    }
    // Charset decoding waits for the joined bytes, because a multi-byte character may be split
    // between two pieces.
    joined = anyExtended && !charset.empty() ? DecodeCharset(charset, raw) : raw;
    // An extended value wins over a plain one of the same name.
    if (expect > 0) mt.params[base] = joined;
  }
  return mt;
}

}  // namespace fileText::eml
