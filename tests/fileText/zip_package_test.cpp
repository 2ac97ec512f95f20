// ZIP members: lookup by case-folded name, the walk, and hostile archives
// (bombs, lying headers, damaged data, names that look like paths).
#include <gtest/gtest.h>

#include "fileText/zip_package.h"
#include "support/test_files.h"
#include "zip_writer.h"

namespace fileText {
namespace {

using testing::MakeZip;
using testing::ZipMember;

constexpr std::uint64_t kCap = 1 << 20;

TEST(ZipPackageTest, UnzipFindsMembersWithoutRegardToCase) {
  TempDir dir;
  std::string path = dir.Write("a.zip", MakeZip({{"Word/", ""}, {"word/Document.XML", "first"}, {"WORD/document.xml", "second"},
                                                 {"Straße/ÄB.xml", "umlaut"}}));
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"word/document.xml", "first"},  // the first of two that differ in case
      {"WORD/DOCUMENT.XML", "first"},
      {"straße/äb.XML", "umlaut"},
      {"word/", ""},  // directories take part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "kept:";
    ASSERT_TRUE(Unzip(path, c.name, out, kCap).ok());
    EXPECT_EQ(out, std::string("kept:") + c.want);
  }
  std::string out = "unchanged";
  auto missing = Unzip(path, "word/missing.xml", out, kCap);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "not find file of word/missing.xml");
  EXPECT_EQ(out, "unchanged");
}

TEST(ZipPackageTest, EntriesKeepRawNamesFlagsAndOrder) {
  std::string zip = MakeZip({{"b.txt", "bb", false}, {"../../etc/passwd", "x"}, {std::string("n\0ul", 4), "y"}});
  auto pkg = ZipPackage::OpenMemory(zip, kCap);
  ASSERT_TRUE(pkg.ok()) << pkg.error().Text();
  const auto& e = (*pkg)->Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].name, "b.txt");
  EXPECT_EQ(e[0].method, 0);
  EXPECT_EQ(e[0].uncompressedSize, 2u);
  EXPECT_EQ(e[1].name, "../../etc/passwd");  // only ever a lookup key
  EXPECT_EQ(e[1].method, 8);
  EXPECT_EQ(e[2].name, std::string("n\0ul", 4));
  std::string out;
  ASSERT_TRUE((*pkg)->ReadMember("../../etc/passwd", out).ok());
  EXPECT_EQ(out, "x");
}

TEST(ZipPackageTest, HostileMembersFailWithClearErrors) {
  std::string big(3 * kCap, 'z');
  struct Case {
    const char* label;
    ZipMember member;
    const common::ErrorId* want;
  } cases[] = {
      {"bomb", {"m", big}, &errZipMemberTooLarge},
      {"bomb declaring a small size", {"m", big, true, 10}, &errZipChecksum},
      {"bomb declaring a huge size", {"m", big, true, 0xF0000000ll}, &errZipMemberTooLarge},
      {"short stored data", {"m", "abc", false, 10}, &errZipShort},
      {"bad checksum", {"m", "abc", true, -1, 1234}, &errZipChecksum},
      {"encrypted", {"m", "abc", true, -1, -1, 1}, &errZipEncrypted},
      {"bzip2", {"m", "abc", false, -1, -1, 0, 12}, &errZipAlgorithm},
      {"corrupt deflate", {"m", "\xFF\xFF\xFF\xFF", false, 100, -1, 0, 8}, &errZipCorrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string zip = MakeZip({c.member});
    auto pkg = ZipPackage::OpenMemory(zip, kCap);
    ASSERT_TRUE(pkg.ok()) << pkg.error().Text();
    std::string out;
    auto st = (*pkg)->Read(0, out);
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(common::Is(st.error(), *c.want)) << st.error().Text();
    EXPECT_LE(out.size(), kCap);
  }
  // The message names the member and the cap.
  std::string zip = MakeZip({{"word/document.xml", big}});
  auto pkg = ZipPackage::OpenMemory(zip, kCap);
  ASSERT_TRUE(pkg.ok());
  std::string out;
  EXPECT_EQ((*pkg)->Read(0, out).error().Text(),
            "zip: member word/document.xml is larger than the maximum of 1048576 bytes");
  // A member's name goes into it escaped and bounded.
  zip = MakeZip({{"word/a\nb\x1b[0m" + std::string(60000, 'n') + ".xml", big}});
  pkg = ZipPackage::OpenMemory(zip, kCap);
  ASSERT_TRUE(pkg.ok());
  const std::string text = (*pkg)->Read(0, out).error().Text();
  EXPECT_TRUE(text.starts_with("zip: member word/a\\nb\\x1b[0mnnn")) << text;
  EXPECT_TRUE(text.ends_with("...[cut: 60016 bytes] is larger than the maximum of 1048576 bytes")) << text;
  EXPECT_LE(text.size(), 300u);
}

TEST(ZipPackageTest, DamagedArchivesDoNotOpen) {
  std::string good = MakeZip({{"a", "hello"}});
  for (const std::string& bytes : {std::string(), std::string("PK\x03\x04"), good.substr(0, good.size() - 5),
                                   std::string("not a zip at all, just text")}) {
    auto pkg = ZipPackage::OpenMemory(bytes, kCap);
    ASSERT_FALSE(pkg.ok());
    EXPECT_TRUE(common::Is(pkg.error(), errZipNotValid));
  }
  auto missing = ZipPackage::Open("/nonexistent/dir/x.zip", kCap);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().Text().find("/nonexistent/dir/x.zip"), std::string::npos);
}

TEST(ZipPackageTest, ListZipFileWalksFilesInDirectoryOrder) {
  TempDir dir;
  std::string path = dir.Write("m.zip", MakeZip({{"d/", ""}, {"d/one", "1"}, {"two", "22"}, {"e/", ""}, {"three", "333"}}));
  std::vector<std::string> seen;
  auto all = ListZipFile(path, [&](const ZipEntry& e, ZipPackage& pkg, std::size_t i) -> common::Result<bool> {
    std::string data;
    TRY(pkg.Read(i, data));
    seen.push_back(e.name + "=" + data);
    return true;
  }, kCap);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"d/one=1", "two=22", "three=333"}));

  int calls = 0;
  EXPECT_TRUE(ListZipFile(path, [&](const ZipEntry&, ZipPackage&, std::size_t) -> common::Result<bool> {
    ++calls;
    return false;
  }, kCap).ok());
  EXPECT_EQ(calls, 1);

  auto failing = ListZipFile(path, [&](const ZipEntry&, ZipPackage&, std::size_t) -> common::Result<bool> {
    return common::Error("visitor failed");
  }, kCap);
  ASSERT_FALSE(failing.ok());
  EXPECT_EQ(failing.error().Text(), "visitor failed");

  std::string dirsOnly = dir.Write("d.zip", MakeZip({{"a/", ""}, {"a/b/", ""}}));
  EXPECT_TRUE(ListZipFile(dirsOnly, [&](const ZipEntry&, ZipPackage&, std::size_t) -> common::Result<bool> {
    ADD_FAILURE() << "a directory was visited";
    return true;
  }, kCap).ok());
}

TEST(ZipPackageTest, ListZipFileRefusesOtherFiles) {
  TempDir dir;
  auto visit = [](const ZipEntry&, ZipPackage&, std::size_t) -> common::Result<bool> { return true; };
  for (const std::string& bytes : {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
                                   std::string("PK\x03"), std::string("plain text file")}) {
    std::string path = dir.Write("x.emmx", bytes);
    auto st = ListZipFile(path, visit, kCap);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Text(), path + " is invalid file");
  }
  auto empty = ListZipFile(dir.Write("empty.emmx", ""), visit, kCap);
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().Text(), "EOF");
}

TEST(ZipPackageTest, ResolvePartName) {
  EXPECT_EQ(ResolvePartName("ppt", "slides/slide1.xml"), "ppt/slides/slide1.xml");
  EXPECT_EQ(ResolvePartName("ppt", "/ppt/slides/slide1.xml"), "ppt/slides/slide1.xml");
  EXPECT_EQ(ResolvePartName("", "Doc_0/Document.xml"), "Doc_0/Document.xml");
  EXPECT_EQ(ResolvePartName("Doc_0", "/Doc_0/Pages/Page_0/Content.xml"), "Doc_0/Pages/Page_0/Content.xml");
}

}  // namespace
}  // namespace fileText
