/*
 * Turns a JSON parameter text into header lines on a Request, in two stages. Parsing is lenient:
 * wrongly typed members are skipped or read as empty, and the outcome is collected in httpParams.
 * setRequest is then strict with headers, where one bad name or value fails the call, while
 * cookies are cleaned instead of refused. Of a cookie only the name and value reach the request;
 * path, domain and expires stop in httpParams.
 */
#include "httpClient/http_params.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace httpClient {
namespace {

using Json = nlohmann::json;

// ASCII only: the host's locale must not change names (a Turkish 8-bit
// locale lowers 'I' to a dotless i; Latin-1 counts 0xE4 as a letter).
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiLower(c);
  return out;
}

// A number prints with six decimals after a point: 3 ->
// "3.000000", with a point whatever locale the host has set.
std::string numberText(const Json& v) {
  // With sign, point and six decimals that makes 317 characters at most, so the result's error
  // code needs no check.
  char buf[400];  // the largest double has 309 integer digits
  // Integers pass through double too, so above 2^53 they may round: 9007199254740993 prints as
  // "9007199254740992.000000".
  auto res = std::to_chars(buf, buf + sizeof buf, v.get<double>(), std::chars_format::fixed, 6);
  return std::string(buf, res.ptr);
}

bool isTokenChar(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (!isTokenChar(c)) return false;
  }
  return true;
}

bool hasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Cookie cleaning as RFC 6265 asks: a name keeps only token characters; a
// value keeps only cookie octets (plus space and comma, which make it quoted).
std::string cleanCookieName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (isTokenChar(c)) out += static_cast<char>(c);
  }
  return out;
}

// The quotes go on after cleaning, so they are not stripped themselves: a;b c becomes "ab c",
// quotes included.
std::string cleanCookieValue(std::string_view value) {
  std::string out;
  for (unsigned char c : value) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != ';' && c != '\\') out += static_cast<char>(c);
  }
  if (out.find_first_of(" ,") != std::string::npos) out = "\"" + out + "\"";
  return out;
}

void readHeaders(const Json& array, httpParams& params) {
  size_t taken = 0;
  for (const auto& element : array) {
    if (taken++ >= kMaxParamElements) break;
    if (!element.is_object()) continue;
    for (const auto& [name, value] : element.items()) {
      if (value.is_string()) {
        params.headers[name] = value.get<std::string>();
      } else if (value.is_number()) {
        params.headers[name] = numberText(value);
      }
    }
  }
}

Cookie readCookie(const Json& object) {
  Cookie c;
  for (const auto& [key, value] : object.items()) {
    std::string k = lower(key);
    // Any value that is not a string reads as empty text. The init-capture is there because C++17
    // lambdas cannot capture a structured binding by name.
    auto text = [&v = value]() { return v.is_string() ? v.get<std::string>() : std::string(); };
    if (k == "name") {
      c.name = text();
    } else if (k == "value") {
      c.value = text();
    } else if (k == "path") {
      c.path = text();
    } else if (k == "domain") {
      c.domain = text();
    } else if (k == "expires") {
      c.expires = value.is_number_integer() ? value.get<std::int64_t>() : 0;
    }
  }
  return c;
}

void readCookies(const Json& array, httpParams& params) {
  size_t taken = 0;
  for (const auto& element : array) {
    if (taken++ >= kMaxParamElements) break;
    if (!element.is_object()) continue;
    Cookie c = readCookie(element);
    // Takes the first free slot. A cookie without a name leaves its slot free, so the next one
    // overwrites it; once all slots are named, further cookies are dropped.
    for (auto& slot : params.cookies) {
      if (slot.name.empty()) {
        slot = std::move(c);
        break;
      }
    }
  }
}

}  // namespace

httpParams getHttpParams(const std::string& paramJson) {
  httpParams params;
  Json doc = Json::parse(paramJson, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return params;
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_array()) continue;
    std::string k = lower(key);
    if (k == "headers") readHeaders(value, params);
    if (k == "cookies") readCookies(value, params);
  }
  return params;
}

std::string CanonicalHeaderKey(std::string_view name) {
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    c = upper ? asciiUpper(c) : asciiLower(c);
    upper = (c == '-');
  }
  return out;
}

bool Request::HasHeader(std::string_view canonicalName) const {
  // Exact comparison: "content-type" finds nothing, as names are stored canonical.
  for (const auto& [name, value] : headers) {
    if (name == canonicalName) return true;
  }
  return false;
}

common::Status setRequest(Request& request, const std::string& paramJson) {
  httpParams params = getHttpParams(paramJson);
  // Names differing only in case are separate map entries, so "accept" and "Accept" both end up as
  // "Accept" lines. On an error the headers already appended stay in the request.
  for (const auto& [name, value] : params.headers) {
    if (!isToken(name)) return common::Error("invalid header field name \"" + name + "\"");
    if (hasLineBreakOrNul(value)) return common::Error("invalid header field value for \"" + name + "\"");
    request.headers.emplace_back(CanonicalHeaderKey(name), value);
  }
  std::string cookieLine;
  for (const auto& c : params.cookies) {
    if (c.name.empty()) continue;
    std::string name = cleanCookieName(c.name);
    // A name made up only of characters the cleaning drops, such as "=;", is skipped here; it
    // would otherwise yield a pair with no name.
    if (name.empty()) continue;
    if (!cookieLine.empty()) cookieLine += "; ";
    cookieLine += name + "=" + cleanCookieValue(c.value);
  }
  if (!cookieLine.empty()) {
    // Cookies join a "Cookie" header the caller set, as one line.
    for (auto& [name, value] : request.headers) {
      // Matches any spelling given in the parameters, since names were made canonical above:
      // "cookie" with a=1 and a cookie b=2 give "a=1; b=2".
      if (name == "Cookie") {
        value += "; " + cookieLine;
        return common::Ok();
      }
    }
    request.headers.emplace_back("Cookie", cookieLine);
  }
  return common::Ok();
}

}  // namespace httpClient
