/*
 * Checks that temporary files get distinct names, are open to their owner only and vanish with
 * their TempFile objects, and that the time stamp has the expected shape.
 */
#include "common/temp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(TempFile, UniqueExclusivePrivateAndRemoved) {
  char dirTemplate[] = "/tmp/vostrel-tmp-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  std::string prefix = std::string(dirTemplate) + "/";
  std::set<std::string> names;
  {
    // All 200 objects live until this block ends, so the names must differ while the files exist
    // together; leaving the block destroys them and must delete the files.
    std::vector<common::TempFile> files;
    for (int i = 0; i < 200; ++i) {
      auto f = common::TempFile::Create(prefix, ".txt");
      ASSERT_TRUE(f.ok());
      struct stat st {};
      ASSERT_EQ(::stat(f->path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_TRUE(names.insert(f->path()).second);
      files.push_back(std::move(*f));
    }
  }
  for (const auto& n : names) EXPECT_NE(::access(n.c_str(), F_OK), 0) << n;
  // Create reports a missing directory as an error.
  EXPECT_FALSE(common::TempFile::Create(prefix + "missing-dir/", ".txt").ok());
  ::rmdir(dirTemplate);
}

TEST(TempFile, StampHasFourteenDigitsAndTrimmedFraction) {
  std::string s = common::LocalTimeStamp();
  ASSERT_GE(s.size(), 14u);
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(isdigit(static_cast<unsigned char>(s[i])));
  if (s.size() > 14) {
    EXPECT_EQ(s[14], '.');
    // Fourteen digits, the point and at most four digits of fraction make 19.
    EXPECT_LE(s.size(), 19u);
    EXPECT_NE(s.back(), '0');
  }
}

}  // namespace
