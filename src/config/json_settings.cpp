#include "config/json_settings.h"

#include <cstdio>

#include "common/limits.h"

namespace config {

std::optional<std::string> ReadSettingsFile(const char* name) {
  std::FILE* f = std::fopen(name, "rbe");
  if (f == nullptr) return std::nullopt;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    if (text.size() > common::limits::kMaxConfigFileBytes) break;
  }
  bool failed = std::ferror(f) != 0 || text.size() > common::limits::kMaxConfigFileBytes;
  std::fclose(f);
  if (failed) return std::nullopt;
  return text;
}

std::optional<SettingsJson> ParseSettings(std::string_view text) {
  // Files saved by Windows editors often start with a UTF-8 byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // One JSON value is read from the start; whatever follows it is not looked
  // at (a stray line or a second value after the object changes nothing).
  SettingsJson doc;
  nlohmann::detail::json_sax_dom_parser<SettingsJson> sax(doc, /*allow_exceptions=*/false);
  bool parsed = SettingsJson::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json,
                                        /*strict=*/false);
  if (!parsed || sax.is_errored() || doc.is_null()) return std::nullopt;
  return doc;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool EqualsFoldAscii(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::int64_t> IntegerIn(const SettingsJson& v, std::int64_t lo, std::int64_t hi) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < lo || i > hi) return std::nullopt;
    return i;
  }
  return std::nullopt;
}

}  // namespace config
