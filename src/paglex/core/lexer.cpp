// The object lexer: white space, comments, lines and the single readers.
#include "paglex/core/lexer.h"

#include <array>

#include "common/limits.h"
#include "common/utf.h"
#include "paglex/core/byte_class.h"
#include "paglex/core/errors.h"
#include "paglex/core/string_escape.h"

namespace paglex::core {
namespace {

// parseObject tells keywords, references and numbers apart within this many bytes, so a reference
// is recognised only if its R lies inside: "1234567 00000 R" just fits.
constexpr std::size_t kLookAhead = 15;

// White space of the reference pattern (\s: TAB, LF, FF, CR, space).
bool isPatternSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

int hexValue(char c) { return HexValue(static_cast<std::uint8_t>(c)); }

// Length of the reference "-*N\s+G\s+R" at the start of `p` (the "R"
// included), or 0 without a match.
std::size_t matchReference(std::string_view p) {
  std::size_t i = 0, n = p.size();
  if (n < 5) return 0;  // "N G R" at the least
  while (i < n && isPatternSpace(p[i])) ++i;
  while (i < n && p[i] == '-') ++i;
  // Each round takes digits and then at least one space, so "1 0R" does not match. For "12 0 R"
  // the rounds end at 3 and 5, and the result is 6.
  for (int group = 0; group < 2; ++group) {
    std::size_t digits = i;
    while (i < n && IsDecimalDigit(static_cast<std::uint8_t>(p[i]))) ++i;
    if (i == digits) return 0;
    std::size_t spaces = i;
    while (i < n && isPatternSpace(p[i])) ++i;
    if (i == spaces) return 0;
  }
  return i < n && p[i] == 'R' ? i + 1 : 0;
}

// "[+-.]*[0-9.]" at the start of `p`.
bool looksLikeNumber(std::string_view p) {
  std::size_t i = 0;
  bool sawPoint = false;
  while (i < p.size() && (p[i] == '+' || p[i] == '-' || p[i] == '.')) sawPoint |= p[i++] == '.';
  // A point among the leading signs is enough by itself, so "-.5" and "." qualify as "+-3" does,
  // while "+" alone does not.
  return sawPoint || (i < p.size() && IsDecimalDigit(static_cast<std::uint8_t>(p[i])));
}

// Decimal digits as a 32-bit value, saturating at 2147483647.
std::int64_t saturatedDigits(std::string_view digits) {
  std::int64_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    // Tested after every digit, so v stays far inside 64 bits however long the digit run is.
    if (v > 2147483647) return 2147483647;
  }
  return v;
}

// A reader's result as a plain object result.
template <typename T>
common::Result<PdfObject*> widen(common::Result<T*> r) {
  if (!r.ok()) return std::move(r).error();
  return static_cast<PdfObject*>(*r);
}

}  // namespace

common::Result<std::pair<std::int64_t, std::int64_t>> parseReference(std::string_view text) {
  // The match also guards the loops below, which test no length: the R it found stops each of them
  // before the text ends. Minus signs are skipped, so "-3 0 R" gives 3 and 0.
  if (matchReference(text) == 0) return common::Error("unable to parse reference");
  std::size_t i = 0;
  while (isPatternSpace(text[i]) || text[i] == '-') ++i;
  std::int64_t numbers[2];
  for (std::int64_t& number : numbers) {
    std::size_t start = i;
    while (IsDecimalDigit(static_cast<std::uint8_t>(text[i]))) ++i;
    number = saturatedDigits(text.substr(start, i - start));
    while (isPatternSpace(text[i])) ++i;
  }
  return std::pair{numbers[0], numbers[1]};
}

// Counts one level of array or dictionary nesting for its lifetime.
class PdfLexer::nestingGuard {
 public:
  // Counts in the lexer's own depth_, shared by arrays and dictionaries; the destructor takes the
  // level back on every way out, errors included.
  explicit nestingGuard(int& depth) : depth_(depth) { ++depth_; }
  ~nestingGuard() { --depth_; }
  nestingGuard(const nestingGuard&) = delete;
  nestingGuard& operator=(const nestingGuard&) = delete;
  // Asked after the increment, so exactly kMaxObjectNesting levels are accepted.
  bool TooDeep() const { return depth_ > common::limits::kMaxObjectNesting; }

 private:
  int& depth_;
};

PdfLexer::PdfLexer(ByteSource* source, PdfArena* arena, PdfResolver* resolver)
    : source_(source),
      arena_(arena),
      resolver_(resolver),
      ownReader_(source),
      reader_(&ownReader_),
      memoryLimit_(common::limits::kMaxPdfObjectMemory) {}

void PdfLexer::SetSource(ByteSource* source) {
  source_ = source;
  ownReader_.Reset(source);
  reader_ = &ownReader_;
}

void PdfLexer::SetFileOffset(std::int64_t offset) {
  if (offset < 0) offset = 0;
  (void)source_->Seek(offset, Whence::Start);
  // Seeking moves only the source; what the reader had buffered belongs to the old position and
  // must go.
  ownReader_.Reset(source_);
  reader_ = &ownReader_;
}

std::int64_t PdfLexer::GetFileOffset() {
  auto pos = source_->Seek(0, Whence::Current);
  std::int64_t p = pos.ok() ? *pos : 0;
  // The source runs ahead of the lexer by the bytes buffered but not yet taken: a source at 4096
  // with 4000 unread bytes means offset 96.
  return p - static_cast<std::int64_t>(reader_->Buffered());
}

common::Result<std::size_t> PdfLexer::ReadAtLeast(std::span<std::uint8_t> buf, std::size_t n) {
  if (n > buf.size()) return common::Error("failed reading");
  std::size_t total = 0;
  while (total < n) {
    // Offers the whole rest of the buffer, not just the missing part, so the total returned may
    // exceed n.
    std::size_t got = reader_->Read(buf.subspan(total));
    if (got == 0) return common::Error("failed reading");
    total += got;
  }
  return total;
}

common::Result<std::size_t> PdfLexer::skipSpaces() {
  // Settles the common case of no white space without the loop. A negative value goes on to the
  // loop, where Fill comes back empty and the reader's error is returned.
  int first = reader_->PeekByte();
  if (first >= 0 && !IsWhiteSpace(static_cast<std::uint8_t>(first))) return std::size_t{0};
  std::size_t count = 0;
  for (;;) {
    std::string_view chunk = reader_->Fill();
    // Input that ends within white space is an error, and the count so far is lost.
    if (chunk.empty()) return reader_->Err();
    std::size_t i = 0;
    while (i < chunk.size() && IsWhiteSpace(static_cast<std::uint8_t>(chunk[i]))) ++i;
    reader_->Discard(i);
    count += i;
    // A byte that is not white space ended the run; otherwise the run may continue in the next
    // chunk.
    if (i < chunk.size()) return count;
  }
}

// Takes bytes up to, not including, the next CR or LF, appending them to
// `out` when given. The end of input is an error.
static common::Status takeLine(BufferedReader& reader, std::string* out) {
  for (;;) {
    std::string_view chunk = reader.Fill();
    if (chunk.empty()) return reader.Err();
    std::size_t i = chunk.find_first_of("\r\n");
    std::size_t n = i == std::string_view::npos ? chunk.size() : i;
    if (out != nullptr) out->append(chunk.substr(0, n));
    reader.Discard(n);
    // The CR or LF stays unread, for the caller to skip as white space.
    if (i != std::string_view::npos) return common::Ok();
  }
}

common::Status PdfLexer::skipComments() {
  // Takes any mix of white space and comments: the line end that takeLine leaves is consumed by
  // the next skipSpaces. On success the reader stands on a byte that is neither.
  for (;;) {
    TRY(skipSpaces());
    if (reader_->PeekByte() != '%') return common::Ok();
    TRY(takeLine(*reader_, nullptr));
  }
}

common::Result<std::string> PdfLexer::readComment() {
  TRY(skipSpaces());
  if (reader_->PeekByte() != '%') return common::Error("comment should start with %");
  std::string text;
  // The text keeps its "%" and leaves out the line end.
  TRY(takeLine(*reader_, &text));
  return text;
}

common::Result<std::string> PdfLexer::readTextLine() {
  std::string text;
  // Since the line end is left unread, a second call that does not skip it first returns an empty
  // string.
  TRY(takeLine(*reader_, &text));
  return text;
}

common::Result<PdfObject*> PdfLexer::parseObject() {
  // Runs for every array element and dictionary value too, as those come back through here, so a
  // deep or long object stops soon after passing the limit.
  if (arena_->BytesAllocated() > memoryLimit_) return errObjectMemoryLimit;
  for (;;) {
    skipWhite();
    std::string_view two = reader_->Peek(2);
    // A single last byte is a valid start, as in an input ending in "7"; it is refused only if the
    // reader failed. The missing second byte then counts as a space.
    if (two.empty() || (two.size() < 2 && reader_->Failed())) return reader_->Err();
    char second = two.size() == 2 ? two[1] : ' ';
    switch (two[0]) {
      case '(':
        return widen(parseString());
      case '/':
        return widen(parseName());
      case '<':
        if (second == '<') return widen(ParseDict());
        return widen(parseHexString());
      case '[':
        return widen(parseArray());
      case '%':
        (void)readComment();
        // Restarts the outer loop, so any number of comments may precede an object; an input that
        // ended inside the comment is caught by the Peek above.
        continue;
      default:
        break;
    }
    std::string_view peek = reader_->Peek(kLookAhead);
    if (peek.size() >= 4 && peek.starts_with("null")) return parseNull();
    if ((peek.size() >= 5 && peek.starts_with("false")) || (peek.size() >= 4 && peek.starts_with("true"))) {
      return widen(parseBool());
    }
    // Must be tried before numbers, because "12 0 R" also begins like one.
    if (std::size_t len = matchReference(peek)) {
      // `peek` views the reader's bytes, so the numbers are taken before the Discard.
      auto numbers = TRY(parseReference(peek.substr(0, len)));
      reader_->Discard(len);
      return static_cast<PdfObject*>(arena_->MakeReference(PdfReferencePart{resolver_, numbers.first, numbers.second}));
    }
    if (looksLikeNumber(peek)) {
      // A keyword that touches the number ("3endobj") ends it: its "e" is
      // no exponent.
      std::size_t length = 0;
      (void)ScanNumber(peek, length);
      const std::size_t e = peek.substr(0, length).find_first_of("eE");
      // If the scan of "3endobj" reaches the "e", e is 1 and the rest starts with "end": only "3"
      // is scanned again and discarded, leaving "endobj" for the caller.
      if (e != std::string_view::npos && peek.substr(e).starts_with("end")) {
        std::size_t digits = 0;
        NumberValue v = ScanNumber(peek.substr(0, e), digits);
        reader_->Discard(e);
        if (v.isFloat) return static_cast<PdfObject*>(arena_->MakeFloat(v.real));
        return static_cast<PdfObject*>(arena_->MakeInteger(v.integer));
      }
      return parseNumber();
    }
    // Nothing of the unknown token has been discarded, so the caller finds the reader at its first
    // byte.
    return common::Error("object parsing error - unexpected pattern");
  }
}

common::Result<PdfObject*> PdfLexer::parseNull() {
  // Tests the length alone; parseObject has already matched the word.
  if (reader_->Peek(4).size() < 4) return reader_->Err();
  reader_->Discard(4);
  return static_cast<PdfObject*>(MakeNull());
}

common::Result<PdfObjectBool*> PdfLexer::parseBool() {
  // Four bytes are requested first so that "true" at the very end of the input still parses; a
  // request for five would come back short.
  std::string_view p = reader_->Peek(4);
  if (p.size() < 4) return reader_->Err();
  if (p == "true") {
    reader_->Discard(4);
    return arena_->MakeBool(true);
  }
  p = reader_->Peek(5);
  if (p.size() < 5) return reader_->Err();
  if (p == "false") {
    reader_->Discard(5);
    return arena_->MakeBool(false);
  }
  return common::Error("unexpected boolean string");
}

common::Result<PdfObjectName*> PdfLexer::parseName() {
  TRY(readName());
  return arena_->MakeName(scratch_);
}

// Leaves the name in scratch_, without its slash and with #xx escapes decoded. The string readers
// and the next name overwrite scratch_, so the result must be used or copied before reading on.
common::Status PdfLexer::readName() {
  for (;;) {
    int c = reader_->PeekByte();
    if (c < 0) return reader_->Err();
    if (c == '/') {
      reader_->Discard(1);
      break;
    }
    if (c == '%') {
      (void)readComment();
      skipWhite();
      continue;
    }
    std::string text = "invalid name: (";
    // Encoded as a code point, so a byte above 127 still gives a message in valid UTF-8.
    common::AppendUtf8(text, static_cast<char32_t>(c));
    text += ')';
    return common::Error(std::move(text));
  }
  scratch_.clear();
  for (;;) {
    std::string_view chunk = reader_->Fill();
    if (chunk.empty()) {
      if (reader_->AtEof()) break;  // the end of input ends a name
      return reader_->Err();
    }
    std::size_t i = 0;
    while (i < chunk.size() && chunk[i] != '#' && !IsNameEnd(static_cast<std::uint8_t>(chunk[i]))) ++i;
    scratch_.append(chunk.substr(0, i));
    reader_->Discard(i);
    if (i == chunk.size()) continue;
    // The byte that ends the name stays unread, since it may open the next token, as in "/A/B" or
    // "/A[".
    if (chunk[i] != '#') break;
    std::string_view esc = reader_->Peek(3);
    if (esc.size() < 3) return reader_->Err();
    int hi = hexValue(esc[1]), lo = hexValue(esc[2]);
    if (hi >= 0 && lo >= 0) {
      // "#41" gives 4 * 16 + 1 = 65, the letter A.
      scratch_ += static_cast<char>(hi * 16 + lo);
      reader_->Discard(3);
    } else {
      // Without two hex digits the "#" is an ordinary character, and the bytes after it go through
      // the loop again: "A#G1" stays as it is.
      scratch_ += '#';
      reader_->Discard(1);
    }
  }
  return common::Ok();
}

common::Result<PdfObjectString*> PdfLexer::parseString() {
  reader_->Discard(1);  // "("
  std::int64_t depth = 1;  // counts unbalanced "(" of inputs of any size
  scratch_.clear();
  for (;;) {
    std::string_view chunk = reader_->Fill();
    if (chunk.empty()) return reader_->Err();
    std::size_t i = chunk.find_first_of("\\()");
    std::size_t plain = i == std::string_view::npos ? chunk.size() : i;
    scratch_.append(chunk.substr(0, plain));
    reader_->Discard(plain);
    if (i == std::string_view::npos) continue;
    char c = chunk[i];
    reader_->Discard(1);
    if (c == '(') {
      ++depth;
      // Balanced inner parentheses belong to the content: "(a(b)c)" gives a(b)c, and only the ")"
      // met at depth 1 closes the string.
      scratch_ += c;
      continue;
    }
    if (c == ')') {
      if (depth == 1) break;
      --depth;
      scratch_ += c;
      continue;
    }
    int e = reader_->ReadByte();  // the byte after the backslash
    if (e < 0) return reader_->Err();
    const StringEscape escape = ReadStringEscape(static_cast<std::uint8_t>(e));
    switch (escape.kind) {
      case StringEscapeKind::byte:
        scratch_ += escape.byte;
        break;
      case StringEscapeKind::lineContinuation:
        // CR LF after the backslash is one line end; without this the LF would enter the string.
        if (e == '\r' && reader_->PeekByte() == '\n') reader_->Discard(1);
        break;
      case StringEscapeKind::octal: {
        std::string_view more = reader_->Peek(2);
        if (more.size() < 2) return reader_->Err();
        // `e` is the first digit and up to two more follow: "\101" runs through 1 and 8 to 65.
        unsigned value = static_cast<unsigned>(e - '0');
        std::size_t k = 0;
        while (k < 2 && IsOctalDigit(static_cast<std::uint8_t>(more[k]))) value = value * 8 + static_cast<unsigned>(more[k++] - '0');
        reader_->Discard(k);
        // Three digits reach 511, so the high bit is dropped: "\400" is 256 and becomes 0.
        scratch_ += static_cast<char>(value & 0xFF);
        break;
      }
    }
  }
  return arena_->MakeString(scratch_);
}

common::Result<PdfObjectString*> PdfLexer::parseHexString() {
  reader_->Discard(1);  // "<"
  scratch_.clear();
  for (;;) {
    std::string_view chunk = reader_->Fill();
    if (chunk.empty()) return reader_->Err();
    std::size_t i = 0;
    for (; i < chunk.size() && chunk[i] != '>'; ++i) {
      if (!IsWhiteSpace(static_cast<std::uint8_t>(chunk[i]))) scratch_ += chunk[i];
    }
    if (i < chunk.size()) {
      reader_->Discard(i + 1);
      break;
    }
    reader_->Discard(i);
  }
  // An odd count gets a final 0 before decoding: "901FA" is read as 90 1F A0.
  if (scratch_.size() % 2 != 0) scratch_ += '0';
  // Decode in place; the first pair holding a non-hex byte ends the content.
  std::size_t out = 0;
  // Two digits make one byte, so `out` never overtakes `i` and no digit is overwritten before it
  // is read. "41ZZ42" stops at ZZ and gives just "A".
  for (std::size_t i = 0; i + 1 < scratch_.size(); i += 2) {
    int hi = hexValue(scratch_[i]), lo = hexValue(scratch_[i + 1]);
    if (hi < 0 || lo < 0) break;
    scratch_[out++] = static_cast<char>(hi * 16 + lo);
  }
  scratch_.resize(out);
  return arena_->MakeHexString(scratch_);
}

common::Result<PdfObjectArray*> PdfLexer::parseArray() {
  nestingGuard guard(depth_);
  if (guard.TooDeep()) return errNestingTooDeep;
  reader_->Discard(1);  // "["
  // Elements collect on a stack shared by all levels, so the array is made
  // once at its exact size.
  std::size_t base = elements_.size();
  // Takes this array's elements off the shared stack on every return, errors included, so the
  // enclosing array finds its own elements on top again.
  struct truncate {
    std::vector<PdfObject*>& v;
    std::size_t n;
    ~truncate() { v.resize(n); }
  } restore{elements_, base};
  for (;;) {
    skipWhite();
    int c = reader_->PeekByte();
    // Has to be handled here: parseObject would skip the comment itself and then fail on the "]"
    // as an unexpected pattern.
    if (c == '%') {
      // A comment is white space, also just before the "]".
      (void)skipComments();
      c = reader_->PeekByte();
    }
    if (c < 0) return reader_->Err();
    if (c == ']') {
      reader_->Discard(1);
      break;
    }
    PdfObject* obj = TRY(parseObject());
    elements_.push_back(obj);
  }
  PdfObjectArray* arr = arena_->MakeArray();
  arr->Reserve(elements_.size() - base);
  // The pointer is formed only now, since nested arrays may have made the vector reallocate;
  // `base` is an index and survives that. With base 2 and 5 elements on the stack, the last 3 are
  // this array's.
  arr->Append(std::span<PdfObject* const>(elements_.data() + base, elements_.size() - base));
  return arr;
}

common::Result<PdfObjectDictionary*> PdfLexer::ParseDict() {
  nestingGuard guard(depth_);
  if (guard.TooDeep()) return errNestingTooDeep;
  // Consumes both brackets itself, so the reader must stand exactly on "<<" when this is called.
  if (reader_->ReadByte() != '<' || reader_->ReadByte() != '<') return common::Error("invalid dict");
  // Entries collect on a stack shared by all levels, so the dictionary is
  // made once at its size.
  std::size_t base = entries_.size();
  // As in parseArray, nested dictionaries and failed parses leave the stack at the height they
  // found.
  struct truncate {
    std::vector<PdfObjectDictionary::Entry>& v;
    std::size_t n;
    ~truncate() { v.resize(n); }
  } restore{entries_, base};
  for (;;) {
    skipWhite();
    if (reader_->PeekByte() == '%') (void)skipComments();
    std::string_view two = reader_->Peek(2);
    if (two.size() < 2) return reader_->Err();
    // The ">>" is only peeked at and is discarded after the loop. A lone ">" goes on to readName
    // and fails there as an invalid name.
    if (two == ">>") break;
    TRY(readName());
    // Copied because parsing the value may overwrite scratch_.
    std::string_view name = arena_->CopyBytes(scratch_);
    // The length test spares a key that is just "null". The split happens only when a slash comes
    // next: "/Keynull 5" keeps the whole key with the value 5, while "/Keynull /Next" gives Key a
    // null and reads Next as the following key.
    if (name.size() > 4 && name.ends_with("null")) {
      // "/Keynull/Next": a value null run into its key.
      skipWhite();
      int c = reader_->PeekByte();
      if (c < 0) return reader_->Err();
      if (c == '/') {
        entries_.push_back({name.substr(0, name.size() - 4), MakeNull()});
        continue;
      }
    }
    skipWhite();
    PdfObject* value = TRY(parseObject());
    entries_.push_back({name, value});
  }
  reader_->Discard(2);
  PdfObjectDictionary* dict = arena_->MakeDict();
  // Repeated keys are counted separately here, so this is an upper bound on the entries the
  // dictionary ends up with.
  dict->reserveEntries(entries_.size() - base);
  // In order: a repeated key keeps its first place and takes the later value.
  for (std::size_t i = base; i < entries_.size(); ++i) dict->setEntry(entries_[i].key, entries_[i].value, true);
  return dict;
}

}  // namespace paglex::core
