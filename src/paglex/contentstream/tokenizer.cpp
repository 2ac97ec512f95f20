// The readers of the content-stream tokenizer.
#include "paglex/contentstream/tokenizer.h"

#include "common/limits.h"
#include "common/utf.h"
#include "paglex/core/byte_class.h"
#include "paglex/core/errors.h"
#include "paglex/core/string_escape.h"
#include "paglex/core/lexer.h"

namespace paglex::contentstream {

using core::IsWhiteSpace;
using core::PdfObject;

namespace {

// Turns content text into data objects and operator tokens, moving one cursor, pos_, forward over
// the text. parseObject drives the work: it takes a token from readToken, which hands names,
// strings and brackets to their own readers, and repeats until a value is complete with no
// container open. Open arrays and dictionaries live as frames in the shared workspace, where store
// files each finished value under the innermost one. Names and strings pass through the one
// scratch buffer, so each must be turned into an object or a key before the next is read.
bool endsOperator(std::uint8_t c) { return IsWhiteSpace(c) || core::IsDelimiter(c); }

// "invalid name: (", the byte as the character of that code, ")".
common::Error invalidName(int c) {
  std::string text = "invalid name: (";
  // The byte is taken as a code point, so 0xE9 becomes two UTF-8 bytes and the message stays valid
  // UTF-8. The caller has already ruled out -1.
  common::AppendUtf8(text, static_cast<char32_t>(c));
  text += ')';
  return common::Error(std::move(text));
}

// The common numbers of content ("12", "-0.5", "612.04") read in place, with
// the value core::ScanNumber gives them: an integer of at most 15 digits is
// exact, and so is a real's 15 digits over a power of ten up to 1e15, whose
// one division is rounded as from_chars rounds. Anything else (exponents,
// more digits, a second point or sign) is left to ScanNumber: false.
bool scanPlainNumber(const char* p, const char* end, std::size_t& length, core::NumberValue& out) {
  const char* const start = p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  // "612.04" gives mantissa 61204, digits 5 and fraction 2, so 61204 / 100. Leading zeros count as
  // digits too.
  int digits = 0, fraction = 0;
  bool point = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      fraction += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // This limit also keeps fraction within kPowers and the mantissa below 2^53, where a double
  // holds every integer. A longer run may have wrapped the mantissa, but that value is dropped
  // here.
  if (digits == 0 || digits > 15) return false;
  // A byte that would go on with the number in ScanNumber's reading.
  if (p != end && (*p == '.' || *p == 'e' || *p == 'E' || *p == '+' || *p == '-')) return false;
  static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  length = static_cast<std::size_t>(p - start);
  // A point alone makes the number a real: "12." has fraction 0 and gives 12.0, not the integer
  // 12.
  if (point) {
    double v = static_cast<double>(mantissa) / kPowers[fraction];
    out = core::NumberValue{true, negative ? -v : v, 0};
  } else {
    auto v = static_cast<std::int64_t>(mantissa);
    out = core::NumberValue{false, 0.0, negative ? -v : v};
  }
  return true;
}

}  // namespace

std::size_t tokenizer::skipSpaces() {
  std::size_t start = pos_;
  const std::size_t n = text_.size();
  while (pos_ < n && IsWhiteSpace(static_cast<std::uint8_t>(text_[pos_]))) ++pos_;
  // Moves to Size() + 1, the position that means nothing is left: ByteAt gives -1 there and Left()
  // gives 0. The line feed is included in the returned count.
  if (pos_ == n) ++pos_;  // the appended line feed
  return pos_ - start;
}

void tokenizer::skipComments() {
  for (;;) {
    skipSpaces();
    if (ByteAt(pos_) != '%') return;
    // Up to the line end; the appended line feed ends the last comment.
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
  }
}

// The arena copies the bytes out of scratch, so the next name or string may overwrite it. Without
// an arena nothing is allocated.
PdfObject* tokenizer::makeName() {
  if (arena_ == nullptr) return core::MakeNull();
  return arena_->MakeName(work_->scratch);
}

inline PdfObject* tokenizer::makeString(std::string_view bytes, bool isHex) {
  if (arena_ == nullptr) return core::MakeNull();
  return isHex ? arena_->MakeHexString(bytes) : arena_->MakeString(bytes);
}

common::Result<token> tokenizer::parseObject() {
  tokenWorkspace& w = *work_;
  // A call that failed part way leaves its frames, elements and keys behind, so they are dropped
  // here. The buffers are meant to be reused from call to call.
  w.frames.clear();
  w.elements.clear();
  w.keys.clear();
  for (;;) {
    // Stays nullptr unless a closing bracket completes a container below; only then is readToken
    // skipped.
    PdfObject* value = nullptr;
    if (!w.frames.empty()) {
      // One array or dictionary may hold most of the content.
      if (arena_ != nullptr &&
          arena_->BytesAllocated() + w.elements.capacity() * sizeof(PdfObject*) > memoryLimit_) {
        return errContentStreamMemory;
      }
      tokenWorkspace::frame& f = w.frames.back();
      if (f.isArray) {
        skipComments();
        int c = ByteAt(pos_);
        if (c < 0) return core::errEOF;
        if (c == ']') {
          ++pos_;
          value = closeArray();
        }
      } else if (!f.awaitingValue) {
        skipComments();
        // A closing ">>" needs two bytes, and with fewer than two left only the appended line feed
        // can remain.
        if (Left() < 2) return core::errEOF;
        if (ByteAt(pos_) == '>' && ByteAt(pos_ + 1) == '>') {
          pos_ += 2;
          value = closeDict();
        } else {
          TRY(parseName());
          std::string_view key = w.scratch;
          // "/Keynull/Next" reads as the name "Keynull"; the "/" after it makes this key "Key"
          // with a null value, and "Next" is read as the following key. "/Keynull 5" keeps
          // "Keynull" as its key, and so does a key that is just "null", because of the size test.
          if (key.size() > 4 && key.ends_with("null")) {
            // "/Keynull/Next": a null value run into its key.
            skipSpaces();
            int c = ByteAt(pos_);
            if (c < 0) return core::errEOF;
            if (c == '/') {
              if (f.dict != nullptr) f.dict->Set(key.substr(0, key.size() - 4), core::MakeNull());
              continue;
            }
          }
          // Pending keys of nested dictionaries lie end to end in keys. With "A" waiting outside
          // and "BC" inside, keys is "ABC" and the inner base is 1. Only the innermost key reaches
          // the end of the buffer, which is why store can take everything from base on.
          f.base = w.keys.size();
          w.keys += key;
          f.awaitingValue = true;
        }
      }
    }
    if (value == nullptr) {
      dispatched d = TRY(readToken());
      // The new frame is now on top, so the next round reads its first element or key.
      if (d.opened) continue;
      if (!d.tok.isOperator) {
        value = d.tok.object;
      } else if (w.frames.empty()) {
        return d.tok;
      } else if (w.frames.back().isArray) {
        // A stray operator token inside an array ("[(a) - (b)]") is no element.
        continue;
      } else {
        // One as a dictionary value is kept as a string.
        value = makeString(d.tok.op, false);
      }
    }
    // Closing a container has already popped its frame, so this looks at the parent: none means
    // the value is the whole result, otherwise the value is stored in the parent.
    if (w.frames.empty()) return token{value, {}, false};
    store(value);
  }
}

void tokenizer::store(PdfObject* value) {
  tokenWorkspace& w = *work_;
  tokenWorkspace::frame& f = w.frames.back();
  if (f.isArray) {
    if (arena_ != nullptr) w.elements.push_back(value);
    return;
  }
  if (f.dict != nullptr) f.dict->Set(std::string_view(w.keys).substr(f.base), value);
  // Cuts off this key and leaves the outer dictionaries' pending keys in place. The frame then
  // expects a key or ">>" again.
  w.keys.resize(f.base);
  f.awaitingValue = false;
}

common::Status tokenizer::open(bool isArray) {
  tokenWorkspace& w = *work_;
  // Tested before the push, so at most kMaxObjectNesting containers are open at once, however deep
  // the content nests.
  if (w.frames.size() >= static_cast<std::size_t>(common::limits::kMaxObjectNesting)) return core::errNestingTooDeep;
  pos_ += isArray ? 1 : 2;
  core::PdfObjectDictionary* dict = !isArray && arena_ != nullptr ? arena_->MakeDict() : nullptr;
  // For an array, base marks where its elements will start. For a dictionary it is only a
  // placeholder, set anew when each key is read.
  w.frames.push_back({isArray, false, w.elements.size(), dict});
  return common::Ok();
}

// Builds the array only now, when its length is known and can be reserved exactly. In "[1 [2 3]]"
// the inner base is 1: elements 2 and 3 move into the inner array, the vector shrinks back to the
// 1, and parseObject then stores the inner array after it.
PdfObject* tokenizer::closeArray() {
  tokenWorkspace& w = *work_;
  std::size_t base = w.frames.back().base;
  w.frames.pop_back();
  if (arena_ == nullptr) return core::MakeNull();
  core::PdfObjectArray* arr = arena_->MakeArray();
  arr->Reserve(w.elements.size() - base);
  arr->Append(std::span<PdfObject* const>(w.elements.data() + base, w.elements.size() - base));
  w.elements.resize(base);
  return arr;
}

// The dictionary was made by open and filled by store as its values arrived, so only the frame has
// to go. Its last key was already cut from keys.
PdfObject* tokenizer::closeDict() {
  tokenWorkspace& w = *work_;
  core::PdfObjectDictionary* dict = w.frames.back().dict;
  w.frames.pop_back();
  return dict != nullptr ? static_cast<PdfObject*>(dict) : core::MakeNull();
}

common::Result<tokenizer::dispatched> tokenizer::readToken() {
  skipSpaces();
  for (;;) {
    // Any real byte has at least the appended line feed after it, so past this test c1 is a valid
    // byte.
    if (Left() < 2) return core::errEOF;
    const int c0 = ByteAt(pos_), c1 = ByteAt(pos_ + 1);
    switch (c0) {
      case '%':
        skipComments();
        continue;
      case '(':
        TRY(parseString());
        return dispatched{{makeString(work_->scratch, false), {}, false}};
      case '/':
        TRY(parseName());
        return dispatched{{makeName(), {}, false}};
      case '<':
        if (c1 == '<') {
          TRY(open(false));
          return dispatched{{}, true};
        }
        TRY(parseHexString());
        return dispatched{{makeString(work_->scratch, true), {}, false}};
      case '[':
        TRY(open(true));
        return dispatched{{}, true};
      case '+':
      case '-':
        // A sign that does not start a number leaves the switch and is read as an operator.
        if (!core::IsFloatDigit(static_cast<std::uint8_t>(c1))) break;
        [[fallthrough]];
      case '.': case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9': {
        std::size_t length = 0;
        core::NumberValue num;
        // The length is needed even without an arena, since the cursor must still pass the number.
        if (!scanPlainNumber(text_.data() + pos_, text_.data() + text_.size(), length, num)) {
          num = core::ScanNumber(text_.substr(pos_), length);
        }
        pos_ += length;
        PdfObject* obj = core::MakeNull();
        if (arena_ != nullptr) {
          obj = num.isFloat ? static_cast<PdfObject*>(arena_->MakeFloat(num.real))
                            : static_cast<PdfObject*>(arena_->MakeInteger(num.integer));
        }
        return dispatched{{obj, {}, false}};
      }
      default:
        break;
    }
    // "null", "true" and "false" need no delimiter after them.
    std::string_view rest = text_.substr(pos_);
    // "trueq" therefore gives the boolean and then the operator "q". These tests must come before
    // the operator scan, which would take the whole word.
    if (rest.starts_with("null")) {
      pos_ += 4;
      return dispatched{{core::MakeNull(), {}, false}};
    }
    if (rest.starts_with("true") || rest.starts_with("false")) {
      bool v = rest[0] == 't';
      pos_ += v ? 4 : 5;
      return dispatched{{arena_ != nullptr ? static_cast<PdfObject*>(arena_->MakeBool(v)) : core::MakeNull(), {}, false}};
    }
    std::size_t end = pos_;
    while (end < text_.size() && !endsOperator(static_cast<std::uint8_t>(text_[end]))) ++end;
    // The byte is a delimiter that no case above took. The cursor stays on it, so a caller that
    // goes on must move past it first.
    if (end == pos_) return errInvalidOperand;
    token t{nullptr, text_.substr(pos_, end - pos_), true};
    pos_ = end;
    return dispatched{t};
  }
}

// Copies plain runs whole and stops only at "#" or the name's end. readToken calls it on a "/"
// only, so the invalid name error arises where a dictionary key is expected.
common::Status tokenizer::parseName() {
  int first = ByteAt(pos_);
  if (first < 0) return core::errEOF;
  if (first != '/') return invalidName(first);
  ++pos_;
  std::string& out = work_->scratch;
  out.clear();
  const std::size_t n = text_.size();
  for (;;) {
    std::size_t i = pos_;
    while (i < n && text_[i] != '#' && !core::IsNameEnd(static_cast<std::uint8_t>(text_[i]))) ++i;
    out.append(text_.substr(pos_, i - pos_));
    pos_ = i;
    if (i == n || text_[i] != '#') return common::Ok();  // the appended line feed ends a name too
    // "#" needs two bytes after it, and the appended line feed may be one. "/A#42" gives "AB";
    // "/A#4" has a line feed as its second digit and stays "A#4"; "/A#" ends the data.
    if (Left() < 3) {
      pos_ = n + 1;
      return core::errEOF;
    }
    // "#" and two hex digits give that byte; before anything else it is a
    // literal "#". Other bytes, 0x80 to 0xFF included, are kept as they are.
    int hi = core::HexValue(static_cast<std::uint8_t>(ByteAt(i + 1)));
    int lo = core::HexValue(static_cast<std::uint8_t>(ByteAt(i + 2)));
    if (hi >= 0 && lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      pos_ += 3;
    } else {
      out += '#';
      pos_ += 1;
    }
  }
}

// Leaves the decoded bytes in scratch. Bare parentheses nest and are kept, so "(a(b)c)" gives
// "a(b)c"; escaped ones go through ReadStringEscape and never touch depth.
common::Status tokenizer::parseString() {
  ++pos_;  // "("
  std::string& out = work_->scratch;
  out.clear();
  const std::size_t n = text_.size();
  std::uint64_t depth = 1;
  for (;;) {
    if (pos_ >= n) {
      pos_ = n + 1;  // the appended line feed joins the string, then the data end
      return core::errEOF;
    }
    std::size_t i = pos_;
    while (i < n && text_[i] != '\\' && text_[i] != '(' && text_[i] != ')') ++i;
    out.append(text_.substr(pos_, i - pos_));
    if (i == n) {
      pos_ = n + 1;  // the appended line feed joins the string, then the data end
      return core::errEOF;
    }
    pos_ = i + 1;
    char c = text_[i];
    if (c == '(') {
      ++depth;
      out += c;
      continue;
    }
    if (c == ')') {
      if (--depth == 0) return common::Ok();
      out += c;
      continue;
    }
    int e = ByteAt(pos_);  // the byte after the backslash
    if (e < 0) return core::errEOF;
    ++pos_;
    const core::StringEscape escape = core::ReadStringEscape(static_cast<std::uint8_t>(e));
    switch (escape.kind) {
      case core::StringEscapeKind::byte:
        out += escape.byte;
        break;
      case core::StringEscapeKind::lineContinuation:
        // A carriage return and line feed after the backslash count as one line end, so both are
        // dropped.
        if (e == '\r' && ByteAt(pos_) == '\n') ++pos_;
        break;
      case core::StringEscapeKind::octal: {
        if (Left() < 2) {
          pos_ = n + 1;
          return core::errEOF;
        }
        unsigned value = static_cast<unsigned>(e - '0');
        // Takes up to two more digits: "\101" goes 1, 8, 65 and gives "A". Three digits can exceed
        // a byte, and the mask keeps the low eight bits, so "\777" gives 255.
        for (int k = 0; k < 2 && core::IsOctalDigit(static_cast<std::uint8_t>(ByteAt(pos_))); ++k) {
          value = value * 8 + static_cast<unsigned>(ByteAt(pos_++) - '0');
        }
        out += static_cast<char>(value & 0xFF);
        break;
      }
    }
  }
}

// Gathers the hex digits in scratch first, then packs them in pairs. "<90 1F A>" collects "901FA",
// gains a final "0" and gives the bytes 90 1F A0.
common::Status tokenizer::parseHexString() {
  ++pos_;  // "<"
  std::string& out = work_->scratch;
  out.clear();
  const std::size_t n = text_.size();
  while (pos_ < n && text_[pos_] != '>') {
    auto c = static_cast<std::uint8_t>(text_[pos_++]);
    if (core::HexValue(c) >= 0) out += static_cast<char>(c);  // anything else is dropped
  }
  if (pos_ == n) {
    pos_ = n + 1;
    return core::errEOF;
  }
  ++pos_;  // ">"
  if (out.size() % 2 != 0) out += '0';
  std::size_t bytes = out.size() / 2;
  // Packing in place works because byte i is written after digits 2i and 2i + 1 are read, so no
  // unread digit is overwritten.
  for (std::size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<char>(core::HexValue(static_cast<std::uint8_t>(out[2 * i])) * 16 +
                               core::HexValue(static_cast<std::uint8_t>(out[2 * i + 1])));
  }
  out.resize(bytes);
  return common::Ok();
}

}  // namespace paglex::contentstream
