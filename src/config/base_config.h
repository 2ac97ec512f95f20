// BaseConfig: the library's settings, read from "baseconfig.json" in the
// working directory. One current record, replaced as a whole by Load/Unload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace config {

std::vector<std::string> DefaultTextFileExt();

struct BaseConfig {
  std::string County = "china";
  std::string Tz = "Asia/Shanghai";
  std::string TimeFormat = "2006-01-02 15:04:05";
  std::int64_t MaxSizeOfFileText = 209715200;
  std::int32_t EmlItemsCount = 5;
  std::int32_t ZipItemsCount = 5;
  std::string TempPath = "temp/";
  std::vector<std::string> TextFileExt = DefaultTextFileExt();
  // The program that unpacks CHM files; empty: vostrel-chm-unpack next to
  // the library.
  std::string ChmUnpacker;
};

// Defaults overlaid with "baseconfig.json" from the working directory.
BaseConfig LoadBaseConfig();
// The same rules applied to JSON text (a missing file is `nullptr`).
BaseConfig LoadBaseConfigFromText(const std::string* jsonText);

// The current record; never null (defaults until something is set).
std::shared_ptr<const BaseConfig> Current();
void SetCurrent(std::shared_ptr<const BaseConfig> cfg);

}  // namespace config
