/*
 * Splits a header value into tokens, then parses token ranges into mailboxes or groups. Tokenize
 * drops the white space between tokens, so the parsers find their way by whole tokens such as "<",
 * "@" and ";". A list is cut at commas outside groups, and each piece goes through the same parser
 * as a single address. Names keep their encoded words until JoinAddress decodes them for output.
 */
#include "fileText/eml/address.h"

#include <algorithm>

#include "fileText/eml/encoded_word.h"

namespace fileText::eml {
namespace {

using Tokens = std::vector<std::string>;

// The dot is left out on purpose: Tokenize accepts it only after a first atom character, so "a.b"
// is one token while ".a" becomes "." and "a".
bool isAtomChar(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '*': case '+': case '-': case '/': case '=':
    case '?': case '^': case '_': case '\'': case '{': case '|': case '}': case '~': case '`':
      return true;
    default:
      return false;
  }
}

bool isSpecial(char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case ':': case ';': case '@': case ',':
    case '.': case '"':
      return true;
    default:
      return false;
  }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// A quoted string's content, escapes resolved.
std::string unquote(std::string_view token) {
  // An unclosed quote arrives here as a one-character token and is returned as it is.
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return std::string(token);
  std::string out;
  for (std::size_t i = 1; i + 1 < token.size(); ++i) {
    // The bound keeps the closing quote out of the result: a backslash right before it is copied
    // as itself.
    if (token[i] == '\\' && i + 2 < token.size()) ++i;
    out += token[i];
  }
  return out;
}

// The spacing of the header is gone by now, so tokens are joined with one space: John and "Q.
// Public" give John Q. Public. An empty range gives an empty name.
std::string joinName(Tokens::const_iterator begin, Tokens::const_iterator end) {
  std::string out;
  for (auto it = begin; it != end; ++it) {
    if (it != begin) out += ' ';
    out += unquote(*it);
  }
  return trim(out);
}

common::Result<Address> parseSimpleAddr(Tokens::const_iterator begin, Tokens::const_iterator end) {
  if (end - begin < 2 || begin[1] != "@") return common::Error(errInvalidSimpleAddr);
  Address a;
  a.local = *begin;
  std::string domain;
  for (auto it = begin + 2; it != end; ++it) {
    if (it != begin + 2) domain += ' ';
    domain += *it;
  }
  a.domain = trim(domain);
  return a;
}

common::Result<Address> parseMailboxAddr(Tokens::const_iterator begin, Tokens::const_iterator end) {
  if (begin != end && end[-1] == ">") {
    auto lt = std::find(begin, end, std::string("<"));
    if (lt == end) return common::Error(errSplitTokenNotFound);
    // The last token is ">", so a "<" that was found lies before it and the range between them is
    // valid. For "<>" that range is empty and parseSimpleAddr rejects it.
    Address a = TRY(parseSimpleAddr(lt + 1, end - 1));
    a.name = joinName(begin, lt);
    return a;
  }
  return parseSimpleAddr(begin, end);
}

common::Result<Address> parseAddress(const Tokens& tokens) {
  if (!tokens.empty() && tokens.back() == ";") {
    auto colon = std::find(tokens.begin(), tokens.end(), std::string(":"));
    if (colon == tokens.end()) return common::Error(errSplitTokenNotFound);
    Address g;
    g.group = true;
    g.name = joinName(tokens.begin(), colon);
    auto start = colon + 1;
    // Members are parsed only to check them and are not stored, but one bad member fails the whole
    // group. In "Team: a@b, c@d;" the comma closes the first member and the final ";" the second.
    // Empty members are skipped, so "Team:;" is valid.
    for (auto it = start; it != tokens.end(); ++it) {
      if (*it != "," && *it != ";") continue;
      if (it != start) TRY(parseMailboxAddr(start, it));
      start = it + 1;
    }
    return g;
  }
  return parseMailboxAddr(tokens.begin(), tokens.end());
}

}  // namespace

std::string Address::String() const {
  if (group) return std::string();
  if (!name.empty()) return name + " <" + local + "@" + domain + ">";
  return Email();
}

common::Result<std::vector<std::string>> Tokenize(std::string_view s) {
  Tokens tokens;
  std::size_t pos = 0;
  while (true) {
    while (pos < s.size() && isSpace(s[pos])) ++pos;
    if (pos >= s.size()) break;
    auto c = static_cast<unsigned char>(s[pos]);
    std::size_t end = pos;
    if (isAtomChar(c)) {
      // A dotted atom, or an atom.
      ++end;
      while (end < s.size() && (isAtomChar(static_cast<unsigned char>(s[end])) || s[end] == '.')) ++end;
    } else if (c == '"') {
      // The longest quoted string: up to the last closing quote that is
      // reachable over non-quote characters and escaped quotes.
      std::size_t i = pos + 1;
      std::size_t close = std::string_view::npos;
      while (i < s.size()) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') {
          i += 2;
        } else if (s[i] == '"') {
          close = i;
          break;
        } else {
          ++i;
        }
      }
      // Without a closing quote the token is the quote alone, and scanning goes on with the
      // character after it.
      end = close == std::string_view::npos ? pos + 1 : close + 1;
    } else if (isSpecial(static_cast<char>(c))) {
      end = pos + 1;
    } else {
      return common::Error(errUnidentifiableToken);
    }
    tokens.emplace_back(s.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

common::Result<Address> ParseAddress(std::string_view value) {
  Tokens tokens = TRY(Tokenize(value));
  return parseAddress(tokens);
}

AddressList ParseAddressList(std::string_view value) {
  AddressList list;
  // The whole value is tokenized before it is split, so one unidentifiable character leaves the
  // list empty, while a piece that fails to parse keeps the addresses before it.
  auto tokens = Tokenize(value);
  if (!tokens.ok()) {
    list.status = tokens.error();
    return list;
  }
  Tokens group;
  auto flush = [&]() -> bool {
    // Nothing between two commas is no fault: "a@b,,c@d" gives two addresses.
    if (group.empty()) return true;
    auto addr = parseAddress(group);
    group.clear();
    if (!addr.ok()) {
      list.status = addr.error();
      return false;
    }
    list.addresses.push_back(std::move(*addr));
    return true;
  };
  // Commas inside a group ("Team: a@b, c@d;") belong to it.
  bool inGroup = false;
  for (auto& t : *tokens) {
    if (t == ":") inGroup = true;
    if (t == ";") inGroup = false;
    if (t == "," && !inGroup) {
      if (!flush()) return list;
    } else {
      group.push_back(std::move(t));
    }
  }
  // No comma follows the last address, so it is still pending here. The result can be ignored
  // because flush has already stored any error in the status.
  flush();
  return list;
}

std::string JoinAddress(const std::vector<Address>& addresses, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) out += separator;
    // Name() falls back to the e-mail, so a mailbox without a display name is written as
    // "a@b<a@b>".
    out += DecodeHeader(addresses[i].Name());
    out += '<';
    out += addresses[i].Email();
    out += '>';
  }
  return out;
}

}  // namespace fileText::eml
