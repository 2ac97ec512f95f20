// Every failure of the compound-file reader, each reached once: damaged
// headers and structures (New fails), damaged chains (a read fails), bad
// seeks, and sources that misbehave.
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fileText/mscfb/reader.h"
#include "fileText/doc/fixture.h"

namespace fileText::mscfb {
namespace {

using doc::testing::OpenCfb;
using doc::testing::ReadFixture;

struct OpenCase {
  const char* fixture;
  const char* error;
};

TEST(MscfbErrorsTest, DamagedFilesFailToOpenWithTheirMessage) {
  const OpenCase cases[] = {
      {"cfb_short.cfb", "mscfb: EOF; 0"},
      {"cfb_zip.cfb", "mscfb: bad signature; 67324752"},
      {"cfb_sector_shift.cfb", "mscfb: illegal sector size; 10"},
      {"cfb_difat_overflow.cfb", "mscfb: DIFAT int overflow; 17825792"},
      {"cfb_difat_exceeds.cfb", "mscfb: num DIFATs exceeds FAT sectors; 1"},
      {"cfb_minifat_overflow.cfb", "mscfb: mini FAT int overflow; 16777216"},
      {"cfb_minifat_exceeds.cfb", "mscfb: num mini FATs exceeds FAT sectors; 1"},
      {"cfb_difat_read.cfb", "mscfb: error setting DIFAT(mscfb: EOF; 8589934592); 16777215"},
      // More DIFAT sectors than the file has sectors: refused before the loop.
      {"cfb_difat_too_many.cfb", "mscfb: error setting DIFAT(more DIFAT sectors than the file holds); 1000"},
      {"cfb_dir_read.cfb", "mscfb: directory entries read error (mscfb: EOF; 8589934592); 8589934592"},
      {"cfb_dir_find.cfb",
       "mscfb: directory entries error finding sector (mscfb: bad read finding next sector (mscfb: EOF; "
       "8589934592); 8589934592); 0"},
      {"cfb_dir_self_cycle.cfb", "mscfb: directory entries sector cycle; 0"},
      {"cfb_dir_back_cycle.cfb", "mscfb: directory entries sector cycle; 0"},
      {"cfb_ministream_fat.cfb",
       "mscfb: setting mini stream (mscfb: FAT index is outside DIFAT range; 131071); 16777215"},
      // A mini stream chain that loops is cut at the file's sector count.
      {"cfb_ministream_loop.cfb", "mscfb: setting mini stream (mini stream chain longer than the file); 0"},
      {"cfb_traverse_loop.cfb", "mscfb: traversal counter overflow; 0"},
      {"cfb_traverse_index.cfb", "mscfb: illegal traversal index; 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    OpenCfb cfb(c.fixture);
    ASSERT_FALSE(cfb.reader.ok());
    EXPECT_EQ(cfb.reader.error().Text(), c.error);
    EXPECT_TRUE(common::Is(cfb.reader.error(), errMscfb));
  }
}

struct ReadCase {
  const char* fixture;
  const char* stream;
  std::int64_t skipFirst;  // bytes read before the failing read
  std::size_t length;
  const char* error;
};

TEST(MscfbErrorsTest, DamagedChainsFailTheRead) {
  const ReadCase cases[] = {
      {"cfb_read_fat_index.cfb", "big", 0, 4096, "mscfb: FAT index is outside DIFAT range; 131071"},
      {"cfb_read_mini_number.cfb", "S/inner", 0, 100, "mscfb: minisector number is outside minisector range; 2097150"},
      {"cfb_read_minifat_index.cfb", "m2", 0, 4000, "mscfb: minisector index is outside miniFAT range; 1"},
      {"cfb_read_bad_next.cfb", "huge", 0, 70000,
       "mscfb: bad read finding next sector (mscfb: EOF; 8589934592); 8589934592"},
      {"cfb_read_early_end.cfb", "S/inner", 10, 100, "mscfb: unexpected early end of chain; 4294967294"},
      {"cfb_read_source_fail.cfb", "big", 0, 8000, "mscfb: underlying reader fail (EOF); 7680"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    OpenCfb cfb(c.fixture);
    ASSERT_TRUE(cfb.reader.ok()) << cfb.reader.error().Text();
    File* f = cfb.FindPath(c.stream);
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> buf(c.length);
    if (c.skipFirst > 0) {
      ASSERT_TRUE(f->Read(std::span<std::uint8_t>(buf.data(), c.skipFirst)).ok());
    }
    auto got = f->Read(buf);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Text(), c.error);
  }
}

TEST(MscfbErrorsTest, BadSeeks) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  File& a = *cfb.Find("a");
  EXPECT_EQ(a.Seek(0, 3).error().Text(), "mscfb: invalid whence; 3");
  EXPECT_EQ(a.Seek(-1, 0).error().Text(), "mscfb: can't seek before start of File; -1");
  EXPECT_EQ(a.Seek(11, 0).error().Text(), "mscfb: can't seek past File length; 11");
  EXPECT_EQ(*a.Seek(0, 1), 0);  // a failed seek moved nothing

  // Moving forward with a partly read unit into a chain that has ended.
  OpenCfb early("cfb_read_early_end.cfb");
  ASSERT_TRUE(early.reader.ok());
  File& inner = *early.FindPath("S/inner");
  std::uint8_t buf[10];
  ASSERT_TRUE(inner.Read(buf).ok());
  EXPECT_EQ(inner.Seek(80, 0).error().Text(), "mscfb: unexpected early end of chain; 4294967294");
}

TEST(MscfbErrorsTest, LoopingChainIsCutAtTheFileSize) {
  // The stream claims 50 MiB over a chain that loops within a small file.
  OpenCfb cfb("cfb_read_chain_loop.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  File& big = *cfb.Find("big");
  EXPECT_EQ(big.Seek(5 << 20, 0).error().Text(), "mscfb: sector chain longer than the file; 5242880");
  StreamData all = big.ReadAll();
  EXPECT_TRUE(all.error.has_value());
  EXPECT_LE(all.bytes.size(), ReadFixture("cfb_read_chain_loop.cfb").size());
}

// ReadableLength finds, without reading the data, how much ReadAll holds:
// on sound streams and on every kind of damaged chain.
TEST(MscfbErrorsTest, ReadableLengthIsWhatReadAllHolds) {
  for (const char* fixture : {"cfb_basic_v3.cfb", "cfb_basic_v4.cfb", "cfb_read_fat_index.cfb",
                              "cfb_read_mini_number.cfb", "cfb_read_minifat_index.cfb", "cfb_read_bad_next.cfb",
                              "cfb_read_early_end.cfb", "cfb_read_source_fail.cfb", "cfb_read_chain_loop.cfb",
                              "cfb_size_high_v3.cfb", "word_chain_cut_in_text.doc", "word_window_pair.doc", "lo_sample.doc"}) {
    OpenCfb cfb(fixture);
    ASSERT_TRUE(cfb.reader.ok()) << fixture << ": " << cfb.reader.error().Text();
    for (File* f : (*cfb.reader)->Files()) {
      if (!f->IsStream()) continue;
      SCOPED_TRACE(std::string(fixture) + " " + f->Name);
      EXPECT_EQ(f->ReadableLength(), f->ReadAll().bytes.size());
      EXPECT_EQ(*f->Seek(0, 1), 0);  // the position is kept
    }
  }
}

// An in-memory source whose reads and writes can be made to misbehave.
class FakeSource final : public filebuffer::ReaderAt, public filebuffer::WriterAt {
 public:
  explicit FakeSource(std::string data) : data_(std::move(data)) {}
  common::Result<filebuffer::IoCount> ReadAt(std::span<std::uint8_t> dst, std::int64_t offset) override {
    auto off = static_cast<std::uint64_t>(offset);
    if (off >= data_.size()) return filebuffer::IoCount{0, true};
    std::uint64_t n = std::min<std::uint64_t>(dst.size(), data_.size() - off);
    // A short count without end of data breaks the ReaderAt contract.
    if (shortReads && dst.size() > 512) n = dst.size() - 1;
    std::memcpy(dst.data(), data_.data() + off, n);
    return filebuffer::IoCount{n, n < dst.size() && !shortReads};
  }
  common::Result<std::uint64_t> WriteAt(std::span<const std::uint8_t> src, std::int64_t offset) override {
    if (failWrites) return common::Error("disk full");
    std::uint64_t n = shortWrites ? src.size() - 1 : src.size();
    std::memcpy(data_.data() + offset, src.data(), n);
    return n;
  }
  std::uint64_t Size() const override { return data_.size(); }

  bool shortReads = false;
  bool failWrites = false;
  bool shortWrites = false;
  std::string data_;
};

TEST(MscfbErrorsTest, MisbehavingSourceAndWrites) {
  // A failed read or write leaves the position where it was.
  FakeSource src(ReadFixture("cfb_basic_v3.cfb"));
  auto r = Reader::New(src);
  ASSERT_TRUE(r.ok()) << r.error().Text();
  File& big = *(*r)->Find("big");
  std::vector<std::uint8_t> buf(4096);

  // Writing goes through the same sectors and reads back.
  const std::string text = "written through the chain";
  auto put = big.WriteAt(common::AsBytes(text), 600);
  ASSERT_TRUE(put.ok()) << put.error().Text();
  EXPECT_EQ(put->n, text.size());
  EXPECT_EQ(doc::testing::ReadWhole(big).substr(600, text.size()), text);

  src.failWrites = true;
  ASSERT_TRUE(big.Seek(100, 0).ok());
  EXPECT_EQ(big.Write(common::AsBytes(text)).error().Text(), "mscfb: underlying writer fail (disk full); 0");
  EXPECT_EQ(*big.Seek(0, 1), 100);
  src.failWrites = false;
  src.shortWrites = true;
  EXPECT_EQ(big.WriteAt(common::AsBytes(text), 0).error().Text(),
            "mscfb: bytes written do not match expected write size; 24");
  src.shortWrites = false;

  src.shortReads = true;
  EXPECT_EQ(big.ReadAt(buf, 0).error().Text(), "mscfb: bytes read do not match expected read size; 4095");

  // A source that cannot be written.
  OpenCfb file("cfb_basic_v3.cfb");
  ASSERT_TRUE(file.reader.ok());
  EXPECT_EQ(file.Find("big")->Write(common::AsBytes(text)).error().Text(),
            "mscfb: mscfb.New must be given ReaderAt convertible to a io.WriterAt in order to write; 0");
}

}  // namespace
}  // namespace fileText::mscfb
