// ZipText on the archives made by tests/fixtures/zip/make_fixtures.py: the
// layout, the position and size limits, name decoding, nested containers,
// hostile names, and an empty temporary directory after every conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/base_config.h"
#include "fileText/file_text.h"
#include "fileText/zip2txt.h"
#include "support/html_pages.h"
#include "support/test_files.h"
#include "zip_writer.h"

namespace {

const std::string kFixtures = std::string(VOSTREL_FIXTURES) + "/zip/";
const std::string kBar(17, '+');

std::string header(const std::string& name) { return kBar + name + kBar + "\n"; }

class ZipReader : public ::testing::Test {
 protected:
  config::BaseConfig config() {
    config::BaseConfig cfg;
    cfg.TempPath = tmp_ + "/";
    return cfg;
  }
  std::string convert(const std::string& file, config::BaseConfig cfg) {
    auto text = fileText::ZipText(cfg).ToText(kFixtures + file);
    EXPECT_TRUE(std::filesystem::is_empty(tmp_)) << file;
    if (!text.ok()) return "error: " + text.error().Text();
    return *text;
  }
  std::string convert(const std::string& file) { return convert(file, config()); }

  TempDir dir_;
  // Deep enough that "../../x" from it stays inside dir_.
  std::string tmp_ = [this] {
    std::string p = dir_.Path() + "/a/b/tmp";
    std::filesystem::create_directories(p);
    return p;
  }();
};

TEST_F(ZipReader, MembersUnderHeaderLines) {
  struct Case {
    const char* file;
    std::string want;
  } cases[] = {
      // A member without a reader keeps its header and the empty line.
      {"two.zip", header("a.txt") + "hello\n\n" + header("b.png") + "\n"},
      // Data descriptors (flag bit 3) are read like any member.
      {"descriptor.zip", header("described.txt") + "described text\n\n"},
      // A member failing its CRC leaves its header; the next one converts.
      {"badcrc.zip", header("bad.txt") + "\n" + header("good.txt") + "good\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.file), c.want) << c.file;
}

TEST_F(ZipReader, OnlyTheFirstEntriesCountDirectoriesIncluded) {
  std::string want;
  for (int i = 1; i <= 4; ++i) want += header("f" + std::to_string(i) + ".txt") + "text " + std::to_string(i) + "\n\n";
  EXPECT_EQ(convert("seven.zip"), want);
  auto cfg = config();
  cfg.ZipItemsCount = 0;
  EXPECT_EQ(convert("seven.zip", cfg), "");
  cfg.ZipItemsCount = 100;
  EXPECT_NE(convert("seven.zip", cfg).find(header("f7.txt") + "text 7\n\n"), std::string::npos);
}

TEST_F(ZipReader, NamesAreUtf8WhenValidOtherwiseGbk) {
  // GBK without flags, UTF-8 without the UTF-8 flag, UTF-8 with it.
  EXPECT_EQ(convert("names.zip"), header("\xE4\xB8\xAD\xE6\x96\x87.txt") + "gbk name\n\n" +
                                      header("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt") + "utf8 name\n\n" +
                                      header("flagged-\xC3\xA9.txt") + "flagged name\n\n");
}

TEST_F(ZipReader, NestedContainersAreNotOpenedAndLargeMembersLeaveNoTrace) {
  auto cfg = config();
  cfg.MaxSizeOfFileText = 100;  // big.txt holds 200 bytes
  EXPECT_EQ(convert("nested.zip", cfg), header("inner.zip") + "\n" + header("mail.eml") + "\n" + header("small.txt") + "small\n\n");
}

TEST_F(ZipReader, HostileNamesNeverReachTheFileSystem) {
  auto cfg = config();
  cfg.ZipItemsCount = 10;
  EXPECT_EQ(convert("hostile.zip", cfg), header("../../escape.txt") + "up\n\n" + header("/tmp/abs.txt") + "abs\n\n" +
                                             header("..\\..\\back.txt") + "back\n\n" + header("a/../../deep.txt") + "deep\n\n");
  // Nothing but the directories made here is left anywhere under dir_.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.Path())) files += !e.is_directory();
  EXPECT_EQ(files, 0u);
}

TEST_F(ZipReader, TableMembersShareTheBudgetOfTheArchive) {
  // A small table, then eight pages and a web archive of three more whose
  // tables are all padding: some 80 KB each, a few hundred bytes packed.
  // What the members give together stays within the grid budget of the
  // archive's own bytes.
  const std::string page = BlankGridPage(15, 20000);
  std::vector<fileText::testing::ZipMember> members{{"small.htm", "<table><tr><td>first</td></tr></table>"}};
  for (int i = 0; i < 8; ++i) members.push_back({"t" + std::to_string(i) + ".htm", page});
  std::string mht = "Content-Type: multipart/related; boundary=b\n\n";
  for (int i = 0; i < 3; ++i) mht += "--b\nContent-Type: text/html\n\n" + page + "\n";
  members.push_back({"parts.mht", mht + "--b--\n"});
  std::string zip = dir_.Write("tables.zip", fileText::testing::MakeZip(members));
  auto cfg = config();
  cfg.ZipItemsCount = 10;
  auto text = fileText::ZipText(cfg).ToText(zip);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_TRUE(HasGrid(*text));
  EXPECT_NE(text->find(header("parts.mht")), std::string::npos);
  EXPECT_LE(text->size(), 16 * 1024 + 10 * std::filesystem::file_size(zip) + 10 * header("parts.mht").size());
}

TEST_F(ZipReader, ThroughTheDispatcher) {
  // The archive's own size is not checked against the limit.
  auto cfg = config();
  cfg.MaxSizeOfFileText = 100;
  auto done = fileText::CheckAndToString(kFixtures + "seven.zip", cfg);
  EXPECT_EQ(done.code, fileText::kCodeOk);
  EXPECT_NE(done.text.find("text 4"), std::string::npos);
  // Not an archive: the archive reader's error, code 1.
  std::string fake = dir_.Write("fake.zip", "this is not a zip archive");
  auto failed = fileText::CheckAndToString(fake, config());
  EXPECT_EQ(failed.code, fileText::kCodeReaderFailed);
  EXPECT_EQ(failed.error.Text(), "zip: not a valid zip file");
  EXPECT_TRUE(std::filesystem::is_empty(tmp_));
}

}  // namespace
