// The compound-file reader over sound files: entries, paths, sizes, reads
// across the mini-stream cutoff, seeking and ReadAt.
#include <gtest/gtest.h>

#include "fileText/doc/mscfb/reader.h"
#include "fixture.h"

namespace fileText::doc::mscfb {
namespace {

using testing::OpenCfb;
using testing::Pattern;
using testing::ReadWhole;

// Puts a slash after every element, so {"S"} gives "S/" and an empty path gives "", leaving
// entries directly under the root with their bare name.
std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const auto& p : path) out += p + "/";
  return out;
}

// Both format versions must give the same list. The vectors are compared in order, so a change in
// the walk order fails this test even when the same entries are found.
TEST(MscfbTest, EntriesPathsAndSizesInWalkOrder) {
  for (const char* name : {"cfb_basic_v3.cfb", "cfb_basic_v4.cfb"}) {
    SCOPED_TRACE(name);
    OpenCfb cfb(name);
    ASSERT_TRUE(cfb.reader.ok()) << cfb.reader.error().Text();
    std::vector<std::string> seen;
    for (File* f : (*cfb.reader)->Files()) seen.push_back(joined(f->Path) + f->Name + ":" + std::to_string(f->Size));
    // Root first; each storage's members right after it; the root's name in no path.
    EXPECT_EQ(seen, (std::vector<std::string>{"Root Entry:0", "a:10", "S:0", "S/inner:100", "T:0", "T/inner:50",
                                              "big:4096", "small:4095"}));
  }
}

TEST(MscfbTest, StreamsReadAcrossTheMiniCutoff) {
  // 4095 bytes live in mini sectors, 4096 in regular ones, whatever the
  // header's cutoff field says.
  for (const char* name : {"cfb_basic_v3.cfb", "cfb_basic_v4.cfb", "cfb_cutoff_field.cfb"}) {
    SCOPED_TRACE(name);
    OpenCfb cfb(name);
    ASSERT_TRUE(cfb.reader.ok()) << cfb.reader.error().Text();
    // The two streams use different pattern seeds, so bytes taken from the wrong one show up. The
    // pattern also shifts by one every 256 bytes, without which it would repeat and swapped
    // 512-byte sectors would go unnoticed.
    EXPECT_EQ(ReadWhole(*cfb.Find("small")), Pattern(4095, 1));
    EXPECT_EQ(ReadWhole(*cfb.Find("big")), Pattern(4096, 2));
    EXPECT_EQ(ReadWhole(*cfb.Find("a")), "0123456789");
  }
}

// "S" and "T" each hold an "inner", of 100 and 50 bytes. A bare name finds the one in "T", which
// comes later in the walk.
TEST(MscfbTest, SameNameInTwoStoragesLastOneFoundWhenNotInRoot) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  File* inner = cfb.Find("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Path, std::vector<std::string>{"T"});
  EXPECT_EQ(ReadWhole(*inner), Pattern(50, 4));
}

// Below version 4 only the low 32 bits of the stored size count, so the same kind of entry gives
// 10 in one file and 4294967306 in the other.
TEST(MscfbTest, StreamSizeHighBitsMaskedBeforeVersionFour) {
  OpenCfb v3("cfb_size_high_v3.cfb");
  ASSERT_TRUE(v3.reader.ok());
  EXPECT_EQ(v3.Find("a")->Size, 10);
  EXPECT_EQ(ReadWhole(*v3.Find("a")), "0123456789");
  OpenCfb v4("cfb_size_high_v4.cfb");
  ASSERT_TRUE(v4.reader.ok());
  // Only Size is checked: ReadWhole would first allocate a buffer of that many bytes.
  EXPECT_EQ(v4.Find("a")->Size, (1ll << 32) | 10);
}

// An unprintable first character is taken out of Name and kept in Initial, so "SummaryInformation"
// is matched without it and Initial is 5.
TEST(MscfbTest, UnusableNamesAndUnprintableInitial) {
  OpenCfb cfb("cfb_names.cfb");
  ASSERT_TRUE(cfb.reader.ok()) << cfb.reader.error().Text();
  std::vector<std::pair<std::string, std::uint16_t>> names;
  for (File* f : (*cfb.reader)->Files()) names.emplace_back(f->Name, f->Initial);
  std::size_t empty = 0;
  bool summary = false;
  for (auto& [n, initial] : names) {
    // An entry whose name cannot be used stays in the list with an empty Name, so callers of
    // Files() must expect one.
    if (n.empty()) {
      ++empty;
      EXPECT_EQ(initial, 0);
    }
    if (n == "SummaryInformation") {
      summary = true;
      EXPECT_EQ(initial, 5);
    }
  }
  EXPECT_EQ(empty, 2u);
  EXPECT_TRUE(summary);
}

TEST(MscfbTest, ReadsAndSeeksNearTheEnd) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  File& a = *cfb.Find("a");
  std::uint8_t buf[10];
  // 10 bytes asked 5 before the end: 5 bytes and end of data.
  ASSERT_EQ(*a.Seek(5, 0), 5);
  auto got = a.Read(buf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->n, 5u);
  EXPECT_TRUE(got->eof);
  EXPECT_EQ(std::string(buf, buf + 5), "56789");
  // Seek to Size, then a read gives 0 and end of data.
  ASSERT_EQ(*a.Seek(10, 0), 10);
  got = a.Read(buf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->n, 0u);
  EXPECT_TRUE(got->eof);
  // whence 2 counts back from the end.
  ASSERT_EQ(*a.Seek(3, 2), 7);
  // whence 1 is relative to the current position: 7 - 2 = 5. Unlike whence 2, it takes a negative
  // offset to go back.
  ASSERT_EQ(*a.Seek(-2, 1), 5);
}

TEST(MscfbTest, PiecewiseReadsAndSeeksMatchTheWholeStream) {
  // Reads of odd sizes and backward/forward seeks cross unit boundaries in
  // both mini and regular chains.
  for (const char* name : {"small", "big"}) {
    SCOPED_TRACE(name);
    OpenCfb cfb("cfb_basic_v3.cfb");
    ASSERT_TRUE(cfb.reader.ok());
    File& f = *cfb.Find(name);
    std::string whole = ReadWhole(f);
    std::string pieces;
    // 37 divides neither 64 nor 512, so reads keep straddling sector boundaries.
    std::uint8_t buf[37];
    for (;;) {
      auto got = f.Read(buf);
      ASSERT_TRUE(got.ok()) << got.error().Text();
      // Append before testing eof: the last read can bring bytes and end of data together. For
      // "small", 110 full reads cover 4070 bytes and the last one brings 25.
      pieces.append(buf, buf + got->n);
      if (got->eof) break;
    }
    EXPECT_EQ(pieces, whole);
    // The positions sit on and beside the 64-byte and 512-byte boundaries, and jumps such as 4000
    // to 63 go back to an earlier part of the chain.
    for (std::int64_t pos : {4000, 63, 64, 65, 511, 512, 1, 3000, 0}) {
      ASSERT_EQ(*f.Seek(pos, 0), pos);
      auto got = f.Read(std::span<std::uint8_t>(buf, 20));
      ASSERT_TRUE(got.ok()) << got.error().Text();
      // Every position leaves at least 20 bytes, so a short read fails the comparison too.
      EXPECT_EQ(std::string(buf, buf + got->n), whole.substr(static_cast<std::size_t>(pos), 20)) << pos;
    }
  }
}

TEST(MscfbTest, ReadAtKeepsThePositionEvenWhenItFails) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  File& f = *cfb.Find("big");
  std::uint8_t buf[8];
  ASSERT_TRUE(f.Read(std::span<std::uint8_t>(buf, 3)).ok());
  ASSERT_TRUE(f.ReadAt(buf, 1000).ok());
  // 5000 lies beyond the 4096 bytes of "big", so this call fails; the position must still be 3
  // afterwards.
  EXPECT_FALSE(f.ReadAt(buf, 5000).ok());
  ASSERT_TRUE(f.Read(std::span<std::uint8_t>(buf, 2)).ok());
  // The first read took bytes 0 to 2, so these two must be bytes 3 and 4 of the pattern.
  EXPECT_EQ(std::string(buf, buf + 2), Pattern(5, 2).substr(3));
}

TEST(MscfbTest, ReaderReadStartsAtTheRootWhichHoldsNoData) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  std::uint8_t buf[4];
  // No entry was chosen before this read, so it meets the root, whose size is 0: a success with no
  // bytes, not an error.
  auto got = (*cfb.reader)->Read(buf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->n, 0u);
  EXPECT_TRUE(got->eof);
}

TEST(MscfbTest, ClassIdIsReadAsAGuid) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  // The walk lists the root first, so front() is the root entry.
  EXPECT_EQ((*cfb.reader)->Files().front()->Entry().clsid.String(), "{00000000-0000-0000-0000-000000000000}");
}

}  // namespace
}  // namespace fileText::doc::mscfb
