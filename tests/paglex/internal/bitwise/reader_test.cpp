// Bit reader and window reader: bit/byte mixing, marks, seeks, windows
// bounded by the bytes that exist, and the process error's chain text.
#include <gtest/gtest.h>

#include <vector>

#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/bitwise/process_error.h"

namespace paglex::internal::bitwise {
namespace {

bool isEOF(const common::Error& e) { return common::Is(e, errEOF); }

TEST(BitReader, BitsAndBytesAcrossBoundaries) {
  const std::uint8_t d[] = {0xB5, 0x3C};
  Reader r(d);
  EXPECT_EQ(*r.ReadBits(3), 5u);
  EXPECT_EQ(*r.ReadByte(), 0xA9);
  EXPECT_EQ(r.StreamPosition(), 2);
  EXPECT_EQ(*r.ReadBits(5), 0x1Cu);
  EXPECT_TRUE(isEOF(r.ReadBit().error()));

  const std::uint8_t ff[] = {0xFF};
  Reader r2(ff);
  EXPECT_EQ(*r2.ReadBits(3), 7u);
  EXPECT_EQ(*r2.ReadBits(5), 31u);
  EXPECT_EQ(*r2.ReadBits(0), 0u);
  EXPECT_TRUE(isEOF(r2.ReadBit().error()));

  const std::uint8_t five[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  Reader r3(five);
  EXPECT_EQ(*r3.ReadBits(3), 0u);
  EXPECT_EQ(r3.Align(), 5);
  EXPECT_EQ(*r3.ReadByte(), 0x34);
  EXPECT_TRUE(isEOF(r3.ReadUint32().error()));
  Reader r4(five);
  EXPECT_EQ(*r4.ReadUint32(), 0x12345678u);
}

TEST(BitReader, LongReadsKeepTheLast64Bits) {
  std::vector<std::uint8_t> d = {0xAB, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  Reader r(d);
  // 70 bits: the first 6 dropped, the following 64 kept; 2 bits stay unread.
  const std::uint64_t want = 0xC048D159E26AF37Bull;  // bits 6..69 of the data
  EXPECT_EQ(*r.ReadBits(70), want);
  EXPECT_EQ(*r.ReadBits(2), 3u);
  std::vector<std::uint8_t> big(32, 0xFF);
  Reader r2(big);
  EXPECT_EQ(*r2.ReadBits(255), ~0ull);
  EXPECT_TRUE(isEOF(r2.ReadBits(9).error()));
}

TEST(BitReader, ReadMarkResetSeek) {
  const std::uint8_t d[] = {1, 2, 3, 4, 5, 6};
  Reader r(d);
  std::uint8_t buf[10];
  ASSERT_TRUE(r.Seek(2, 0).ok());
  EXPECT_EQ(*r.Read(buf, 10), 4);
  EXPECT_TRUE(isEOF(r.Read(buf, 10).error()));

  ASSERT_TRUE(r.Seek(0, 0).ok());
  (void)r.ReadBits(3);
  r.Mark();
  auto a = *r.ReadBits(12);
  r.Reset();
  EXPECT_EQ(*r.ReadBits(12), a);

  EXPECT_EQ(r.Seek(-1, 0).error().Text(), "reader.Reader.Seek: negative position");
  EXPECT_EQ(r.StreamPosition(), 2);
  EXPECT_EQ(r.Seek(0, 3).error().Text(), "reader.Reader.Seek: invalid whence");
  ASSERT_TRUE(r.Seek(0, 2).ok());
  EXPECT_TRUE(isEOF(r.ReadByte().error()));
}

TEST(SubstreamReader, WindowsHoldOnlyDeliveredBytes) {
  std::vector<std::uint8_t> d(20);
  for (int i = 0; i < 20; ++i) d[i] = static_cast<std::uint8_t>(i);
  auto src = std::make_shared<Reader>(d);

  auto w = *SubstreamReader::New(src, 10, 4);
  for (int i = 10; i < 14; ++i) EXPECT_EQ(*w->ReadByte(), i);
  EXPECT_TRUE(isEOF(w->ReadByte().error()));
  EXPECT_EQ(src->StreamPosition(), 14);

  auto big = *SubstreamReader::New(src, 10, 100);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(*big->ReadByte(), i);
  EXPECT_TRUE(isEOF(big->ReadByte().error()));
  EXPECT_EQ(big->Length(), 100u);
  EXPECT_LE(big->BufferedBytes(), 10u);

  // A window over a window whose source ends early.
  auto outer = std::shared_ptr<StreamReader>(*SubstreamReader::New(src, 15, 100));
  auto inner = *SubstreamReader::New(outer, 0, 50);
  std::uint8_t buf[50];
  EXPECT_EQ(*inner->Read(buf, 50), 5);
  EXPECT_EQ(buf[4], 19);
  EXPECT_TRUE(isEOF(inner->ReadByte().error()));

  // A declared length of 2^31-1 over a few bytes costs only those bytes.
  auto huge = *SubstreamReader::New(src, 0, 0x7FFFFFFF);
  std::vector<std::uint8_t> all(64);
  EXPECT_EQ(*huge->Read(all.data(), all.size()), 20);
  EXPECT_LE(huge->BufferedBytes(), 20u);
  // ReadAvailable asked for the declared length holds what was delivered
  // (its memory grows with the pieces read, not with the length asked).
  ASSERT_TRUE(huge->Seek(3, 0).ok());
  auto rest = ReadAvailable(*huge, 0x7FFFFFFF);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(rest->size(), 17u);
  EXPECT_LE(rest->capacity(), 64u * 1024);
  EXPECT_EQ(ReadAvailable(*huge, 5)->size(), 0u);  // at the end
  ASSERT_TRUE(huge->Seek(0, 0).ok());
  EXPECT_EQ(ReadAvailable(*huge, 5)->size(), 5u);

  EXPECT_EQ(SubstreamReader::New(nullptr, 0, 1).error().Text(), "root reader is nil");
  EXPECT_EQ(w->Seek(0, 7).error().Text(), "reader.SubstreamReader.Seek invalid whence");
}

TEST(ProcessError, HeaderPrintedOncePerChain) {
  EXPECT_EQ(ProcessError("P", "").Text(), "[PagLex]Process: P");
  common::Error inner = ProcessError("A", "M");
  common::Error outer = WrapProcessError(inner, "B");
  EXPECT_EQ(outer.Text(), "[PagLex]Process: B. Process: A Message: M");
  EXPECT_EQ(WrapProcessError(outer, "C", "x").Text(), "[PagLex]Process: C Message: x. Process: B. Process: A Message: M");
  // Another kind of error keeps its text and its identity through wrapping.
  common::Error eof = WrapProcessError(WrapProcessError(common::Error(errEOF), "read"), "decodePage");
  EXPECT_EQ(eof.Text(), "[PagLex]Process: decodePage. Process: read. EOF");
  EXPECT_TRUE(common::Is(eof, errEOF));
  EXPECT_EQ(FormatList(std::vector<int>{1, 2, 3}), "[1 2 3]");
}

}  // namespace
}  // namespace paglex::internal::bitwise
