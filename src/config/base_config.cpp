#include "config/base_config.h"

#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>

#include "config/json_settings.h"

namespace config {
namespace {

using json = SettingsJson;

constexpr const char* kFileName = "baseconfig.json";

std::optional<std::string> readString(const json& v) {
  if (v.is_string()) return v.get<std::string>();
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
    auto n = IntegerOf<std::remove_reference_t<decltype(field)>>(v);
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
  if (key == "chmunpacker") return setString(cfg.ChmUnpacker);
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
  auto parsed = ParseSettings(*jsonText);
  if (!parsed) return cfg;
  const json& doc = *parsed;
  if (!doc.is_object()) return cfg;  // a wrong-typed document: no field set, no repair

  bool ok = true;
  bool extNull = false;
  for (const auto& [key, value] : doc.items()) {
    if (!applyKey(cfg, LowerAscii(key), value, extNull)) ok = false;
  }
  if (ok) repair(cfg, extNull);
  return cfg;
}

BaseConfig LoadBaseConfig() {
  auto text = ReadSettingsFile(kFileName);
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
