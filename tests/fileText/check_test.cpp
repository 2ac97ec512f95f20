// Check: presence, kind and size of the input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileText/file_text.h"
#include "support/test_files.h"

namespace {

// A sparse file of exactly `size` bytes.
std::string sparseFile(const TempDir& dir, const std::string& name, off_t size) {
  std::string path = dir.File(name);
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  // Extending with ftruncate writes no data, so files of over 200 MB cost almost no disk space or
  // time.
  EXPECT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
  return path;
}

TEST(Check, SizeLimitAtItsBoundary) {
  TempDir dir;
  config::BaseConfig cfg;
  EXPECT_EQ(fileText::Check(sparseFile(dir, "at.txt", 209715200), cfg).code, fileText::kCodeOk);
  auto over = fileText::Check(sparseFile(dir, "over.txt", 209715201), cfg);
  EXPECT_EQ(over.code, fileText::kCodeTooLarge);
  // Sizes are shown in whole megabytes, rounded down: one byte over the limit still reads 200M on
  // both sides.
  EXPECT_EQ(over.error.Text(), "The file 200M out of system Max size(200M)!");
  // Archives have no size limit here.
  EXPECT_EQ(fileText::Check(sparseFile(dir, "big.ZIP", 209715201), cfg).code, fileText::kCodeOk);
  // The limit is in bytes. Its 5 spare bytes vanish from the message (3M), and 7 MB less one byte
  // reads 6M, where rounding to nearest would give 7M.
  cfg.MaxSizeOfFileText = 3 * 1048576 + 5;
  auto small = fileText::Check(sparseFile(dir, "x.pdf", 7 * 1048576 - 1), cfg);
  EXPECT_EQ(small.error.Text(), "The file 6M out of system Max size(3M)!");
}

TEST(Check, OnlyRegularFilesCanBeOpened) {
  TempDir dir;
  config::BaseConfig cfg;
  std::string fifo = dir.File("pipe.txt");
  // Must stop the test on failure: a pipe that was not made would give the same code as a missing
  // file, and the loop would pass without trying one.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string sub = dir.File("sub.txt");
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  // A plain read-only open waits on a pipe without a writer, yet succeeds on a folder or
  // /dev/null, so a successful open alone cannot tell these apart.
  for (const std::string& path : {fifo, sub, dir.File("missing.txt"), std::string(), std::string("/dev/null")}) {
    auto c = fileText::Check(path, cfg);
    EXPECT_EQ(c.code, fileText::kCodeCannotOpen) << path;
    EXPECT_EQ(c.error.Text(), "Open \"" + path + "\" error!");
    // The full conversion must not block on the pipe either.
    EXPECT_EQ(fileText::CheckAndToString(path, cfg).code, fileText::kCodeCannotOpen) << path;
  }
}

}  // namespace
