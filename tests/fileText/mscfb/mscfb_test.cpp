// The compound-file reader over sound files: entries, paths, sizes, reads
// across the mini-stream cutoff, seeking and ReadAt.
#include <gtest/gtest.h>

#include "fileText/filebuffer/buffer.h"
#include "fileText/mscfb/reader.h"
#include "fileText/doc/fixture.h"

namespace fileText::mscfb {
namespace {

using doc::testing::OpenCfb;
using doc::testing::Pattern;
using doc::testing::ReadWhole;

std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const auto& p : path) out += p + "/";
  return out;
}

TEST(MscfbTest, EntriesPathsAndSizesInWalkOrder) {
  for (const char* name : {"cfb_basic_v3.cfb", "cfb_basic_v4.cfb"}) {
    SCOPED_TRACE(name);
    OpenCfb cfb(name);
    ASSERT_TRUE(cfb.reader.ok()) << cfb.reader.error().Text();
    std::vector<std::string> seen;
    for (File* f : (*cfb.reader)->Files()) seen.push_back(joined(f->Path()) + f->Name + ":" + std::to_string(f->Size));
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
    EXPECT_EQ(ReadWhole(*cfb.Find("small")), Pattern(4095, 1));
    EXPECT_EQ(ReadWhole(*cfb.Find("big")), Pattern(4096, 2));
    EXPECT_EQ(ReadWhole(*cfb.Find("a")), "0123456789");
  }
}

TEST(MscfbTest, SameNameInTwoStoragesLastOneFoundWhenNotInRoot) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  File* inner = cfb.Find("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Path(), std::vector<std::string>{"T"});
  EXPECT_EQ(ReadWhole(*inner), Pattern(50, 4));
}

TEST(MscfbTest, NamesFoundExactlyFirstThenWithoutCase) {
  OpenCfb cfb("cfb_case.cfb");
  ASSERT_TRUE(cfb.reader.ok()) << cfb.reader.error().Text();
  const Reader& r = **cfb.reader;
  // The exact name wins over one that differs only in case.
  EXPECT_EQ(ReadWhole(*cfb.Find("Abc")), "mixed");
  EXPECT_EQ(ReadWhole(*cfb.Find("ABC")), "upper");
  EXPECT_NE(cfb.Find("abc"), nullptr);
  // Simple Unicode upper-casing, beyond ASCII.
  ASSERT_NE(cfb.Find("CAF\u00C9"), nullptr);
  EXPECT_EQ(ReadWhole(*cfb.Find("CAF\u00C9")), "accented");
  EXPECT_EQ(cfb.Find("cafe"), nullptr);
  EXPECT_EQ(cfb.Find("caf"), nullptr);
  // The root's entry before one inside a storage, whatever the case.
  EXPECT_EQ(ReadWhole(*cfb.Find("INNER")), "root inner");
  // Inside one storage only.
  File* stor = cfb.Find("stor");
  ASSERT_NE(stor, nullptr);
  ASSERT_NE(r.FindIn(*stor, "inner"), nullptr);
  EXPECT_EQ(ReadWhole(*r.FindIn(*stor, "inner")), "inner");
  EXPECT_EQ(r.FindIn(*stor, "Abc"), nullptr);
  EXPECT_EQ(ReadWhole(*r.FindIn(*r.Files().front(), "inner")), "root inner");
  // A storage the walk never descended into holds nothing.
  EXPECT_EQ(r.FindIn(*cfb.Find("Abc"), "inner"), nullptr);
}

TEST(MscfbTest, EncryptedPackageFoundInEitherOpening) {
  for (auto [name, want] : {std::pair{"word_encrypted_package.docx", true}, std::pair{"cfb_case.cfb", false},
                            std::pair{"word_hello.doc", false}}) {
    SCOPED_TRACE(name);
    auto source = filebuffer::FileSource::Open(doc::testing::FixturePath(name));
    ASSERT_TRUE(source.ok());
    auto walked = Reader::New(**source);
    ASSERT_TRUE(walked.ok());
    EXPECT_EQ((*walked)->HasEncryptedPackage(), want);
    auto listed = Reader::NewListed(**source);
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ((*listed)->HasEncryptedPackage(), want);
  }
}

// A version-3 compound file whose root holds a chain of `depth` storages,
// each the only child of the one before, with a stream "deep" at the bottom.
std::string nestedStorages(std::uint32_t depth) {
  const std::uint32_t entries = depth + 2;
  const std::uint32_t dirSectors = (entries + 3) / 4;
  const std::uint32_t fatSectors = (dirSectors + 127) / 127;  // FAT sectors follow the directory
  const std::uint32_t sectors = dirSectors + fatSectors;
  std::string out(512 * (sectors + 1), '\0');
  auto put16 = [&](std::size_t off, std::uint16_t v) {
    out[off] = static_cast<char>(v);
    out[off + 1] = static_cast<char>(v >> 8);
  };
  auto put32 = [&](std::size_t off, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out[off + k] = static_cast<char>(v >> (8 * k));
  };
  const unsigned char sig[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(sig, sig + 8, out.begin());
  put16(26, 3);
  put16(30, 9);
  put32(44, fatSectors);
  put32(48, 0);            // directorySectorLoc
  put32(60, kEndOfChain);  // no mini FAT
  put32(68, kEndOfChain);  // no DIFAT sectors
  for (std::uint32_t k = 0; k < 109; ++k) put32(76 + 4 * k, k < fatSectors ? dirSectors + k : kNoStream);
  for (std::uint32_t k = 0; k < 128 * fatSectors; ++k) {
    std::uint32_t v = k + 1 < dirSectors ? k + 1 : k + 1 == dirSectors ? kEndOfChain : kNoStream;
    if (k >= dirSectors && k < sectors) v = 0xFFFFFFFD;
    put32(512 * (dirSectors + 1) + 4 * k, v);
  }
  for (std::uint32_t e = 0; e < 4 * dirSectors; ++e) {
    std::size_t at = 512 + 128 * e;
    put32(at + 68, kNoStream);
    put32(at + 72, kNoStream);
    put32(at + 76, kNoStream);
    if (e >= entries) continue;
    std::string name = e == 0 ? "Root Entry" : e + 1 == entries ? "deep" : "Storage" + std::to_string(e);
    for (std::size_t c = 0; c < name.size(); ++c) put16(at + 2 * c, static_cast<unsigned char>(name[c]));
    put16(at + 64, static_cast<std::uint16_t>(2 * name.size() + 2));
    out[at + 66] = static_cast<char>(e == 0 ? kRoot : e + 1 == entries ? kStream : kStorage);
    if (e + 1 < entries) put32(at + 76, e + 1);
    put32(at + 116, kEndOfChain);
  }
  return out;
}

TEST(MscfbTest, DeeplyNestedStoragesKeepTheirPathsCheaply) {
  // Thousands of nested storages: each entry's path is a link to its
  // storage, not a copy of every name above it.
  constexpr std::uint32_t kDepth = 10000;
  filebuffer::Buffer source(nestedStorages(kDepth));
  auto r = Reader::New(source);
  ASSERT_TRUE(r.ok()) << r.error().Text();
  ASSERT_EQ((*r)->Files().size(), kDepth + 2);
  File* deep = (*r)->Find("deep");
  ASSERT_NE(deep, nullptr);
  std::vector<std::string> path = deep->Path();
  ASSERT_EQ(path.size(), kDepth);
  EXPECT_EQ(path.front(), "Storage1");
  EXPECT_EQ(path.back(), "Storage" + std::to_string(kDepth));
  EXPECT_TRUE((*r)->Files()[1]->Path().empty());
}

TEST(MscfbTest, StreamSizeHighBitsMaskedBeforeVersionFour) {
  OpenCfb v3("cfb_size_high_v3.cfb");
  ASSERT_TRUE(v3.reader.ok());
  EXPECT_EQ(v3.Find("a")->Size, 10);
  EXPECT_EQ(ReadWhole(*v3.Find("a")), "0123456789");
  OpenCfb v4("cfb_size_high_v4.cfb");
  ASSERT_TRUE(v4.reader.ok());
  EXPECT_EQ(v4.Find("a")->Size, (1ll << 32) | 10);
}

TEST(MscfbTest, UnusableNamesAndUnprintableInitial) {
  OpenCfb cfb("cfb_names.cfb");
  ASSERT_TRUE(cfb.reader.ok()) << cfb.reader.error().Text();
  std::vector<std::pair<std::string, std::uint16_t>> names;
  for (File* f : (*cfb.reader)->Files()) names.emplace_back(f->Name, f->Initial);
  std::size_t empty = 0;
  bool summary = false;
  for (auto& [n, initial] : names) {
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
    std::uint8_t buf[37];
    for (;;) {
      auto got = f.Read(buf);
      ASSERT_TRUE(got.ok()) << got.error().Text();
      pieces.append(buf, buf + got->n);
      if (got->eof) break;
    }
    EXPECT_EQ(pieces, whole);
    for (std::int64_t pos : {4000, 63, 64, 65, 511, 512, 1, 3000, 0}) {
      ASSERT_EQ(*f.Seek(pos, 0), pos);
      auto got = f.Read(std::span<std::uint8_t>(buf, 20));
      ASSERT_TRUE(got.ok()) << got.error().Text();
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
  EXPECT_FALSE(f.ReadAt(buf, 5000).ok());
  ASSERT_TRUE(f.Read(std::span<std::uint8_t>(buf, 2)).ok());
  EXPECT_EQ(std::string(buf, buf + 2), Pattern(5, 2).substr(3));
}

TEST(MscfbTest, ReaderReadStartsAtTheRootWhichHoldsNoData) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  std::uint8_t buf[4];
  auto got = (*cfb.reader)->Read(buf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->n, 0u);
  EXPECT_TRUE(got->eof);
}

TEST(MscfbTest, ClassIdIsReadAsAGuid) {
  OpenCfb cfb("cfb_basic_v3.cfb");
  ASSERT_TRUE(cfb.reader.ok());
  EXPECT_EQ((*cfb.reader)->Files().front()->Entry().clsid.String(), "{00000000-0000-0000-0000-000000000000}");
}

}  // namespace
}  // namespace fileText::mscfb
