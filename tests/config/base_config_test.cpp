/*
 * Checks how the configuration is read from JSON text or from baseconfig.json in the working
 * directory, and how the current record is shared between threads. Reading starts from defaults,
 * applies the keys it can, and repairs out-of-range values only if the whole read succeeded. The
 * shared record is replaced as a whole, so a reader holding the old one is not disturbed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "config/base_config.h"

namespace {

// The loader takes a pointer, so that no text at all (null) can be told from empty text.
config::BaseConfig fromText(const std::string& text) { return config::LoadBaseConfigFromText(&text); }

TEST(BaseConfig, DefaultsWhenMissingMalformedOrNull) {
  // A syntax error discards everything: the unclosed object names "UTC", yet Tz keeps its default.
  for (const config::BaseConfig& cfg :
       {config::LoadBaseConfigFromText(nullptr), fromText("{\"tz\": \"UTC\""), fromText("null"), fromText(""),
        fromText("[1,2]"), fromText("nullx"), fromText("{\"tz\" \"UTC\"}")}) {
    EXPECT_EQ(cfg.County, "china");
    EXPECT_EQ(cfg.Tz, "Asia/Shanghai");
    EXPECT_EQ(cfg.TimeFormat, "2006-01-02 15:04:05");
    EXPECT_EQ(cfg.MaxSizeOfFileText, 209715200);
    EXPECT_EQ(cfg.EmlItemsCount, 5);
    EXPECT_EQ(cfg.ZipItemsCount, 5);
    EXPECT_EQ(cfg.TempPath, "temp/");
    ASSERT_EQ(cfg.TextFileExt.size(), 25u);
    EXPECT_EQ(cfg.TextFileExt.front(), ".txt");
    EXPECT_EQ(cfg.TextFileExt.back(), ".dart");
  }
}

TEST(BaseConfig, OnlyTheFirstValueIsRead) {
  // Whatever follows the first value is never looked at.
  EXPECT_EQ(fromText("{\"tz\": \"UTC\"} trailing").Tz, "UTC");
  EXPECT_EQ(fromText("{\"tz\": \"UTC\"}\n{\"tz\": \"Europe/Paris\"}").Tz, "UTC");
  // The zero is replaced by 5, which shows that the stray comma did not count as a failed read.
  EXPECT_EQ(fromText("{\"zipItemsCount\": 0},").ZipItemsCount, 5);  // the read succeeded: repairs run
}

TEST(BaseConfig, KeysCaseInsensitiveUnknownIgnored) {
  auto cfg = fromText(R"({"TEMPPATH": "/var/tmp/v/", "Tz": "UTC", "timeformat": "15:04", "unknown": [1],
                          "MaxSizeOfFileText": 1048576, "emlItemsCount": 9, "ZIPITEMSCOUNT": 2,
                          "textFileExt": [".md"], "county": "x"})");
  EXPECT_EQ(cfg.TempPath, "/var/tmp/v/");
  EXPECT_EQ(cfg.Tz, "UTC");
  EXPECT_EQ(cfg.TimeFormat, "15:04");
  EXPECT_EQ(cfg.MaxSizeOfFileText, 1048576);
  EXPECT_EQ(cfg.EmlItemsCount, 9);
  EXPECT_EQ(cfg.ZipItemsCount, 2);
  EXPECT_EQ(cfg.TextFileExt, std::vector<std::string>{".md"});
  EXPECT_EQ(cfg.County, "x");
  EXPECT_EQ(fromText(R"({"TempPath": "a/"})").TempPath, "a/");
  // Without the key the field stays empty.
  EXPECT_EQ(cfg.ChmUnpacker, "");  // the helper next to the library
  EXPECT_EQ(fromText(R"({"ChmUnpacker": "/opt/x/unpack"})").ChmUnpacker, "/opt/x/unpack");
}

// Each case pairs a value needing repair with one that may fail the read, so the outcome shows
// whether repairs ran. A zero or negative count turns into 5 after a good read but stays as given
// after a failed one.
TEST(BaseConfig, RepairsOnlyAfterASuccessfulRead) {
  struct Case {
    const char* json;
    std::int64_t maxSize;
    std::int32_t zipItems;
    std::int32_t emlItems;
    const char* timeFormat;
  } cases[] = {
      {R"({"zipItemsCount": 0})", 209715200, 5, 5, "2006-01-02 15:04:05"},
      {R"({"maxSizeOfFileText": -1, "emlItemsCount": -3, "timeFormat": "  \t"})", 209715200, 5, 5,
       "2006-01-02 15:04:05"},
      // a wrong type fails the read: the other keys apply, no repair runs
      {R"({"zipItemsCount": 0, "maxSizeOfFileText": "big"})", 209715200, 0, 5, "2006-01-02 15:04:05"},
      {R"({"zipItemsCount": 1.5, "emlItemsCount": 0})", 209715200, 5, 0, "2006-01-02 15:04:05"},
      {R"({"zipItemsCount": 2147483648, "timeFormat": ""})", 209715200, 5, 5, ""},
      {R"({"maxSizeOfFileText": 1e3, "zipItemsCount": -1})", 209715200, -1, 5, "2006-01-02 15:04:05"},
      {R"({"timeFormat": 7, "zipItemsCount": 0})", 209715200, 0, 5, "2006-01-02 15:04:05"},
      {R"({"maxSizeOfFileText": 9223372036854775807})", 9223372036854775807, 5, 5, "2006-01-02 15:04:05"},
      // null leaves a field as it is and is no failure
      {R"({"zipItemsCount": null, "emlItemsCount": 0})", 209715200, 5, 5, "2006-01-02 15:04:05"},
  };
  for (const auto& c : cases) {
    auto cfg = fromText(c.json);
    EXPECT_EQ(cfg.MaxSizeOfFileText, c.maxSize) << c.json;
    EXPECT_EQ(cfg.ZipItemsCount, c.zipItems) << c.json;
    EXPECT_EQ(cfg.EmlItemsCount, c.emlItems) << c.json;
    EXPECT_EQ(cfg.TimeFormat, c.timeFormat) << c.json;
  }
}

TEST(BaseConfig, TextFileExtNullEmptyAndWrongTyped) {
  EXPECT_EQ(fromText(R"({"textFileExt": null})").TextFileExt.size(), 25u);
  // An explicit empty list is kept and not refilled with the 25 defaults.
  EXPECT_TRUE(fromText(R"({"textFileExt": []})").TextFileExt.empty());
  EXPECT_EQ(fromText(R"({"textFileExt": ".txt"})").TextFileExt.size(), 25u);  // wrong type: unchanged
  // An element of the wrong type keeps its place in the list as an empty string.
  EXPECT_EQ(fromText(R"({"textFileExt": [".a", 3]})").TextFileExt, (std::vector<std::string>{".a", ""}));
}

// Runs in a private working directory, where LoadBaseConfig looks.
class BaseConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the switch, so TearDown can return here and then delete the directory.
    old_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vostrel-cfg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_, dir_;
};

TEST_F(BaseConfigFile, ReadsWorkingDirectoryFileWithOrWithoutMark) {
  EXPECT_EQ(config::LoadBaseConfig().TempPath, "temp/");  // no file: defaults
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the next load reads it.
  std::ofstream("baseconfig.json", std::ios::binary) << "\xEF\xBB\xBF{\"tempPath\": \"bom/\"}";
  EXPECT_EQ(config::LoadBaseConfig().TempPath, "bom/");
  std::ofstream("baseconfig.json", std::ios::binary | std::ios::trunc) << "{\"tempPath\": \"plain/\"}";
  EXPECT_EQ(config::LoadBaseConfig().TempPath, "plain/");
}

TEST(CurrentConfig, SwappedWholeAndNeverNull) {
  // Holds a reference to the old record across the swap. The later check for "temp/" needs the
  // defaults to be current here, so a test that runs earlier must not leave another record set.
  auto before = config::Current();
  ASSERT_NE(before, nullptr);
  auto mine = std::make_shared<config::BaseConfig>();
  mine->TempPath = "swapped/";
  config::SetCurrent(mine);
  EXPECT_EQ(config::Current()->TempPath, "swapped/");
  EXPECT_EQ(before->TempPath, "temp/") << "a record held by a reader stays as it was";
  // Readers and a writer at once (run under the sanitizers).
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([] {
      // Each call to Current returns an owning pointer that lasts until the end of the expression,
      // so the record cannot be freed by a swap while its TempPath is read.
      for (int k = 0; k < 1000; ++k) ASSERT_FALSE(config::Current()->TempPath.empty());
    });
  }
  // Replaces the record 200 times while four readers make 1000 reads each.
  for (int k = 0; k < 200; ++k) config::SetCurrent(std::make_shared<config::BaseConfig>());
  for (auto& t : threads) t.join();
  // Setting null must still leave readers a record to use, here one with the default path.
  config::SetCurrent(nullptr);
  EXPECT_EQ(config::Current()->TempPath, "temp/");
}

}  // namespace
