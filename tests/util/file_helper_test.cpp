/*
 * Exercises the small file and path helpers against real files in a temporary directory, reading
 * modes and contents back from disk. The path and minimum helpers are checked on plain values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "support/test_files.h"
#include "util/file_helper.h"
#include "util/platform_path.h"

namespace {

TEST(FileExist, FalseOnlyForMissingPaths) {
  TempDir dir;
  std::string file = dir.Write("a.txt", "x");
  EXPECT_TRUE(util::FileExist(file));
  EXPECT_TRUE(util::FileExist(dir.Path()));
  EXPECT_FALSE(util::FileExist(dir.File("missing")));
  // A dangling link exists itself.
  ASSERT_EQ(::symlink("nowhere", dir.File("link").c_str()), 0);
  // The link's target doesn't exist, so a check that followed links would answer false here.
  EXPECT_TRUE(util::FileExist(dir.File("link")));
}

TEST(CreateDir, OneLevelPrivateModeFailuresSilent) {
  TempDir dir;
  std::string sub = dir.File("temp");
  util::CreateDir(sub);
  struct stat st;
  ASSERT_EQ(::stat(sub.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask removes the file type bits, leaving access for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  util::CreateDir(sub);                     // exists: nothing happens
  // Parents are not created on the way, so not even the first level "x" may appear.
  util::CreateDir(dir.File("x/y/z"));       // parent missing: not created, no error
  EXPECT_FALSE(util::FileExist(dir.File("x")));
}

TEST(AppenUtf8ToFile, MarkOnlyWhenCreatedThenAppends) {
  TempDir dir;
  std::string log = dir.File("log.txt");
  ASSERT_TRUE(util::AppenUtf8ToFile(log, "one").ok());
  ASSERT_TRUE(util::AppenUtf8ToFile(log, "one").ok());
  // The first call creates the file and writes the three-byte mark; the second finds it there and
  // adds only its text.
  EXPECT_EQ(ReadFile(log), "\xEF\xBB\xBF" "oneone");
  struct stat st;
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "a log file is not executable";
  std::string existing = dir.Write("old.txt", "old");
  ASSERT_TRUE(util::AppenUtf8ToFile(existing, "+new").ok());
  EXPECT_EQ(ReadFile(existing), "old+new");
  EXPECT_FALSE(util::AppenUtf8ToFile(dir.File("missing/log.txt"), "x").ok());
}

TEST(Min, SmallestOrInt32MaxWhenEmpty) {
  EXPECT_EQ(util::Min({3, 0}), 0);
  EXPECT_EQ(util::Min({-5, 7, -9}), -9);
  // With no values the starting maximum, 2^31 - 1, is returned.
  EXPECT_EQ(util::Min({}), 2147483647);
}

TEST(PlatformPath, SeparatorsKeptAndTempArgumentTerminated) {
  EXPECT_EQ(util::NormalizePath("a/b\\c.txt"), "a/b\\c.txt");
  EXPECT_EQ(util::TempDirArgument("/tmp/x"), "/tmp/x/");
  EXPECT_EQ(util::TempDirArgument("/tmp/x/"), "/tmp/x/");
  EXPECT_EQ(util::TempDirArgument("C:\\temp\\"), "C:\\temp\\");
  // An empty argument stays empty; adding a separator would turn it into the root directory.
  EXPECT_EQ(util::TempDirArgument(""), "");
}

}  // namespace
