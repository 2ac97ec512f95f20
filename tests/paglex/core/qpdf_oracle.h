// qpdf as an oracle for the PDF parser's tests: running it, and our
// objects in the form of its JSON output (version 2).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "paglex/core/object.h"

namespace paglex::core::testing::qpdf {

inline std::optional<std::string> run(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

inline bool haveQpdf() { return std::system("qpdf --version >/dev/null 2>&1") == 0; }

inline std::string base64Decode(std::string_view in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : in) {
    int v = value(c);
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// An object in the form of qpdf's JSON (version 2): names "/N", strings
// "u:text" (printable ASCII here) or "b:hex", references "N G R"; keys with
// null values left out, as qpdf leaves them out.
inline nlohmann::json toQpdfJson(const PdfObject* obj) {
  switch (obj->Kind()) {
    case PdfKind::Bool: return As<PdfObjectBool>(obj)->Value();
    case PdfKind::Integer: return As<PdfObjectInteger>(obj)->Value();
    case PdfKind::Float: return As<PdfObjectFloat>(obj)->Value();
    case PdfKind::Null: return nullptr;
    case PdfKind::Name: return "/" + std::string(As<PdfObjectName>(obj)->Text());
    case PdfKind::String: {
      std::string_view s = As<PdfObjectString>(obj)->Str();
      bool text = std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
      if (text) return "u:" + std::string(s);
      static const char kHex[] = "0123456789abcdef";
      std::string hex = "b:";
      for (unsigned char c : s) hex += {kHex[c >> 4], kHex[c & 15]};
      return hex;
    }
    case PdfKind::Reference: {
      auto* r = As<PdfObjectReference>(obj);
      return std::to_string(r->ObjectNumber()) + " " + std::to_string(r->GenerationNumber()) + " R";
    }
    case PdfKind::Array: {
      nlohmann::json a = nlohmann::json::array();
      for (PdfObject* e : As<PdfObjectArray>(obj)->Elements()) a.push_back(toQpdfJson(e));
      return a;
    }
    case PdfKind::Dictionary: {
      nlohmann::json d = nlohmann::json::object();
      for (const auto& e : As<PdfObjectDictionary>(obj)->Entries()) {
        if (e.value->Kind() != PdfKind::Null) d["/" + std::string(e.key)] = toQpdfJson(e.value);
      }
      return d;
    }
    default: return "unexpected kind";
  }
}

}  // namespace paglex::core::testing::qpdf
