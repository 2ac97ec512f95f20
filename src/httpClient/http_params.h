// Request parameters of one download: extra headers and cookies, given by
// the host as JSON {"headers":[{name:value...}...], "cookies":[{...}...]}.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace httpClient {

struct Cookie {
  std::string name;  // empty: the slot is free
  std::string value;
  std::string path;
  std::string domain;
  std::int64_t expires = 0;  // milliseconds from now; read, not used
};

inline constexpr int kCookieSlots = 128;
// Only the first elements of the "headers" and "cookies" arrays are read.
inline constexpr size_t kMaxParamElements = 128;

struct httpParams {
  std::map<std::string, std::string> headers;  // name as written -> value
  std::array<Cookie, kCookieSlots> cookies;
};

// Malformed JSON, or a value that is not an object, gives empty parameters.
httpParams getHttpParams(const std::string& paramJson);

// The header lines of one request, in the order they are sent.
struct Request {
  std::vector<std::pair<std::string, std::string>> headers;  // canonical name, value
  bool HasHeader(std::string_view canonicalName) const;
};

// "content-type" -> "Content-Type": first letter and every letter after "-"
// upper case, the others lower case.
std::string CanonicalHeaderKey(std::string_view name);

// Applies the parameters to the request: every header under its canonical
// name, then the cookies as one "Cookie" header ("a=1; b=2"). A header whose
// name is not an HTTP token, or a name or value holding CR, LF or NUL, is an
// error and the request must not be sent.
common::Status setRequest(Request& request, const std::string& paramJson);

}  // namespace httpClient
