#include "config/base_config.h"

#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/limits.h"

namespace config {
namespace {

// Ordered, so that keys apply in file order (the last of two spellings wins).
using json = nlohmann::ordered_json;

constexpr const char* kFileName = "baseconfig.json";

std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::optional<std::string> readString(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

// An integer value that fits the range; fractions, strings and
// out-of-range numbers are refused.
template <typename Int>
std::optional<Int> readInt(const json& v) {
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max()) return std::nullopt;
    return static_cast<Int>(n);
  }
  if (v.is_number_unsigned()) {
    auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
    return static_cast<Int>(n);
  }
  return std::nullopt;
}

bool isBlank(const std::string& s) {
  return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// Applies one key; false when its value has the wrong type (the field keeps
// its value). A null value leaves a field as it is, except the extension
// list, which it empties (the repair then restores the defaults).
bool applyKey(BaseConfig& cfg, const std::string& key, const json& v, bool& extNull) {
  auto setString = [&v](std::string& field) {
    if (v.is_null()) return true;
    auto s = readString(v);
    if (!s) return false;
    field = std::move(*s);
    return true;
  };
  auto setInt = [&v](auto& field) {
    if (v.is_null()) return true;
    auto n = readInt<std::remove_reference_t<decltype(field)>>(v);
    if (!n) return false;
    field = *n;
    return true;
  };
  if (key == "county") return setString(cfg.County);
  if (key == "tz") return setString(cfg.Tz);
  if (key == "timeformat") return setString(cfg.TimeFormat);
  if (key == "maxsizeoffiletext") return setInt(cfg.MaxSizeOfFileText);
  if (key == "emlitemscount") return setInt(cfg.EmlItemsCount);
  if (key == "zipitemscount") return setInt(cfg.ZipItemsCount);
  if (key == "temppath") return setString(cfg.TempPath);
  if (key == "textfileext") {
    if (v.is_null()) {
      cfg.TextFileExt.clear();
      extNull = true;
      return true;
    }
    if (!v.is_array()) return false;
    extNull = false;
    bool ok = true;
    cfg.TextFileExt.clear();
    for (const json& item : v) {
      // A wrong-typed entry stays as an empty entry and fails the read.
      auto s = readString(item);
      if (!s) ok = false;
      cfg.TextFileExt.push_back(s.value_or(std::string()));
    }
    return ok;
  }
  return true;  // keys that name no field are ignored
}

void repair(BaseConfig& cfg, bool extNull) {
  const BaseConfig defaults;
  if (isBlank(cfg.TimeFormat)) cfg.TimeFormat = defaults.TimeFormat;
  if (cfg.MaxSizeOfFileText <= 0) cfg.MaxSizeOfFileText = defaults.MaxSizeOfFileText;
  if (cfg.EmlItemsCount < 1) cfg.EmlItemsCount = 5;
  if (cfg.ZipItemsCount < 1) cfg.ZipItemsCount = 5;
  if (extNull) cfg.TextFileExt = DefaultTextFileExt();
}

std::optional<std::string> readConfigFile() {
  std::FILE* f = std::fopen(kFileName, "rbe");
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

std::mutex& currentMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const BaseConfig>& currentSlot() {
  // The record read when the library is first used stands for the one read
  // at load time.
  static std::shared_ptr<const BaseConfig> slot = std::make_shared<const BaseConfig>(LoadBaseConfig());
  return slot;
}

}  // namespace

std::vector<std::string> DefaultTextFileExt() {
  return {".txt", ".c",    ".h",  ".cpp", ".m",  ".asp",  ".aspx", ".cs",     ".pas",
          ".php", ".vb",   ".bas", ".js", ".css", ".java", ".jsp",  ".go",     ".pl",
          ".perl", ".ps",  ".py",  ".python", ".sql", ".rs", ".dart"};
}

BaseConfig LoadBaseConfigFromText(const std::string* jsonText) {
  BaseConfig cfg;
  if (jsonText == nullptr) return cfg;
  std::string_view text = *jsonText;
  // Files saved by Windows editors often start with a UTF-8 byte-order mark.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // One JSON value is read from the start; whatever follows it is not looked
  // at (a stray line or a second value after the object changes nothing).
  json doc;
  nlohmann::detail::json_sax_dom_parser<json> sax(doc, /*allow_exceptions=*/false);
  bool parsed = json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json,
                                /*strict=*/false);
  if (!parsed || sax.is_errored() || doc.is_null()) return cfg;
  if (!doc.is_object()) return cfg;  // a wrong-typed document: no field set, no repair

  bool ok = true;
  bool extNull = false;
  for (const auto& [key, value] : doc.items()) {
    if (!applyKey(cfg, lowerAscii(key), value, extNull)) ok = false;
  }
  if (ok) repair(cfg, extNull);
  return cfg;
}

BaseConfig LoadBaseConfig() {
  auto text = readConfigFile();
  return LoadBaseConfigFromText(text ? &*text : nullptr);
}

std::shared_ptr<const BaseConfig> Current() {
  std::lock_guard<std::mutex> lock(currentMutex());
  return currentSlot();
}

void SetCurrent(std::shared_ptr<const BaseConfig> cfg) {
  if (cfg == nullptr) cfg = std::make_shared<const BaseConfig>();
  std::lock_guard<std::mutex> lock(currentMutex());
  currentSlot() = std::move(cfg);
}

}  // namespace config
