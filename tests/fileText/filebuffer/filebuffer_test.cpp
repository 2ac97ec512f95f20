// The in-memory file buffer: reads, positioned reads, seeks, writes, close.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "fileText/filebuffer/buffer.h"

namespace fileText::filebuffer {
namespace {

// The span only views the string's bytes. A temporary passed here lives until the end of the full
// statement, long enough for the `Write` calls below but not for a span kept in a variable.
std::span<const std::uint8_t> bytes(const std::string& s) { return common::AsBytes(s); }

TEST(FileBufferTest, ReadSeekAndEndOfData) {
  Buffer b("0123456789");
  std::uint8_t buf[8];
  // Whence 2 counts from the end: 10 - 3 = 7.
  ASSERT_EQ(*b.Seek(-3, 2), 7);
  auto got = b.Read(buf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->n, 3u);
  // A short read is not yet the end: three of eight bytes come without `eof`, and the next read
  // reports it with none.
  EXPECT_FALSE(got->eof);
  EXPECT_EQ(std::string(buf, buf + 3), "789");
  got = b.Read(buf);
  EXPECT_EQ(got->n, 0u);
  EXPECT_TRUE(got->eof);
  EXPECT_EQ(b.Read(std::span<std::uint8_t>()).value().n, 0u);
}

TEST(FileBufferTest, ReadAtDoesNotMove) {
  Buffer b("0123456789");
  std::uint8_t buf[4];
  // Unlike `Read`, a positioned read that comes up short reports `eof` along with its bytes.
  auto got = b.ReadAt(buf, 8);
  EXPECT_EQ(got->n, 2u);
  EXPECT_TRUE(got->eof);
  got = b.ReadAt(buf, 10);
  EXPECT_EQ(got->n, 0u);
  EXPECT_TRUE(got->eof);
  EXPECT_EQ(b.ReadAt(buf, -1).error().Text(), "filebuffer.ReadAt: negative offset");
  EXPECT_EQ(b.Index, 0);
}

TEST(FileBufferTest, SeekRules) {
  Buffer b("0123456789");
  EXPECT_EQ(b.Seek(-1, 0).error().Text(), "filebuffer.Seek: negative position");
  // A refused seek leaves the index where it was.
  EXPECT_EQ(b.Index, 0);
  EXPECT_EQ(b.Seek(0, 7).error().Text(), "filebuffer.Seek: invalid whence");
  // Positions past the ten bytes are accepted, and whence 1 counts from there: 20 - 5 = 15.
  EXPECT_EQ(*b.Seek(20, 0), 20);
  EXPECT_EQ(*b.Seek(-5, 1), 15);
}

TEST(FileBufferTest, WriteCutsAtTheIndexThenAppends) {
  Buffer b("0123456789");
  ASSERT_TRUE(b.Seek(4, 0).ok());
  // Writing at 4 drops "456789" before adding "ab", so the old tail does not survive.
  ASSERT_EQ(*b.Write(bytes("ab")), 2u);
  EXPECT_EQ(b.Buff, "0123ab");
  EXPECT_EQ(b.Index, 6);
  // After a seek past the end the bytes still land at the content's end.
  ASSERT_TRUE(b.Seek(100, 0).ok());
  ASSERT_TRUE(b.Write(bytes("Z")).ok());
  EXPECT_EQ(b.Buff, "0123abZ");
  ASSERT_TRUE(b.Seek(2, 0).ok());
  // `String` gives what lies from the index on, not the whole content.
  EXPECT_EQ(b.String(), "23abZ");
}

TEST(FileBufferTest, EverythingFailsAfterClose) {
  Buffer b("0123456789");
  ASSERT_TRUE(b.Seek(8, 0).ok());
  b.Close();
  std::uint8_t buf[2];
  EXPECT_EQ(b.Read(buf).error().Text(), "file already closed");
  EXPECT_EQ(b.ReadAt(buf, 0).error().Text(), "file already closed");
  EXPECT_EQ(b.Seek(0, 0).error().Text(), "file already closed");
  EXPECT_EQ(b.Write(bytes("x")).error().Text(), "file already closed");
  // Closing keeps both content and index, so `String` still returns the unread rest.
  EXPECT_EQ(b.String(), "89");
}

}  // namespace
}  // namespace fileText::filebuffer
