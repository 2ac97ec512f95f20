// Byte sources, the offset reader and the buffered reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/temp_file.h"
#include "paglex/core/byte_source.h"

namespace paglex::core {
namespace {

// Checks a window that starts at a base inside another source, a buffer with peek and unread over
// a source, and a file on disk. Each test is one chain of calls in a fixed order, because a result
// depends on where the call before it left the position.
TEST(offsetReader, PositionsAreShiftedByTheBase) {
  std::string data = "0123456789abcdefghij";
  MemorySource mem(data);
  offsetReader r(&mem, 10);
  EXPECT_EQ(*r.Seek(0, Whence::Start), 10);  // the underlying position
  EXPECT_EQ(*r.Seek(0, Whence::Current), 0);
  std::uint8_t b[3];
  ASSERT_EQ(*r.Read(b), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 3), "abc");
  EXPECT_EQ(*r.Seek(0, Whence::Current), 3);
  EXPECT_EQ(*r.Seek(0, Whence::End), 20);  // the whole underlying size
  // The seek to the end left the source at 20, so 20 - 15 gives 5 there and 5 - 10 gives -5 in the
  // window.
  auto neg = r.Seek(-15, Whence::Current);  // underlying 5, less the base
  ASSERT_FALSE(neg.ok());
  EXPECT_EQ(neg.error().Text(), "core.offsetReader.Seek: negative position");
}

TEST(BufferedReader, PeekReadUnread) {
  std::string data(10000, 'a');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  MemorySource mem(data);
  BufferedReader r(&mem);
  EXPECT_EQ(r.Peek(3), "abc");
  r.Discard(4090);
  // A peek across the buffer's end refills and keeps the unread bytes.
  EXPECT_EQ(r.Peek(10), data.substr(4090, 10));
  EXPECT_EQ(r.ReadByte(), data[4090]);
  EXPECT_TRUE(r.UnreadByte());
  EXPECT_EQ(r.ReadByte(), data[4090]);
  EXPECT_EQ(r.Peek(5000).size(), 4096u);  // capped at the buffer size
  std::string rest;
  // ReadByte returns an int, so its negative end value stays apart from the byte values.
  for (int c; (c = r.ReadByte()) >= 0;) rest += static_cast<char>(c);
  EXPECT_EQ(rest, data.substr(4091));
  EXPECT_TRUE(r.AtEof());
  EXPECT_EQ(r.Err().Text(), "EOF");
  EXPECT_EQ(r.Peek(1), "");
}

TEST(FileSource, ReadsAndSeeks) {
  auto tmp = common::TempFile::Create(::testing::TempDir() + "pdfobj", ".bin");
  ASSERT_TRUE(tmp.ok()) << tmp.error().Text();
  {
    // The inner scope closes the stream, so the 13 bytes are written out before Open and Seek
    // measure them.
    std::ofstream out(tmp->path(), std::ios::binary);
    out << "%PDF-1.7 body";
  }
  auto src = FileSource::Open(tmp->path());
  ASSERT_TRUE(src.ok());
  EXPECT_EQ(*(*src)->Seek(0, Whence::End), 13);
  EXPECT_EQ(*(*src)->Seek(9, Whence::Start), 9);
  std::uint8_t b[10];
  EXPECT_EQ(*(*src)->Read(b), 4u);
  EXPECT_EQ(*(*src)->Read(b), 0u);
  EXPECT_FALSE(FileSource::Open("/nonexistent/file.pdf").ok());
}

}  // namespace
}  // namespace paglex::core
