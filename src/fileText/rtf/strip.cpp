#include "fileText/rtf/strip.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "common/hex.h"
#include "common/limits.h"
#include "common/utf.h"
#include "fileText/rtf/code_pages.h"
#include "fileText/rtf/control_words.h"

namespace fileText::rtf {
namespace {

constexpr std::size_t kMaxWordLetters = 32;
constexpr std::size_t kMaxArgumentDigits = 10;
constexpr std::int64_t kNoFont = std::numeric_limits<std::int64_t>::min();

bool isLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) { return common::HexDigitValue(static_cast<char>(c)); }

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
  std::int64_t font;
};

class Stripper {
 public:
  // Most text is no longer than the document (8-bit text under a code page
  // may grow to three times its bytes).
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
          groupStart_ = false;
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
          groupStart_ = false;
          characters();
          break;
      }
    }
    utf16_.Flush();
    return std::move(out_);
  }

 private:
  // The output, after any pending half of a \u surrogate pair.
  std::string& text() {
    utf16_.Flush();
    return out_;
  }
  void write(std::string_view s) { text().append(s); }
  void writeChar(char32_t cp) { common::AppendUtf8(text(), cp); }

  // Open groups, those beyond the stack's cap included.
  std::size_t depth() const { return stack_.size() + unsaved_; }

  void openGroup() {
    curskip_ = 0;
    groupStart_ = true;
    if (stack_.size() < common::limits::kMaxRtfGroupDepth) {
      stack_.push_back({ucskip_, ignorable_, font_});
    } else if (unsaved_++ == 0) {
      overflowState_ = {ucskip_, ignorable_, font_};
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
    // A lead byte whose own group ends has no second byte.
    if (lead_ >= 0 && depth() < leadDepth_) endLead();
    ucskip_ = g.ucskip;
    ignorable_ = g.ignorable;
    setFont(g.font);
    if (depth() + 1 < fontTableDepth_) fontTableDepth_ = 0;
  }

  // A run of plain characters, or the one character a \u skip drops. Under
  // a code page each byte is a character (two for a double-byte one);
  // without one, bytes above 0x7F are copied as they are. A waiting lead
  // byte takes the first byte of the run, whatever it is: RichEdit writes
  // a double-byte character whose second byte is ASCII as \'83e.
  void characters() {
    CodePage* page = activePage();
    if (curskip_ > 0) {
      --curskip_;
      pos_ += page != nullptr ? 1 : charLength(in_, pos_);
      return;
    }
    std::size_t end = pos_ + 1;
    while (end < in_.size() && !endsRun(static_cast<unsigned char>(in_[end]))) ++end;
    std::string_view run = in_.substr(pos_, end - pos_);
    pos_ = end;
    if (ignorable_) return;
    std::size_t i = 0;
    if (lead_ >= 0) pairWithLead(static_cast<std::uint8_t>(run[i++]));
    if (page == nullptr) {
      write(run.substr(i));
      return;
    }
    for (; i < run.size(); ++i) {
      auto b = static_cast<std::uint8_t>(run[i]);
      if (b < 0x80) {
        text() += static_cast<char>(b);
      } else if (page->IsLead(b) && i + 1 < run.size()) {
        // A raw pair: its second byte may be any byte.
        page->Pair(b, static_cast<std::uint8_t>(run[i + 1]), text());
        ++i;
      } else {
        putByte(b, *page);
      }
    }
  }

  void backslash() {
    const bool first = groupStart_;
    groupStart_ = false;
    const std::size_t n = in_.size();
    if (pos_ + 1 >= n) {  // a backslash that ends the data is a plain character
      ++pos_;
      if (curskip_ > 0) {
        --curskip_;
      } else if (lead_ >= 0 && !ignorable_) {
        pairWithLead('\\');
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
    controlSymbol(next, first);
  }

  // `first`: the symbol is the first token of its group.
  void controlSymbol(unsigned char symbol, bool first) {
    curskip_ = 0;
    if (symbol == '*') {
      // Marks the group as a destination to skip when unknown; anywhere
      // but at a group's start it means nothing.
      if (first) ignorable_ = true;
      return;
    }
    if (ignorable_) return;
    // An escaped brace or backslash is a byte of the text: the second byte
    // of a waiting lead byte.
    if (lead_ >= 0 && (symbol == '{' || symbol == '}' || symbol == '\\')) {
      pairWithLead(symbol);
      return;
    }
    switch (symbol) {
      case '~':
        endLead();
        writeChar(0xA0);
        break;
      case '_':  // a non-breaking hyphen
        endLead();
        write("-");
        break;
      case '{':
      case '}':
      case '\\': write(std::string_view(reinterpret_cast<const char*>(&symbol), 1)); break;
      // A backslash before a line break ends a paragraph, as \par does.
      case '\r':
      case '\n':
        endLead();
        write("\n");
        break;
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
      case WordKind::FontTable:
        ignorable_ = true;
        fontTableDepth_ = depth() + 1;
        definedFont_ = kNoFont;
        return;
      default:
        break;
    }
    if (fontTableDepth_ != 0) {
      defineFont(action.kind, hasArg, value);
      return;
    }
    if (ignorable_) return;
    switch (action.kind) {
      case WordKind::Special:
        endLead();
        write(action.output);
        break;
      case WordKind::AnsiCodePage: selectCodePage(argText, value); break;
      case WordKind::Font:
        if (hasArg) setFont(value);
        break;
      case WordKind::DefaultFont:
        if (hasArg) {
          deff_ = value;
          pageKnown_ = false;
        }
        break;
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
    endLead();
    if (code < 0) code += 65536;
    if (code >= 0 && code <= 0xFFFF) {
      utf16_.Put(static_cast<std::uint16_t>(code));
    } else {
      writeChar(code > 0 && code <= 0x10FFFF ? static_cast<char32_t>(code) : common::kReplacementChar);
    }
    curskip_ = ucskip_;
  }

  // \ansicpgN: a Windows code page by its number as written (no sign, no
  // leading zero); one that is not known selects none.
  void selectCodePage(std::string_view argText, std::int64_t value) {
    ansiPage_ = nullptr;
    pageKnown_ = false;
    if (!argText.empty() && argText.size() <= 5 && argText[0] >= '1' && argText[0] <= '9' && value <= 65535) {
      ansiPage_ = pages_.Get(static_cast<int>(value));
    }
  }

  // A word inside the font table: \fN starts the definition of font N,
  // \fcharsetN gives it its charset and \cpgN its code page, which wins
  // over the charset's. Everything else there is skipped.
  void defineFont(WordKind kind, bool hasArg, std::int64_t value) {
    if (!hasArg) return;
    if (kind == WordKind::Font) {
      definedFont_ = value;
      return;
    }
    if (definedFont_ == kNoFont || (kind != WordKind::FontCharset && kind != WordKind::FontCodePage)) return;
    if (fontPages_.size() >= common::limits::kMaxRtfFonts && !fontPages_.contains(definedFont_)) return;
    FontPage& font = fontPages_[definedFont_];
    if (kind == WordKind::FontCodePage) {
      if (value > 0 && value <= 65535) font = {static_cast<int>(value), true};
    } else if (!font.fromCpg) {
      font.page = CharsetCodePage(value);
    }
    pageKnown_ = false;
  }

  void setFont(std::int64_t font) {
    if (font != font_) pageKnown_ = false;
    font_ = font;
  }

  // The code page of 8-bit text: the current font's (that of \deff before
  // any \f), else \ansicpg's; nullptr for none or a symbol font.
  CodePage* activePage() {
    if (pageKnown_) return page_;
    page_ = ansiPage_;
    auto it = fontPages_.find(font_ != kNoFont ? font_ : deff_);
    if (it != fontPages_.end() && it->second.page == kSymbolCodePage) {
      page_ = nullptr;
    } else if (it != fontPages_.end() && it->second.page != 0) {
      if (CodePage* fontPage = pages_.Get(it->second.page)) page_ = fontPage;
    }
    pageKnown_ = true;
    return page_;
  }

  void hexEscape(std::uint8_t b) {
    if (curskip_ > 0) {
      --curskip_;
      return;
    }
    if (ignorable_) return;
    if (lead_ >= 0) {
      pairWithLead(b);
    } else if (CodePage* page = activePage()) {
      putByte(b, *page);
    } else {
      writeChar(b);
    }
  }

  // One byte of 8-bit text under a code page. A lead byte of a double-byte
  // page waits for the next byte of the text (raw, escaped in hex, or an
  // escaped brace or backslash), across formatting words and font changes;
  // text of any other kind, or the end of its group, leaves it without a
  // pair. A byte still waiting at the end of the document is dropped.
  void putByte(std::uint8_t b, CodePage& page) {
    if (page.IsLead(b)) {
      lead_ = b;
      leadPage_ = &page;
      leadDepth_ = depth();
    } else {
      page.Single(b, text());
    }
  }
  void pairWithLead(std::uint8_t trail) {
    leadPage_->Pair(static_cast<std::uint8_t>(lead_), trail, text());
    lead_ = -1;
  }
  // A waiting lead byte that gets no second byte is U+FFFD.
  void endLead() {
    if (lead_ < 0) return;
    lead_ = -1;
    writeChar(common::kReplacementChar);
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
  bool groupStart_ = false;  // no token yet since the last "{"
  std::int64_t curskip_ = 0;

  CodePages pages_;
  CodePage* ansiPage_ = nullptr;
  // The code page of a font (0: none), and whether its \cpg named it.
  struct FontPage {
    int page = 0;
    bool fromCpg = false;
  };
  std::unordered_map<std::int64_t, FontPage> fontPages_;  // by font number
  std::int64_t font_ = kNoFont;
  std::int64_t deff_ = kNoFont;
  std::size_t fontTableDepth_ = 0;  // open groups + 1 where \fonttbl stood; 0 outside it
  std::int64_t definedFont_ = kNoFont;
  CodePage* page_ = nullptr;  // activePage(), while pageKnown_
  bool pageKnown_ = false;
  int lead_ = -1;
  CodePage* leadPage_ = nullptr;
  std::size_t leadDepth_ = 0;  // open groups where the lead byte stood
};

}  // namespace

std::string StripRichTextFormat(std::string_view rtf) { return Stripper(rtf).Run(); }

}  // namespace fileText::rtf
