// The meta prescan of the HTML standard ("prescan a byte stream to determine
// its encoding"), over a bounded byte range.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/limits.h"
#include "util/encoding_str.h"

namespace util {
namespace {

bool isSpace(unsigned char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }
bool isAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c; }

struct Attribute {
  std::string name;
  std::string value;
};

class Prescanner {
 public:
  // `headOnly`: the scan ends at the end of the head, a "</head>" end tag
  // or a "<body>" start tag.
  Prescanner(std::string_view s, bool headOnly) : s_(s), headOnly_(headOnly) {}

  std::string Run() {
    while (pos_ < s_.size()) {
      if (startsWith("<!--")) {
        // To the first ">" preceded by "--", after the "<".
        std::size_t dashes = s_.find("-->", pos_ + 2);
        if (dashes == std::string_view::npos) return "";
        pos_ = dashes + 2;
      } else if (startsWithMeta()) {
        pos_ += 5;
        auto result = meta();
        if (!result) return "";  // ran out of input
        if (!result->empty()) return *result;
      } else if (pos_ + 1 < s_.size() && s_[pos_] == '<' &&
                 (isAlpha(at(pos_ + 1)) || (at(pos_ + 1) == '/' && pos_ + 2 < s_.size() && isAlpha(at(pos_ + 2))))) {
        std::size_t name = pos_ + 1;
        while (pos_ < s_.size() && !isSpace(at(pos_)) && at(pos_) != '>') ++pos_;
        if (headOnly_ && endsHead(s_.substr(name, pos_ - name))) return "";
        for (;;) {
          auto attr = getAttribute();
          if (!attr) return "";
          if (attr->name.empty()) break;
        }
      } else if (startsWith("<!") || startsWith("</") || startsWith("<?")) {
        std::size_t gt = s_.find('>', pos_ + 2);
        if (gt == std::string_view::npos) return "";
        pos_ = gt;
      }
      ++pos_;
    }
    return "";
  }

 private:
  unsigned char at(std::size_t k) const { return static_cast<unsigned char>(s_[k]); }
  // A tag name (an end tag's with its "/") that ends the head.
  static bool endsHead(std::string_view tag) {
    auto is = [tag](std::string_view name) {
      return tag.size() == name.size() &&
             std::equal(tag.begin(), tag.end(), name.begin(), [](char a, char b) { return lower(a) == b; });
    };
    return is("/head") || is("body");
  }
  bool startsWith(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
  bool startsWithMeta() const {
    if (pos_ + 5 >= s_.size() || s_[pos_] != '<') return false;
    static constexpr std::string_view kMeta = "meta";
    for (std::size_t k = 0; k < 4; ++k) {
      if (lower(at(pos_ + 1 + k)) != kMeta[k]) return false;
    }
    unsigned char c = at(pos_ + 5);
    return isSpace(c) || c == '/';
  }

  // A meta element's attributes: the encoding it declares, "" when it
  // declares none usable, nullopt when the input ended.
  std::optional<std::string> meta() {
    // Of the names that count, those seen: a later one of the same name is
    // passed over, as are all others.
    std::vector<std::string> seen;
    bool gotPragma = false;
    enum { kDontKnow, kNeedPragma, kNoPragma } needPragma = kDontKnow;
    std::optional<std::string> charset;  // "" = failure
    for (;;) {
      auto attr = getAttribute();
      if (!attr) return std::nullopt;
      if (attr->name.empty()) break;
      if (attr->name != "http-equiv" && attr->name != "content" && attr->name != "charset") continue;
      if (std::find(seen.begin(), seen.end(), attr->name) != seen.end()) continue;
      seen.push_back(attr->name);
      if (attr->name == "http-equiv") {
        if (attr->value == "content-type") gotPragma = true;
      } else if (attr->name == "content") {
        std::string enc = encodingFromContent(attr->value);
        if (!enc.empty() && !charset) {
          charset = enc;
          needPragma = kNeedPragma;
        }
      } else if (attr->name == "charset") {
        charset = LookupEncodingLabel(attr->value);
        needPragma = kNoPragma;
      }
    }
    if (needPragma == kDontKnow) return std::string();
    if (needPragma == kNeedPragma && !gotPragma) return std::string();
    if (!charset || charset->empty()) return std::string();
    if (*charset == "utf-16be" || *charset == "utf-16le") return std::string("utf-8");
    if (*charset == "x-user-defined") return std::string("windows-1252");
    return *charset;
  }

  // "get an attribute": nullopt when the input ended, an empty name when
  // there are no more attributes.
  std::optional<Attribute> getAttribute() {
    Attribute a;
    while (pos_ < s_.size() && (isSpace(at(pos_)) || at(pos_) == '/')) ++pos_;
    if (pos_ >= s_.size()) return std::nullopt;
    if (at(pos_) == '>') return a;
    for (;;) {
      if (pos_ >= s_.size()) return std::nullopt;
      unsigned char c = at(pos_);
      if (c == '=' && !a.name.empty()) {
        ++pos_;
        return value(a);
      }
      if (isSpace(c)) break;
      if (c == '/' || c == '>') return a;
      a.name += static_cast<char>(lower(c));
      ++pos_;
    }
    while (pos_ < s_.size() && isSpace(at(pos_))) ++pos_;
    if (pos_ >= s_.size()) return std::nullopt;
    if (at(pos_) != '=') return a;
    ++pos_;
    return value(a);
  }

  std::optional<Attribute> value(Attribute a) {
    while (pos_ < s_.size() && isSpace(at(pos_))) ++pos_;
    if (pos_ >= s_.size()) return std::nullopt;
    unsigned char c = at(pos_);
    if (c == '"' || c == '\'') {
      for (++pos_; pos_ < s_.size(); ++pos_) {
        if (at(pos_) == c) {
          ++pos_;
          return a;
        }
        a.value += static_cast<char>(lower(at(pos_)));
      }
      return std::nullopt;
    }
    if (c == '>') return a;
    for (; pos_ < s_.size(); ++pos_) {
      unsigned char d = at(pos_);
      if (isSpace(d) || d == '>') return a;
      a.value += static_cast<char>(lower(d));
    }
    return std::nullopt;
  }

  // "extract a character encoding from a meta element" on a content value.
  static std::string encodingFromContent(std::string_view s) {
    std::size_t pos = 0;
    for (;;) {
      std::size_t k = s.find("charset", pos);  // the value is lower-cased already
      if (k == std::string_view::npos) return "";
      k += 7;
      while (k < s.size() && isSpace(static_cast<unsigned char>(s[k]))) ++k;
      if (k >= s.size() || s[k] != '=') {
        pos = k;
        continue;
      }
      ++k;
      while (k < s.size() && isSpace(static_cast<unsigned char>(s[k]))) ++k;
      if (k >= s.size()) return "";
      char q = s[k];
      if (q == '"' || q == '\'') {
        std::size_t end = s.find(q, k + 1);
        if (end == std::string_view::npos) return "";
        return LookupEncodingLabel(s.substr(k + 1, end - k - 1));
      }
      std::size_t end = k;
      while (end < s.size() && !isSpace(static_cast<unsigned char>(s[end])) && s[end] != ';') ++end;
      return LookupEncodingLabel(s.substr(k, end - k));
    }
  }

  std::string_view s_;
  bool headOnly_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string PrescanMetaCharset(std::string_view head) { return Prescanner(head, false).Run(); }

std::string PrescanHeadCharset(std::string_view data) {
  return Prescanner(data.substr(0, std::min(data.size(), common::limits::kMaxHtmlHeadScanBytes)), true).Run();
}

}  // namespace util
