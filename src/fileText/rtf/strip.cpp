#include "fileText/rtf/strip.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/limits.h"
#include "common/utf.h"
#include "fileText/rtf/control_words.h"
#include "util/code_page.h"
#include "util/hz_code.h"

namespace fileText::rtf {
namespace {

constexpr std::size_t kMaxWordLetters = 32;
constexpr std::size_t kMaxArgumentDigits = 10;

bool isLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) {
  if (isDigit(c)) return c - '0';
  c |= 0x20;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Bytes that end a run of plain characters.
bool endsRun(unsigned char c) { return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n'; }

// Length of the character at `pos`: a whole UTF-8 sequence, else one byte.
std::size_t charLength(std::string_view s, std::size_t pos) {
  if (static_cast<unsigned char>(s[pos]) < 0x80) return 1;
  std::size_t next = pos;
  common::NextUtf8(s, next);
  return next - pos;
}

// The state a group saves when it opens and gets back when it closes.
struct Group {
  std::int32_t ucskip;
  bool ignorable;
};

class Stripper {
 public:
  // The text is never longer than the document, so it never grows past
  // this (untouched capacity costs no memory).
  explicit Stripper(std::string_view in) : in_(in), utf16_(out_) { out_.reserve(in.size()); }

  std::string Run() {
    const std::size_t n = in_.size();
    while (pos_ < n) {
      switch (in_[pos_]) {
        case '{':
          ++pos_;
          openGroup();
          break;
        case '}':
          ++pos_;
          closeGroup();
          break;
        case '\\':
          backslash();
          break;
        case '\r':
        case '\n':
          // The source's own line breaks: no text, and no end of a \u skip.
          while (pos_ < n && (in_[pos_] == '\r' || in_[pos_] == '\n')) ++pos_;
          break;
        default:
          characters();
          break;
      }
    }
    utf16_.Flush();
    return std::move(out_);
  }

 private:
  void write(std::string_view s) {
    utf16_.Flush();
    out_.append(s);
  }
  void writeChar(char32_t cp) {
    utf16_.Flush();
    common::AppendUtf8(out_, cp);
  }

  void openGroup() {
    curskip_ = 0;
    if (stack_.size() < common::limits::kMaxRtfGroupDepth) {
      stack_.push_back({ucskip_, ignorable_});
    } else if (unsaved_++ == 0) {
      overflowState_ = {ucskip_, ignorable_};
    }
  }

  // Groups beyond the stack's cap all get back the state that held when the
  // first of them opened. A "}" with no group open is ignored.
  void closeGroup() {
    curskip_ = 0;
    Group g;
    if (unsaved_ > 0) {
      --unsaved_;
      g = overflowState_;
    } else if (!stack_.empty()) {
      g = stack_.back();
      stack_.pop_back();
    } else {
      return;
    }
    ucskip_ = g.ucskip;
    ignorable_ = g.ignorable;
  }

  // A run of plain characters, or the one character a \u skip drops.
  void characters() {
    if (curskip_ > 0) {
      --curskip_;
      pos_ += charLength(in_, pos_);
      return;
    }
    std::size_t end = pos_ + 1;
    while (end < in_.size() && !endsRun(static_cast<unsigned char>(in_[end]))) ++end;
    if (!ignorable_) write(in_.substr(pos_, end - pos_));
    pos_ = end;
  }

  void backslash() {
    const std::size_t n = in_.size();
    if (pos_ + 1 >= n) {  // a backslash that ends the data is a plain character
      ++pos_;
      if (curskip_ > 0) {
        --curskip_;
      } else if (!ignorable_) {
        write("\\");
      }
      return;
    }
    auto next = static_cast<unsigned char>(in_[pos_ + 1]);
    if (isLetter(next)) {
      controlWord();
      return;
    }
    if (next == '\'' && pos_ + 3 < n && hexValue(static_cast<unsigned char>(in_[pos_ + 2])) >= 0 &&
        hexValue(static_cast<unsigned char>(in_[pos_ + 3])) >= 0) {
      auto b = static_cast<std::uint8_t>(hexValue(static_cast<unsigned char>(in_[pos_ + 2])) * 16 +
                                         hexValue(static_cast<unsigned char>(in_[pos_ + 3])));
      pos_ += 4;
      hexEscape(b);
      return;
    }
    pos_ += 1 + charLength(in_, pos_ + 1);
    controlSymbol(next);
  }

  void controlSymbol(unsigned char symbol) {
    curskip_ = 0;
    if (symbol == '*') {
      ignorable_ = true;
      return;
    }
    if (ignorable_) return;
    switch (symbol) {
      case '~': writeChar(0xA0); break;
      case '{':
      case '}':
      case '\\': write(std::string_view(reinterpret_cast<const char*>(&symbol), 1)); break;
      // A backslash before a line break ends a paragraph, as \par does.
      case '\r':
      case '\n': write("\n"); break;
      default: break;
    }
  }

  void controlWord() {
    const std::size_t n = in_.size();
    std::size_t at = pos_ + 1;
    const std::size_t wordStart = at;
    while (at < n && at - wordStart < kMaxWordLetters && isLetter(static_cast<unsigned char>(in_[at]))) ++at;
    std::string_view word = in_.substr(wordStart, at - wordStart);

    const std::size_t argStart = at;
    bool negative = false;
    if (at + 1 < n && in_[at] == '-' && isDigit(static_cast<unsigned char>(in_[at + 1]))) {
      negative = true;
      ++at;
    }
    const std::size_t digitStart = at;
    std::int64_t value = 0;  // at most 10 digits: fits
    while (at < n && at - digitStart < kMaxArgumentDigits && isDigit(static_cast<unsigned char>(in_[at]))) {
      value = value * 10 + (in_[at] - '0');
      ++at;
    }
    const bool hasArg = at > digitStart;
    if (negative) value = -value;
    std::string_view argText = in_.substr(argStart, at - argStart);
    if (at < n && in_[at] == ' ') ++at;
    pos_ = at;

    WordAction action = LookupWord(word);
    if (action.kind == WordKind::Unicode && !ignorable_) {
      unicode(hasArg ? value : 0);
      return;
    }
    curskip_ = 0;
    switch (action.kind) {
      case WordKind::Binary:
        // Binary data is neither read as RTF nor written.
        if (hasArg && value > 0) pos_ += static_cast<std::size_t>(std::min<std::uint64_t>(value, n - pos_));
        return;
      case WordKind::Destination:
        ignorable_ = true;
        return;
      default:
        break;
    }
    if (ignorable_) return;
    switch (action.kind) {
      case WordKind::Special: write(action.output); break;
      case WordKind::AnsiCodePage: selectCodePage(argText, value); break;
      case WordKind::UnicodeSkip:
        ucskip_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(hasArg ? value : 0, 0,
                                                                      std::numeric_limits<std::int32_t>::max()));
        break;
      default: break;
    }
  }

  // \uN: N is a UTF-16 unit when negative (N + 65536) or below 65536, so a
  // surrogate pair written as two escapes makes one character; a lone half
  // or a code beyond U+10FFFF gives U+FFFD.
  void unicode(std::int64_t code) {
    if (code < 0) code += 65536;
    if (code >= 0 && code <= 0xFFFF) {
      utf16_.Put(static_cast<std::uint16_t>(code));
    } else {
      writeChar(code > 0 && code <= 0x10FFFF ? static_cast<char32_t>(code) : common::kReplacementChar);
    }
    curskip_ = ucskip_;
  }

  void selectCodePage(std::string_view argText, std::int64_t value) {
    gbk_ = argText == "936";
    codePage_ = nullptr;
    if (!gbk_ && !argText.empty() && argText.size() <= 4 && argText[0] >= '1' && argText[0] <= '9') {
      codePage_ = util::SingleByteCodePage(static_cast<int>(value));
    }
  }

  void hexEscape(std::uint8_t b) {
    if (curskip_ > 0) {
      --curskip_;
      return;
    }
    if (ignorable_) return;
    if (gbk_) {
      // A lead byte waits for the next written hex escape, across other
      // tokens; other bytes stand alone.
      if (gbkLead_ >= 0) {
        const char pair[2] = {static_cast<char>(gbkLead_), static_cast<char>(b)};
        gbkLead_ = -1;
        write(util::GbkToUtf8Bytes(std::string_view(pair, 2)));
      } else if (b >= 0x81 && b <= 0xFE) {
        gbkLead_ = b;
      } else {
        const char single = static_cast<char>(b);
        write(util::GbkToUtf8Bytes(std::string_view(&single, 1)));
      }
    } else if (codePage_ != nullptr && b >= 0x80) {
      char32_t cp = codePage_[b - 0x80];
      writeChar(cp != 0 ? cp : common::kReplacementChar);
    } else {
      writeChar(b);
    }
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::string out_;
  common::Utf16Decoder utf16_;  // pairs the surrogate halves of \u escapes

  std::vector<Group> stack_;
  std::size_t unsaved_ = 0;  // groups open beyond the stack's cap
  Group overflowState_{};
  std::int32_t ucskip_ = 1;
  bool ignorable_ = false;
  std::int64_t curskip_ = 0;

  const std::uint16_t* codePage_ = nullptr;
  bool gbk_ = false;
  int gbkLead_ = -1;
};

}  // namespace

std::string StripRichTextFormat(std::string_view rtf) { return Stripper(rtf).Run(); }

}  // namespace fileText::rtf
