#include "fileText/xls/yymmdd/yymmdd.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "common/utf.h"

namespace fileText::xls::yymmdd {
namespace {

using Token = Layout::Token;
using Kind = Token::Kind;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
bool isMark(char c) {
  char l = lower(c);
  return l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's';
}
bool startsWithFolded(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (lower(s[at + k]) != word[k]) return false;
  return true;
}

// The bytes of the UTF-8 sequence that starts at `at` (one byte when invalid).
std::size_t sequenceLength(std::string_view s, std::size_t at) {
  std::size_t next = at;
  common::NextUtf8(s, next);
  return next - at;
}

void appendText(std::vector<Token>& out, std::string_view text) {
  if (text.empty()) return;
  if (out.empty() || out.back().kind != Kind::kText) out.push_back(Token{});
  out.back().text.append(text);
}

// An elapsed-time section: [h], [mm], [ss] and the like; 0 otherwise.
char elapsedLetter(std::string_view inside) {
  if (inside.empty()) return 0;
  char l = lower(inside[0]);
  if (l != 'h' && l != 'm' && l != 's') return 0;
  for (char c : inside)
    if (lower(c) != l) return 0;
  return l;
}

// Tokens of the code's section that starts at `i`; `i` ends past the ';'
// that closes it, or at the end of the code.
std::vector<Token> lexSection(std::string_view code, std::size_t& i) {
  std::vector<Token> out;
  while (i < code.size()) {
    char c = code[i];
    if (c == ';') {
      ++i;
      break;
    }
    if (c == '"') {
      std::size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) end = code.size();
      appendText(out, code.substr(i + 1, end - i - 1));
      i = std::min(end + 1, code.size());
    } else if (c == '\\') {
      if (i + 1 >= code.size()) {
        i = code.size();  // a backslash that ends the code escapes nothing
        break;
      }
      std::size_t n = sequenceLength(code, i + 1);
      appendText(out, code.substr(i + 1, n));
      i += 1 + n;
    } else if (c == '_' || c == '*') {
      // "_X" leaves a space as wide as X and "*X" repeats X to fill the
      // cell: X is taken as it stands, never as a layout element. In text
      // the space stays one space and the fill, which has no width to fill,
      // prints nothing.
      if (i + 1 >= code.size()) {
        i = code.size();  // nothing follows to be spaced or repeated
        break;
      }
      if (c == '_') appendText(out, " ");
      i += 1 + sequenceLength(code, i + 1);
    } else if (c == '[') {
      std::size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) end = code.size();
      // Elapsed hours, minutes or seconds print nothing but are neighbours
      // of minutes.
      if (char l = elapsedLetter(code.substr(i + 1, end - i - 1))) out.push_back(Token{Kind::kRun, {}, l, 0, false, true});
      i = end == code.size() ? end : end + 1;
    } else if (startsWithFolded(code, i, "am/pm") || startsWithFolded(code, i, "a/p")) {
      bool shortForm = !startsWithFolded(code, i, "am/pm");
      out.push_back(Token{Kind::kAmPm, {}, 0, 0, shortForm, false});
      i += shortForm ? 3 : 5;
    } else if (isMark(c)) {
      char l = lower(c);
      std::size_t j = i;
      while (j < code.size() && lower(code[j]) == l) ++j;
      out.push_back(Token{Kind::kRun, {}, l, j - i, false, false});
      i = j;
    } else {
      std::size_t n = sequenceLength(code, i);
      appendText(out, code.substr(i, n));
      i += n;
    }
  }
  return out;
}

// An m-run next to an hour or a second is minutes ('n').
void resolveMinutes(std::vector<Token>& tokens) {
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != Kind::kRun || tokens[k].letter != 'm') continue;
    char before = 0, after = 0;
    for (std::size_t b = k; b-- > 0;) {
      if (tokens[b].kind == Kind::kRun) {
        before = tokens[b].letter;
        break;
      }
    }
    for (std::size_t a = k + 1; a < tokens.size(); ++a) {
      if (tokens[a].kind == Kind::kRun) {
        after = tokens[a].letter;
        break;
      }
    }
    if (before == 'h' || after == 's') tokens[k].letter = 'n';
  }
}

void appendNumber(std::string& out, long long v, bool twoDigits) {
  if (v >= 0 && v < 100) {
    if (twoDigits || v >= 10) out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
    return;
  }
  out += std::to_string(v);
}

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

bool IsDateFormat(std::string_view code) {
  std::size_t i = 0;
  while (i < code.size()) {
    std::vector<Token> tokens = lexSection(code, i);
    resolveMinutes(tokens);
    bool time = false, elapsed = false;
    for (const Token& tk : tokens) {
      if (tk.kind != Kind::kRun) continue;
      if (tk.elapsed) {
        elapsed = true;
      } else if (tk.letter == 'y' || tk.letter == 'd' || tk.letter == 'm') {
        return true;
      } else if (tk.letter == 'h' || tk.letter == 's') {
        time = true;
      }
    }
    // A time of day prints as one; elapsed time ([h]:mm) stays a number.
    if (time && !elapsed) return true;
  }
  return false;
}

Layout Layout::Compile(std::string_view code) {
  Layout l;
  std::size_t first = 0;
  l.tokens_ = lexSection(code, first);
  resolveMinutes(l.tokens_);
  for (const Token& tk : l.tokens_) l.twelveHour_ = l.twelveHour_ || tk.kind == Kind::kAmPm;
  return l;
}

void Layout::Append(std::string& out, const util::CivilTime& t) const {
  for (const Token& tk : tokens_) {
    switch (tk.kind) {
      case Kind::kText:
        out += tk.text;
        break;
      case Kind::kAmPm:
        out += t.hour < 12 ? (tk.shortAmPm ? "A" : "AM") : (tk.shortAmPm ? "P" : "PM");
        break;
      case Kind::kRun: {
        if (tk.elapsed) break;
        if (tk.letter == 'y') {
          if (tk.length == 2) appendNumber(out, ((t.year % 100) + 100) % 100, true);
          if (tk.length == 4) {
            char buf[32];
            std::snprintf(buf, sizeof buf, t.year < 0 ? "-%04lld" : "%04lld",
                          static_cast<long long>(t.year < 0 ? -t.year : t.year));
            out += buf;
          }
          break;
        }
        if (tk.letter == 'm' && tk.length == 3) {
          out += kMonths[static_cast<std::size_t>(t.month - 1) % 12];
          break;
        }
        if (tk.length > 2) break;
        bool two = tk.length == 2;
        switch (tk.letter) {
          case 'm': appendNumber(out, t.month, two); break;
          case 'd': appendNumber(out, t.day, two); break;
          case 'h': appendNumber(out, twelveHour_ ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour, two); break;
          case 'n': appendNumber(out, t.minute, two); break;
          case 's': appendNumber(out, t.second, two); break;
          default: break;
        }
        break;
      }
    }
  }
}

std::string Format(const util::CivilTime& t, std::string_view code) {
  std::string out;
  Layout::Compile(code).Append(out, t);
  return out;
}

}  // namespace fileText::xls::yymmdd
