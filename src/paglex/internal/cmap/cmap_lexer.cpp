/*
 * Turns the bytes of a CMap text into objects, one per call, moving pos_ forward through data_.
 * parseObject skips white space and comments, picks a parser by the first one or two bytes, and
 * recurses for arrays and dictionaries under limits on depth and on the number of objects held.
 * ReadLine is a second, stricter way through the same bytes: it scans a whole line of hex strings
 * and integers without building objects, and leaves pos_ alone when the line does not fit.
 */
#include "paglex/internal/cmap/cmap_lexer.h"

#include "paglex/core/byte_class.h"
#include "paglex/core/lexer.h"
#include "paglex/core/string_escape.h"

namespace paglex::internal::cmap {
namespace {

using Kind = cmapObject::Kind;
using core::IsDecimalDigit;
using core::IsDelimiter;
using core::IsWhiteSpace;

common::Error endOfData() { return common::Error(errEndOfData); }

std::uint8_t byteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Stores the byte as the UTF-8 form of the code point with the same value: 0xE9 becomes C3 A9.
void appendLatin1(std::string& out, std::uint8_t b) {
  if (b < 0x80) {
    out.push_back(static_cast<char>(b));
  } else {
    out.push_back(static_cast<char>(0xC0 | (b >> 6)));
    out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
  }
}

}  // namespace

// The pointer leads into this object's own dict, so it is good only while that stays unchanged.
// Null means the key is absent.
const cmapObject* cmapObject::Find(std::string_view key) const {
  for (const auto& e : dict)
    if (e.key == key) return &e.value;
  return nullptr;
}

void cMapParser::skipSpaces() {
  while (pos_ < data_.size() && IsWhiteSpace(byteAt(data_, pos_))) ++pos_;
}

common::Result<cmapObject> cMapParser::parseObject() {
  // The budget of held objects starts anew for each top-level object, and everything nested in it
  // shares that budget.
  held_ = 0;
  return parseObjectAt(0);
}

common::Result<cmapObject> cMapParser::parseObjectAt(int depth) {
  for (;;) {
    skipSpaces();
    // Every object needs two bytes of look-ahead: a lone last byte is never read.
    if (left() < 2) return endOfData();
    std::uint8_t c = byteAt(data_, pos_);
    std::uint8_t next = byteAt(data_, pos_ + 1);
    switch (c) {
      case '%':
        TRY(parseComment());
        continue;
      case '(':
        return parseString();
      case '/':
        return parseName();
      case '<':
        return next == '<' ? parseDict(depth) : parseHexString();
      case '[':
        return parseArray(depth);
      default:
        // A minus sign without a digit after it starts an operand, and so does a leading point as
        // in ".5".
        if (IsDecimalDigit(c) || (c == '-' && IsDecimalDigit(next))) return parseNumber();
        return parseOperand();
    }
  }
}

common::Status cMapParser::parseComment() {
  // Stops before the line end, which the next skipSpaces takes as white space.
  if (left() == 0 || data_[pos_] != '%') return common::Error(errCommentStart);
  while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
  return common::Ok();
}

common::Result<cmapObject> cMapParser::parseName() {
  if (left() == 0) return endOfData();
  std::uint8_t first = byteAt(data_, pos_);
  if (first != '/') {
    std::string msg = kInvalidNameFormat;
    msg.replace(msg.find("%c"), 2, std::string(1, static_cast<char>(first)));
    return common::Error(msg);
  }
  ++pos_;
  cmapObject obj;
  obj.kind = Kind::Name;
  while (pos_ < data_.size()) {
    std::uint8_t b = byteAt(data_, pos_);
    if (IsWhiteSpace(b) || b == '/' || b == '[' || b == '(' || b == ']' || b == '<' || b == '>') break;
    if (b == '#') {
      // The escape is three bytes long, "#" included, so both digits can be read after this check.
      if (left() < 3) return endOfData();
      int hi = core::HexValue(byteAt(data_, pos_ + 1));
      int lo = core::HexValue(byteAt(data_, pos_ + 2));
      if (hi < 0 || lo < 0) return common::Error(kInvalidNameEscape);
      obj.text.push_back(static_cast<char>(hi << 4 | lo));
      pos_ += 3;
      continue;
    }
    appendLatin1(obj.text, b);
    ++pos_;
  }
  return obj;
}

common::Result<cmapObject> cMapParser::parseString() {
  ++pos_;  // (
  cmapObject obj;
  obj.kind = Kind::String;
  // Counts open parentheses. Inner pairs stay in the text, and the string ends at the ")" that
  // brings the count to 0: "(a(b)c)" gives "a(b)c".
  int depth = 1;
  for (;;) {
    if (pos_ >= data_.size()) return endOfData();
    char c = data_[pos_++];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return obj;
    } else if (c == '\\') {
      if (pos_ >= data_.size()) return endOfData();
      char e = data_[pos_++];
      const core::StringEscape escape = core::ReadStringEscape(static_cast<std::uint8_t>(e));
      switch (escape.kind) {
        case core::StringEscapeKind::byte:
          obj.text.push_back(escape.byte);
          break;
        case core::StringEscapeKind::lineContinuation:
          // A backslash before CR LF removes both bytes, as they form one line end.
          if (e == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
          break;
        case core::StringEscapeKind::octal: {
          // The loop below may look at two more bytes without a bounds check of its own, so both
          // must exist even when the escape has a single digit.
          if (left() < 2) return endOfData();
          unsigned value = static_cast<unsigned>(e - '0');
          for (int i = 0; i < 2 && core::IsOctalDigit(byteAt(data_, pos_)); ++i)
            value = value * 8 + static_cast<unsigned>(data_[pos_++] - '0');
          // Three digits can reach 511, and the low eight bits are kept: \101 gives 65, \777 gives
          // 255.
          obj.text.push_back(static_cast<char>(value & 0xFF));
          break;
        }
      }
      continue;
    }
    obj.text.push_back(c);
  }
}

common::Result<cmapObject> cMapParser::parseHexString() {
  ++pos_;  // <
  cmapObject obj;
  obj.kind = Kind::HexString;
  int pending = -1;
  for (;;) {
    skipSpaces();
    if (pos_ >= data_.size()) return endOfData();
    std::uint8_t c = byteAt(data_, pos_++);
    if (c == '>') break;
    int v = core::HexValue(c);
    if (v < 0) continue;  // not a digit: dropped
    if (pending < 0) {
      pending = v;
    } else {
      obj.text.push_back(static_cast<char>(pending << 4 | v));
      pending = -1;
    }
  }
  // An odd last digit becomes the high half of a byte, as if a 0 followed: <ABC> gives AB C0.
  if (pending >= 0) obj.text.push_back(static_cast<char>(pending << 4));
  return obj;
}

common::Status cMapParser::countHeld() {
  // Going over the limit is reported as the end of the data, and so is nesting too deep, so
  // callers see one kind of stop.
  if (++held_ > kMaxHeldObjects) return endOfData();
  return common::Ok();
}

common::Result<cmapObject> cMapParser::parseDict(int depth) {
  if (left() < 2 || data_.substr(pos_, 2) != "<<") return common::Error(errInvalidDict);
  if (depth >= kMaxNesting) return endOfData();
  pos_ += 2;
  cmapObject obj;
  obj.kind = Kind::Dict;
  for (;;) {
    skipSpaces();
    if (left() < 2) return endOfData();
    if (data_.substr(pos_, 2) == ">>") {
      pos_ += 2;
      return obj;
    }
    cmapObject key = TRY(parseName());
    skipSpaces();
    cmapObject value = TRY(parseObjectAt(depth + 1));
    TRY(countHeld());
    bool replaced = false;
    // A repeated key keeps its first place in dict but takes the newest value, so Find meets each
    // key once.
    for (auto& e : obj.dict) {
      if (e.key == key.text) {
        e.value = std::move(value);
        replaced = true;
        break;
      }
    }
    if (!replaced) obj.dict.push_back({std::move(key.text), std::move(value)});
    skipSpaces();
    if (left() < 3) return endOfData();
    // An entry may be closed by "def", as in "/Supplement 0 def"; the word is optional and
    // dropped.
    if (data_.substr(pos_, 3) == "def") pos_ += 3;
  }
}

common::Result<cmapObject> cMapParser::parseArray(int depth) {
  if (depth >= kMaxNesting) return endOfData();
  ++pos_;  // [
  cmapObject obj;
  obj.kind = Kind::Array;
  for (;;) {
    skipSpaces();
    if (pos_ >= data_.size()) return endOfData();
    if (data_[pos_] == ']') {
      ++pos_;
      return obj;
    }
    obj.array.push_back(TRY(parseObjectAt(depth + 1)));
    TRY(countHeld());
  }
}

common::Result<cmapObject> cMapParser::parseNumber() {
  std::size_t length = 0;
  core::NumberValue n = core::ScanNumber(data_.substr(pos_), length);
  pos_ += length;
  cmapObject obj;
  if (n.isFloat) {
    obj.kind = Kind::Float;
    obj.floatValue = n.real;
  } else {
    obj.kind = Kind::Int;
    obj.intValue = n.integer;
  }
  return obj;
}

common::Result<cmapObject> cMapParser::parseOperand() {
  std::size_t start = pos_;
  while (pos_ < data_.size() && !IsWhiteSpace(byteAt(data_, pos_)) && !IsDelimiter(byteAt(data_, pos_))) ++pos_;
  // Reached when a delimiter that starts no object, such as a stray ")", comes first. pos_ has not
  // moved, so another call would fail at the same byte.
  if (pos_ == start) return common::Error(kInvalidOperandEmpty);
  cmapObject obj;
  obj.kind = Kind::Operand;
  obj.text.assign(data_.substr(start, pos_ - start));
  return obj;
}

// In `shape` an "h" takes a hex string into the next slot of `hex`, and another character takes an
// integer into `number`. The caller provides one slot per "h". On false pos_ is unchanged, so
// parseObject can still read the same bytes, but slots already filled keep their new contents.
bool cMapParser::ReadLine(std::string_view shape, hexBytes* hex, std::uint32_t& number) {
  std::size_t at = pos_;
  for (char token : shape) {
    while (at < data_.size() && IsWhiteSpace(byteAt(data_, at))) ++at;
    // parseObject reads no token with fewer than two bytes left.
    if (data_.size() - at < 2) return false;
    if (token == 'h' ? !scanHex(at, *hex++) : !scanInt(at, number)) return false;
  }
  pos_ = at;
  return true;
}

bool cMapParser::scanHex(std::size_t& at, hexBytes& out) const {
  if (data_[at] != '<') return false;
  // The digits and the closing ">" of the longest string taken.
  std::string_view text = data_.substr(at + 1, 2 * hexBytes::kMaxBytes + 1);
  std::size_t i = 0;
  std::size_t n = 0;
  for (; i + 1 < text.size(); i += 2) {
    int hi = core::HexValue(static_cast<std::uint8_t>(text[i]));
    if (hi < 0) break;
    int lo = core::HexValue(static_cast<std::uint8_t>(text[i + 1]));
    if (lo < 0) return false;
    out.bytes[n++] = static_cast<char>(hi << 4 | lo);
  }
  if (i >= text.size() || text[i] != '>') return false;
  out.size = n;
  at += i + 2;
  return true;
}

bool cMapParser::scanInt(std::size_t& at, std::uint32_t& out) const {
  // Nine digits give at most 999999999, which fits in 32 bits, so value cannot overflow. With ten
  // digits i reaches the end of text and the scan fails. A minus sign fails too, since i stays 0.
  constexpr std::size_t kMaxDigits = 9;
  // The digits and the white space after them.
  std::string_view text = data_.substr(at, kMaxDigits + 1);
  std::uint32_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDecimalDigit(static_cast<std::uint8_t>(text[i])); ++i)
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  // A number ends at white space here; any other byte may continue it.
  if (i == 0 || i >= text.size() || !IsWhiteSpace(static_cast<std::uint8_t>(text[i]))) return false;
  out = value;
  at += i;
  return true;
}

}  // namespace paglex::internal::cmap
