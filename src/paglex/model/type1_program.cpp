/*
 * Reads a font's name and built-in encoding out of the clear-text segment of an embedded program.
 * newFontFileFromStream decodes the stream and cuts it by its length entries; parseASCIIPart then
 * has the text split into a key section and an encoding section, which hand-written line matchers
 * pick apart. The sections and matches are views into the decoded text, so they may be used just
 * while that text lives. Lines that match no pattern are passed over, while a bad start, a missing
 * font dictionary or an oversized code fails the load.
 */
#include "paglex/model/type1_program.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "common/quote.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/internal/textencoding/differences_encoding.h"
#include "paglex/model/errors.h"

namespace paglex::model {
namespace {

// White space of the program's line patterns: SP HT LF FF CR.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWord(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Returns `i` unchanged when no space is there; callers compare the two to demand at least one.
std::size_t skipSpaces(std::string_view s, std::size_t i) {
  while (i < s.size() && isSpace(s[i])) ++i;
  return i;
}
// `i` may equal the size, which compares an empty piece, but must not exceed it, or substr throws.
bool startsAt(std::string_view s, std::size_t i, std::string_view word) { return s.substr(i, word.size()) == word; }

// End of the first "<digits> dict <ws> [dup <ws>] begin", or nothing.
std::optional<std::size_t> findDictStart(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Tries each digit run once, from its first digit. In "12 dict dup begin" the run at 0 matches
    // and the result is 17, just past "begin".
    if (!isDigit(s[i]) || (i > 0 && isDigit(s[i - 1]))) continue;
    std::size_t j = i;
    while (j < s.size() && isDigit(s[j])) ++j;
    if (!startsAt(s, j, " dict")) continue;
    j += 5;
    std::size_t k = skipSpaces(s, j);
    // White space is required here, so "12 dictbegin" does not match.
    if (k == j) continue;
    if (startsAt(s, k, "begin")) return k + 5;
    if (startsAt(s, k, "dup")) {
      std::size_t m = skipSpaces(s, k + 3);
      if (m > k + 3 && startsAt(s, m, "begin")) return m + 5;
    }
  }
  return std::nullopt;
}

// Lines between runs of CR and LF.
std::vector<std::string_view> splitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t i = 0;
  // "a\r\nb\n" gives "a" and "b": a run of breaks counts once, and the break below stops a final
  // one from adding an empty line. Empty text gives one empty line.
  while (i <= s.size()) {
    std::size_t j = s.find_first_of("\r\n", i);
    if (j == std::string_view::npos) j = s.size();
    lines.push_back(s.substr(i, j - i));
    i = j;
    while (i < s.size() && (s[i] == '\r' || s[i] == '\n')) ++i;
    if (i == s.size()) break;
  }
  return lines;
}

// "^\s*/(\S+?)\s+(.+?)\s+def\s*$" over one line.
std::optional<std::pair<std::string_view, std::string_view>> matchKeyLine(std::string_view line) {
  std::size_t i = skipSpaces(line, 0);
  if (i >= line.size() || line[i] != '/') return std::nullopt;
  std::size_t keyStart = ++i;
  while (i < line.size() && !isSpace(line[i])) ++i;
  if (i == keyStart) return std::nullopt;
  std::string_view key = line.substr(keyStart, i - keyStart);
  std::size_t keyEnd = i;
  // The value is found from the end of the line, since it may hold spaces itself: "/FontName
  // /Serif def" gives "FontName" and "/Serif", and "/version (1.0) readonly def" gives the value
  // "(1.0) readonly".
  std::size_t end = line.size();
  while (end > keyEnd && isSpace(line[end - 1])) --end;
  if (end < keyEnd + 4 || line.substr(end - 3, 3) != "def" || !isSpace(line[end - 4])) return std::nullopt;
  std::size_t defAt = end - 3;
  std::size_t runStart = defAt - 1;
  while (runStart > keyEnd && isSpace(line[runStart - 1])) --runStart;
  if (runStart > keyEnd) return std::make_pair(key, line.substr(skipSpaces(line, keyEnd), runStart - skipSpaces(line, keyEnd)));
  // Only white space between key and def: a value of one of its characters
  // when the run is long enough to give both separators.
  if (defAt - keyEnd >= 3) return std::make_pair(key, line.substr(defAt - 2, 1));
  return std::nullopt;
}

// "^\s*dup\s+(\d+)\s*/(\w+?)(?:\.\d+)?\s+put$" over one line; the code
// text and the glyph name.
std::optional<std::pair<std::string_view, std::string_view>> matchEncodingLine(std::string_view line) {
  std::size_t i = skipSpaces(line, 0);
  if (!startsAt(line, i, "dup")) return std::nullopt;
  std::size_t j = skipSpaces(line, i + 3);
  if (j == i + 3) return std::nullopt;
  std::size_t codeStart = j;
  while (j < line.size() && isDigit(line[j])) ++j;
  if (j == codeStart) return std::nullopt;
  std::string_view code = line.substr(codeStart, j - codeStart);
  j = skipSpaces(line, j);
  if (j >= line.size() || line[j] != '/') return std::nullopt;
  std::size_t nameStart = ++j;
  while (j < line.size() && isWord(line[j])) ++j;
  if (j == nameStart) return std::nullopt;
  std::string_view name = line.substr(nameStart, j - nameStart);
  // A numeric suffix is dropped, so "dup 65 /A.1 put" gives "65" and "A"; a dot without digits
  // after it rejects the line.
  if (j < line.size() && line[j] == '.') {
    std::size_t d = ++j;
    while (j < line.size() && isDigit(line[j])) ++j;
    if (j == d) return std::nullopt;
  }
  std::size_t k = skipSpaces(line, j);
  // The line must end right at "put"; even a trailing space rejects it.
  if (k == j || line.substr(k) != "put") return std::nullopt;
  return std::make_pair(code, name);
}

}  // namespace

common::Result<std::pair<std::string_view, std::string_view>> getASCIISections(std::string_view clear) {
  std::optional<std::size_t> start = findDictStart(clear);
  if (!start) return common::Error(core::errTypeCheck);
  std::string_view rest = clear.substr(*start);
  std::size_t enc = rest.find("/Encoding 256 array");
  // A program without its own table, such as one with "/Encoding StandardEncoding def", is all key
  // section; the empty second part tells parseASCIIPart to set no encoder.
  if (enc == std::string_view::npos) return std::make_pair(rest, std::string_view());
  // Searching from `enc` passes over any "readonly def" among the keys before it.
  std::size_t ro = rest.find("readonly def", enc);
  if (ro == std::string_view::npos) return common::Error(core::errTypeCheck);
  return std::make_pair(rest.substr(0, enc), rest.substr(enc, ro - enc));
}

std::map<std::string, std::string> getKeyValues(std::string_view keySection) {
  std::map<std::string, std::string> out;
  for (std::string_view line : splitLines(keySection)) {
    if (auto m = matchKeyLine(line)) out.insert_or_assign(std::string(m->first), std::string(m->second));
  }
  return out;
}

common::Result<te::CharCodeGlyphMap> getEncodings(std::string_view encodingSection) {
  te::CharCodeGlyphMap out;
  for (std::string_view line : splitLines(encodingSection)) {
    auto m = matchEncodingLine(line);
    if (!m) continue;
    std::int64_t code = 0;
    for (char c : m->first) {
      code = code * 10 + (c - '0');
      // Checked after each digit, so the 64-bit value cannot overflow however long the number is.
      if (code > INT32_MAX) return common::Error(core::errTypeCheck);
    }
    out.insert_or_assign(static_cast<te::CharCode>(code), te::GlyphName(m->second));
  }
  return out;
}

common::Status fontFile::loadFromSegments(std::string_view clear, std::string_view /*binary*/) {
  return parseASCIIPart(clear);
}

common::Status fontFile::parseASCIIPart(std::string_view clear) {
  if (clear.size() < 2 || clear.substr(0, 2) != "%!") return common::Error(errInvalidAsciiSegment);
  auto [keys, encoding] = TRY(getASCIISections(clear));
  auto values = getKeyValues(keys);
  // Has to precede the encoding step, which looks for "Dingbats" in this name. A missing key
  // leaves the name empty and is no failure.
  if (auto it = values.find("FontName"); it != values.end()) fontName = it->second;
  if (!encoding.empty()) {
    te::CharCodeGlyphMap table = TRY(getEncodings(encoding));
    // Unknown names read as StandardEncoding, the base of Type1 fonts.
    te::GlyphReading reading{fontName.find("Dingbats") != std::string::npos ? te::DingbatNames::kRead
                                                                              : te::DingbatNames::kUnknown,
                             te::NewStandardEncoder()};
    auto made = te::NewCustomSimpleTextEncoder(table, {}, reading);
    // A failure to build the encoder is not passed on: the font still loads, with `encoder` null.
    if (made.ok()) encoder = *made;
  }
  return common::Ok();
}

std::string fontFile::String() const {
  return "FONTFILE{" + common::BackQuote(fontName) + " encoder=" + (encoder ? encoder->String() : "[None]") + "}";
}

common::Result<FontFilePtr> newFontFileFromStream(core::PdfObject* obj) {
  auto* stream = core::As<core::PdfObjectStream>(core::TraceToDirectObject(obj));
  if (stream == nullptr) return common::Error(core::errTypeCheck);
  std::string data = TRY(core::DecodeStream(*stream));
  auto file = std::make_shared<fontFile>();
  core::PdfObjectDictionary* dict = stream->Dict();
  if (dict != nullptr) {
    if (auto* n = core::As<core::PdfObjectName>(core::TraceToDirectObject(dict->Get("Subtype")))) {
      file->subtype = std::string(n->Text());
      if (file->subtype == "Type1C") return ErrType1CNotSupported();
    }
  }
  auto length = [&](std::string_view key) -> std::int64_t {
    if (dict == nullptr) return 0;
    auto* i = core::As<core::PdfObjectInteger>(core::TraceToDirectObject(dict->Get(key)));
    return i != nullptr && i->Value() > 0 ? i->Value() : 0;  // a negative length counts as 0
  };
  std::uint64_t n = data.size();
  std::uint64_t length1 = static_cast<std::uint64_t>(length("Length1"));
  std::uint64_t length2 = static_cast<std::uint64_t>(length("Length2"));
  // The order matters: with `length1` cut to `n` first, `n - length1` cannot wrap. For 1000 bytes
  // and lengths 900 and 300, the second becomes 100.
  if (length1 > n) length1 = n;
  if (length2 > n - length1) length2 = n - length1;
  // When either length is 0 nothing is parsed, and the result carries at most its subtype.
  if (length1 > 0 && length2 > 0) {
    std::string_view all(data);
    TRY(file->loadFromSegments(all.substr(0, length1), all.substr(length1, length2)));
  }
  return FontFilePtr(std::move(file));
}

}  // namespace paglex::model
