// vostrel-chm-unpack's unpacker on its own: the headers chmcmd writes (its
// second GUID repeating the first, a later chunk named as the directory's
// first listing chunk) read as sound, why a file that unpacks
// nothing failed, names nested too deep, and the files written compared
// with chmlib's extract_chmLib (skipped when it is absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chm_directory.h"
#include "chm_file_access.h"
#include "chm_unpack.h"
#include "chm_writer.h"
#include "common/limits.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(VOSTREL_FIXTURES) + "/chm/";

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ChmHeaderGuids, OnlyAHeaderRepeatingTheFirstGuidIsMended) {
  std::string chmcmd = ReadFile(kFixtures + "chmcmd.chm");
  std::string microsoft = ReadFile(kFixtures + "pages.chm");  // 0x11 at 0x28
  std::string otherGuid = chmcmd;
  otherGuid[0x19] = '\x7F';  // both GUIDs equal, but not the CHM format's
  otherGuid[0x29] = '\x7F';
  std::string noSignature = "ITSG" + chmcmd.substr(4);
  struct Case {
    const char* name;
    std::string header;
    bool repeats;
  } cases[] = {
      {"chmcmd", chmcmd.substr(0, 0x38), true},
      {"chmcmd, whole file", chmcmd, true},
      {"Microsoft's compiler", microsoft.substr(0, 0x38), false},
      {"another GUID repeated", otherGuid.substr(0, 0x38), false},
      {"no ITSF", noSignature.substr(0, 0x38), false},
      {"cut inside the second GUID", chmcmd.substr(0, 0x37), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(chmUnpack::RepeatsFirstGuid(bytesOf(c.header)), c.repeats) << c.name;
}

TEST(ChmHeaderGuids, MendTouchesOnlyTheSecondGuidWhereAReadCoversIt) {
  const std::string chmcmd = ReadFile(kFixtures + "chmcmd.chm");
  const std::string microsoft = ReadFile(kFixtures + "pages.chm");
  // Reads of chmcmd's header at several windows come out as the header
  // Microsoft's compiler writes in the GUID's place, and unchanged elsewhere.
  struct Case {
    std::uint64_t offset, size;
  } cases[] = {{0, 0x60}, {0, 0x29}, {0x20, 0x9}, {0x30, 0x20}, {0x37, 1}, {0x38, 0x10}, {0, 0x28}, {0x29, 3}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> window = bytesOf(chmcmd.substr(c.offset, c.size));
    chmUnpack::MendSecondGuid(c.offset, window);
    std::string want = chmcmd.substr(c.offset, c.size);
    for (std::uint64_t at = c.offset; at < c.offset + c.size; ++at) {
      if (at >= chmUnpack::kSecondGuidOffset && at < chmUnpack::kHeaderGuidsEnd) want[at - c.offset] = microsoft[at];
    }
    EXPECT_EQ(std::string(window.begin(), window.end()), want) << c.offset << "+" << c.size;
  }
}

// Every file an unpack wrote, by its path under `dir`.
std::map<std::string, std::string> filesUnder(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path().string());
  }
  return files;
}

TEST(ChmUnpackOutcome, ChmcmdFileUnpacksAsWritten) {
  TempDir dir;
  chmUnpack::Summary summary;
  ASSERT_EQ(chmUnpack::Unpack(kFixtures + "chmcmd.chm", dir.Path(), 100, 1 << 20, summary),
            chmUnpack::Outcome::Unpacked);
  auto files = filesUnder(dir.Path());
  EXPECT_EQ(files["html/gb2312.htm"], ReadFile(kFixtures + "chmcmd/html/gb2312.htm"));
  EXPECT_EQ(files["html/utf8.htm"], ReadFile(kFixtures + "chmcmd/html/utf8.htm"));
  EXPECT_EQ(summary.damaged, 0u);
}

TEST(ChmUnpackOutcome, WhyNothingWasUnpacked) {
  TempDir dir;
  const std::string chmcmd = ReadFile(kFixtures + "chmcmd.chm");
  struct Case {
    const char* name;
    std::string content;
    chmUnpack::Outcome want;
  } cases[] = {
      {"empty", "", chmUnpack::Outcome::NotChm},
      {"text", "just some words\n", chmUnpack::Outcome::NotChm},
      {"a ZIP", "PK\x03\x04" + std::string(60, '\0'), chmUnpack::Outcome::NotChm},
      {"signature alone", "ITSF", chmUnpack::Outcome::Damaged},
      {"header cut short", chmcmd.substr(0, 0x50), chmUnpack::Outcome::Damaged},
      {"cut before the directory", chmcmd.substr(0, 0x100), chmUnpack::Outcome::Damaged},
      // A directory that lists nothing, not even the system files.
      {"no entry", chmWriter::Build({}), chmUnpack::Outcome::Damaged},
      {"no listing chunk", [] {
         std::string chm = chmWriter::Build({{"/html/a.htm", "<p>a</p>"}});
         chm.replace(chmWriter::ChunkAt(0), 4, "XXXX");
         return chm;
       }(), chmUnpack::Outcome::Damaged},
  };
  for (const auto& c : cases) {
    chmUnpack::Summary summary;
    std::string path = dir.Write("in.chm", c.content);
    fs::create_directory(dir.File("out"));
    EXPECT_EQ(chmUnpack::Unpack(path, dir.File("out"), 100, 1 << 20, summary), c.want) << c.name;
    EXPECT_EQ(summary.written, 0u) << c.name;
    fs::remove_all(dir.File("out"));
  }
  chmUnpack::Summary none;
  EXPECT_EQ(chmUnpack::Unpack(dir.File("missing.chm"), dir.Path(), 100, 1 << 20, none), chmUnpack::Outcome::NotChm);
  // The directory reads, but the compressed pages' data is garbage: only
  // the stored file comes out, the pages count as damaged.
  chmUnpack::Summary garbled;
  fs::create_directory(dir.File("out"));
  std::string garbledPath = dir.Write("in.chm", chmWriter::GarbleTail(chmcmd));
  EXPECT_EQ(chmUnpack::Unpack(garbledPath, dir.File("out"), 100, 1 << 20, garbled), chmUnpack::Outcome::Unpacked);
  EXPECT_EQ(garbled.written, 1u);
  EXPECT_EQ(garbled.damaged, 2u);
  // The folder made for the pages goes with them.
  EXPECT_FALSE(fs::exists(dir.File("out/html")));
}

TEST(ChmUnpackOutcome, NamesNestedTooDeepAreRefusedBeforeAnyFolderIsMade) {
  // 300 pages 2,000 folders deep beside one page at the top: each deep name
  // would cost a folder per component, each made by a walk down the whole
  // path.
  std::vector<chmWriter::Entry> entries{{"/html/top.htm", "<p>top</p>"}};
  std::string deep = "/html";
  for (int i = 0; i < 2000; ++i) deep += "/a";
  for (int i = 0; i < 300; ++i) entries.push_back({deep + "/p" + std::to_string(i) + ".htm", "<p>deep</p>"});
  TempDir dir;
  fs::create_directory(dir.File("out"));
  chmUnpack::Summary summary;
  std::string chm = dir.Write("deep.chm", chmWriter::Build(entries));
  ASSERT_EQ(chmUnpack::Unpack(chm, dir.File("out"), 1000, 1 << 20, summary), chmUnpack::Outcome::Unpacked);
  EXPECT_EQ(summary.written, 1u);
  EXPECT_EQ(summary.refused, 300u);
  EXPECT_EQ(summary.damaged, 0u);
  EXPECT_EQ(filesUnder(dir.File("out")), (std::map<std::string, std::string>{{"html/top.htm", "<p>top</p>"}}));
  EXPECT_FALSE(fs::exists(dir.File("out/html/a")));
}

// 160 pages with long names: three listing chunks in chm_writer's file.
std::vector<chmWriter::Entry> threeChunksOfPages() { return chmWriter::LongNamedPages(160); }

// Reads `bytes` as a file, counting the bytes read.
chmUnpack::ReadAt readerOf(const std::string& bytes, std::uint64_t& bytesRead) {
  return [&bytes, &bytesRead](std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > bytes.size() || out.size() > bytes.size() - offset) return false;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    bytesRead += out.size();
    return true;
  };
}

std::optional<std::uint32_t> firstChunkOf(const std::string& chm) {
  std::uint64_t bytesRead = 0;
  auto mend = chmUnpack::FindFirstListingChunk(readerOf(chm, bytesRead));
  if (!mend) return std::nullopt;
  EXPECT_EQ(mend->fieldOffset, chmWriter::kFirstListingField);
  return mend->firstChunk;
}

TEST(ChmListingChunks, TheTrueFirstChunkIsFoundByTheBackLinks) {
  const std::string sound = chmWriter::Build(threeChunksOfPages());
  ASSERT_EQ(sound.substr(chmWriter::ChunkAt(2), 4), "PMGL");
  // `sound` with the four bytes at each offset set.
  auto with = [&](std::vector<std::pair<std::size_t, std::uint32_t>> sets) {
    std::string chm = sound;
    for (auto [at, v] : sets) chmWriter::SetLE32(chm, at, v);
    return chm;
  };
  using chmWriter::ChunkAt;
  using chmWriter::kFirstListingField;
  using chmWriter::kNextLink;
  using chmWriter::kPreviousLink;
  struct Case {
    const char* name;
    std::string chm;
    std::optional<std::uint32_t> want;
  } cases[] = {
      {"first named as it is", sound, std::nullopt},
      {"chunk 1 named, as chmcmd does", with({{kFirstListingField, 1}}), 0},
      {"chunk 2 named", with({{kFirstListingField, 2}}), 0},
      {"chunk 1 does not link forward to 2", with({{kFirstListingField, 2}, {ChunkAt(1) + kNextLink, 0}}),
       std::nullopt},
      {"a loop of back links", with({{kFirstListingField, 1}, {ChunkAt(0) + kPreviousLink, 1}}), 0},
      // A damaged back link: the chunk just before, a listing chunk whose
      // forward link names this one, is taken all the same.
      {"chunk 1 has no back link", with({{kFirstListingField, 2}, {ChunkAt(1) + kPreviousLink, 0xFFFFFFFF}}), 0},
      {"a back link to itself", with({{kFirstListingField, 1}, {ChunkAt(1) + kPreviousLink, 1}}), 0},
      {"a back link forward", with({{kFirstListingField, 1}, {ChunkAt(1) + kPreviousLink, 2}}), 0},
      {"a back link past the file", with({{kFirstListingField, 2}, {ChunkAt(2) + kPreviousLink, 0xFFFFFFF0}}), 0},
      {"a back link to a chunk linking elsewhere",
       with({{kFirstListingField, 2}, {ChunkAt(2) + kPreviousLink, 0}}), 0},
      {"a damaged back link, the chunk before links elsewhere",
       with({{kFirstListingField, 1}, {ChunkAt(1) + kPreviousLink, 7}, {ChunkAt(0) + kNextLink, 2}}), std::nullopt},
      {"a damaged back link, the chunk before is no listing chunk",
       with({{kFirstListingField, 1}, {ChunkAt(1) + kPreviousLink, 1}, {ChunkAt(0), 0x58585858}}), std::nullopt},
      {"first named past the chunk count", with({{kFirstListingField, 3}}), std::nullopt},
      {"first named past the file",
       with({{kFirstListingField, 0xFFFFFFF0}, {chmWriter::kChunkCountField, 0xFFFFFFFF}}), std::nullopt},
      {"chunk size 0", with({{kFirstListingField, 1}, {chmWriter::kChunkSizeField, 0}}), std::nullopt},
      {"directory past the file", with({{kFirstListingField, 1}, {chmWriter::kDirectoryField, 0xFFFFFFF0}}),
       std::nullopt},
      {"directory at the end of the offsets", with({{chmWriter::kDirectoryField, 0xFFFFFFFF},
                                                    {chmWriter::kDirectoryField + 4, 0xFFFFFFFF}}),
       std::nullopt},
      {"cut inside the directory header", sound.substr(0, 0x90), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(firstChunkOf(c.chm), c.want) << c.name;
}

// A directory of 20,000 listing chunks of 32 bytes, each linking forward
// to the next, the last named first; chunk i's back link is
// `backLink(i)`.
template <typename BackLink>
std::string longChain(BackLink backLink) {
  constexpr std::uint32_t kChunks = 20000, kSize = 32;
  std::string chm = chmWriter::Build({{"/html/a.htm", "<p>a</p>"}});
  chm.resize(chmWriter::ChunkAt(0));
  chmWriter::SetLE32(chm, chmWriter::kChunkSizeField, kSize);
  chmWriter::SetLE32(chm, chmWriter::kChunkCountField, kChunks);
  chmWriter::SetLE32(chm, chmWriter::kFirstListingField, kChunks - 1);
  for (std::uint32_t i = 0; i < kChunks; ++i) {
    std::string chunk = "PMGL" + std::string(kSize - 4, '\0');
    chmWriter::SetLE32(chunk, chmWriter::kPreviousLink, backLink(i));
    chmWriter::SetLE32(chunk, chmWriter::kNextLink, i + 1 == kChunks ? 0xFFFFFFFF : i + 1);
    chm += chunk;
  }
  return chm;
}

TEST(ChmListingChunks, ALongChainCostsTwoChunkHeadsAStep) {
  // Each chunk linked back to the one before: the walk reads two chunk
  // heads for each chunk it passes, about as many bytes as the file holds.
  // With every back link damaged (to itself, past the end, or to chunk 0,
  // which links forward to chunk 1 only) the walk goes by the chunk just
  // before each one, at no more cost.
  struct Case {
    const char* name;
    std::uint32_t (*backLink)(std::uint32_t);
  } cases[] = {
      {"sound", [](std::uint32_t i) { return i == 0 ? 0xFFFFFFFFu : i - 1; }},
      {"each to itself", [](std::uint32_t i) { return i; }},
      {"each past the end", [](std::uint32_t) { return 0xFFFFFFF0u; }},
      {"each to chunk 0", [](std::uint32_t) { return 0u; }},
  };
  for (const auto& c : cases) {
    std::string chm = longChain(c.backLink);
    std::uint64_t bytesRead = 0;
    auto mend = chmUnpack::FindFirstListingChunk(readerOf(chm, bytesRead));
    ASSERT_TRUE(mend.has_value()) << c.name;
    EXPECT_EQ(mend->firstChunk, 0u) << c.name;
    EXPECT_LE(bytesRead, 2 * chm.size()) << c.name;
  }
}

TEST(ChmListingChunks, ADamagedChunkNamedFirstGivesWayToTheOneBefore) {
  // The chunk named first no listing chunk: the listing chunk just before
  // it whose forward link names it starts the listing, and the walk goes
  // on down from there.
  const std::string sound = chmWriter::Build(threeChunksOfPages());
  auto with = [&](std::uint32_t named, std::vector<std::pair<std::size_t, std::uint32_t>> sets) {
    std::string chm = sound;
    chmWriter::SetLE32(chm, chmWriter::kFirstListingField, named);
    chm.replace(chmWriter::ChunkAt(named), 4, "XXXX");
    for (auto [at, v] : sets) chmWriter::SetLE32(chm, at, v);
    return chm;
  };
  using chmWriter::ChunkAt;
  using chmWriter::kNextLink;
  using chmWriter::kPreviousLink;
  struct Case {
    const char* name;
    std::string chm;
    std::optional<std::uint32_t> want;
  } cases[] = {
      {"chunk 1 named and damaged", with(1, {}), 0},
      {"chunk 2 named and damaged, then down the back links", with(2, {}), 0},
      {"chunk 2 named and damaged, chunk 1's back link damaged", with(2, {{ChunkAt(1) + kPreviousLink, 7}}), 0},
      {"the chunk before links elsewhere", with(1, {{ChunkAt(0) + kNextLink, 2}}), std::nullopt},
      {"chunk 0 named and damaged", with(0, {}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(firstChunkOf(c.chm), c.want) << c.name;

  // At no more cost on a long chain: the last chunk named and damaged.
  std::string chm = longChain([](std::uint32_t i) { return i == 0 ? 0xFFFFFFFFu : i - 1; });
  chm.replace(chmWriter::ChunkAt(0) + 19999 * 32, 4, "XXXX");
  std::uint64_t bytesRead = 0;
  auto mend = chmUnpack::FindFirstListingChunk(readerOf(chm, bytesRead));
  ASSERT_TRUE(mend.has_value());
  EXPECT_EQ(mend->firstChunk, 0u);
  EXPECT_LE(bytesRead, 2 * chm.size());
}

TEST(ChmListingChunks, EveryFileOfEveryChunkIsUnpacked) {
  // many.chm: 150 pages that chmcmd lists in two chunks, naming the second
  // as the first.
  TempDir dir;
  chmUnpack::Summary many;
  fs::create_directory(dir.File("many"));
  ASSERT_EQ(chmUnpack::Unpack(kFixtures + "many.chm", dir.File("many"), 1000, 1 << 20, many),
            chmUnpack::Outcome::Unpacked);
  // The pages and the read-me file chmcmd adds.
  EXPECT_EQ(many.written, 151u);
  EXPECT_EQ(many.refused, 0u);
  auto files = filesUnder(dir.File("many"));
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const auto& f) { return f.first.starts_with("html/"); }), 150);
  EXPECT_EQ(files["html/topic_page_number_001.htm"],
            "<html><head><title>Topic 001</title></head><body><p>Page 001 ends here</p></body></html>\n");
  // Chunk 2 of three named first: the files of all three.
  std::string chm = chmWriter::Build(threeChunksOfPages());
  chmWriter::SetLE32(chm, chmWriter::kFirstListingField, 2);
  fs::create_directory(dir.File("three"));
  chmUnpack::Summary three;
  ASSERT_EQ(chmUnpack::Unpack(dir.Write("three.chm", chm), dir.File("three"), 1000, 1 << 20, three),
            chmUnpack::Outcome::Unpacked);
  EXPECT_EQ(three.written, 160u);
}

TEST(ChmListingChunks, ADamagedBackLinkLosesNoFile) {
  // many.chm names chunk 1 first; chunk 0, which holds pages 001 to 108,
  // links forward to it. Chunk 1's back link damaged, chunk 0 is read all
  // the same.
  const std::string many = ReadFile(kFixtures + "many.chm");
  TempDir dir;
  for (std::uint32_t link : {1u, 2u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    std::string chm = many;
    chmWriter::SetLE32(chm, chmWriter::DirectoryChunkAt(chm, 1) + chmWriter::kPreviousLink, link);
    fs::create_directory(dir.File("out"));
    chmUnpack::Summary summary;
    ASSERT_EQ(chmUnpack::Unpack(dir.Write("in.chm", chm), dir.File("out"), 1000, 1 << 20, summary),
              chmUnpack::Outcome::Unpacked);
    EXPECT_EQ(summary.written, 151u) << link;
    EXPECT_EQ(summary.skippedChunks, 0u) << link;
    EXPECT_EQ(summary.skippedEntries, 0u) << link;
    fs::remove_all(dir.File("out"));
  }
}

TEST(ChmUnpackOutcome, WhatTheDirectoryLostIsCounted) {
  // many.chm with chunk 0 cut off the chain both ways: its 114 entries
  // (108 pages, the read-me file and five system files) are skipped; the
  // 42 pages of chunk 1 are written.
  std::string chm = ReadFile(kFixtures + "many.chm");
  chmWriter::SetLE32(chm, chmWriter::DirectoryChunkAt(chm, 1) + chmWriter::kPreviousLink, 0xFFFFFFFF);
  chmWriter::SetLE32(chm, chmWriter::DirectoryChunkAt(chm, 0) + chmWriter::kNextLink, 0xFFFFFFFF);
  TempDir dir;
  fs::create_directory(dir.File("out"));
  chmUnpack::Summary summary;
  ASSERT_EQ(chmUnpack::Unpack(dir.Write("in.chm", chm), dir.File("out"), 1000, 1 << 20, summary),
            chmUnpack::Outcome::Unpacked);
  EXPECT_EQ(summary.written, 42u);
  EXPECT_EQ(summary.skippedChunks, 1u);
  EXPECT_EQ(summary.skippedEntries, 114u);
  // A sound file loses nothing.
  for (const char* name : {"many.chm", "pages.chm", "chmcmd.chm", "bombs.chm"}) {
    chmUnpack::Summary sound;
    TempDir out;
    ASSERT_EQ(chmUnpack::Unpack(kFixtures + name, out.Path(), 1000, 1 << 20, sound), chmUnpack::Outcome::Unpacked);
    EXPECT_EQ(sound.skippedChunks + sound.skippedEntries, 0u) << name;
  }
}

TEST(ChmUnpackOutcome, EntriesCountedPastAChunksFreeSpaceAreNoFiles) {
  // overcount.chm (made by make_overcount.py): chunk 0 lists pages 1 to 50
  // and counts 65,535 entries; the library reads on into bytes left over
  // in its free space, which name pages 51 to 80 at the data of pages 52 to
  // 81, and then into the quick-reference area. Chunk 1 lists pages 51 to
  // 120. Those 30 names are not written; every page is, with its own data;
  // the chunk is counted as damaged.
  TempDir dir;
  chmUnpack::Summary summary;
  ASSERT_EQ(chmUnpack::Unpack(kFixtures + "overcount.chm", dir.Path(), 1000, 1 << 20, summary),
            chmUnpack::Outcome::Unpacked);
  EXPECT_EQ(summary.written, 120u);
  EXPECT_EQ(summary.refused, 0u);
  EXPECT_EQ(summary.skippedChunks, 1u);
  EXPECT_EQ(summary.skippedEntries, 0u);
  EXPECT_EQ(summary.pastMarkEntries, 30u);
  EXPECT_TRUE(summary.PartlyDamaged());
  auto files = filesUnder(dir.Path());
  EXPECT_EQ(files.size(), 120u);
  for (int i : {1, 50, 51, 80, 81, 120}) {
    char id[8];
    std::snprintf(id, sizeof id, "%03d", i);
    EXPECT_EQ(files[std::string("html/topic_page_number_") + id + ".htm"],
              std::string("<html><head><title>Page ") + id + "</title></head><body><p>Page " + id +
                  " of the help file</p></body></html>\n")
        << i;
  }
}

// The listing chunks of a chm_writer file as the library reads them.
chmUnpack::ListingRange rangeOf(const std::string& chm) {
  return {chmWriter::ChunkAt(0), chmWriter::GetLE32(chm, chmWriter::kChunkSizeField),
          chmWriter::GetLE32(chm, chmWriter::kChunkCountField), chmWriter::GetLE32(chm, chmWriter::kFirstListingField),
          chmWriter::GetLE32(chm, chmWriter::kFirstListingField + 4)};
}

TEST(ChmDirectorySurvey, ChunksAndEntriesTheLibraryPassesOver) {
  using chmWriter::ChunkAt;
  const std::string sound = chmWriter::Build(threeChunksOfPages());
  const std::uint32_t counts[] = {chmWriter::GetLE16(sound, ChunkAt(0) + chmWriter::kEntryCount),
                                  chmWriter::GetLE16(sound, ChunkAt(1) + chmWriter::kEntryCount),
                                  chmWriter::GetLE16(sound, ChunkAt(2) + chmWriter::kEntryCount)};
  ASSERT_EQ(counts[0] + counts[1] + counts[2], 160u);
  auto with = [&](auto change) {
    std::string chm = sound;
    change(chm);
    return chm;
  };
  struct Case {
    const char* name;
    std::string chm;
    std::size_t chunks, entries;
  } cases[] = {
      {"sound", sound, 0, 0},
      {"chunk 1 named first", with([](std::string& c) { chmWriter::SetLE32(c, chmWriter::kFirstListingField, 1); }), 1,
       counts[0]},
      {"chunk 1 named last",
       with([](std::string& c) { chmWriter::SetLE32(c, chmWriter::kFirstListingField + 4, 1); }), 1, counts[2]},
      {"chunk 1 no listing chunk", with([](std::string& c) { c.replace(ChunkAt(1), 4, "XXXX"); }), 1, 0},
      {"chunk 1 counting five entries less",
       with([&](std::string& c) { c[ChunkAt(1) + chmWriter::kEntryCount] -= 5; }), 1, 5},
      {"chunk 1 counting more entries than it holds",
       with([](std::string& c) { c.replace(ChunkAt(1) + chmWriter::kEntryCount, 2, "\xFF\xFF"); }), 1, 0},
      {"chunk 1's first name running past the chunk",
       with([](std::string& c) { c[chmWriter::FirstEntryNameLength(ChunkAt(1))] = '\xBF'; }), 1, counts[1]},
      {"an entry in section 2", with([](std::string& c) { c[chmWriter::FirstEntrySection(c, ChunkAt(1))] = 2; }), 0,
       1},
      {"a NUL in a name", with([](std::string& c) { c[chmWriter::FirstEntryNameLength(ChunkAt(2)) + 4] = '\0'; }), 0,
       1},
      {"a NUL as a name's second byte",
       with([](std::string& c) { c[chmWriter::FirstEntryNameLength(ChunkAt(2)) + 2] = '\0'; }), 0, 1},
  };
  for (const auto& c : cases) {
    std::uint64_t bytesRead = 0;
    auto skips = chmUnpack::SurveyListing(readerOf(c.chm, bytesRead), rangeOf(c.chm));
    EXPECT_EQ(skips.chunks, c.chunks) << c.name;
    EXPECT_EQ(skips.entries, c.entries) << c.name;
    EXPECT_LE(bytesRead, c.chm.size()) << c.name;
  }
}

// The listing chunks of any CHM file as the library reads them when the
// header names `first` as the first listing chunk.
chmUnpack::ListingRange rangeOfFile(const std::string& chm, std::uint32_t first) {
  const std::size_t directory = chmWriter::GetLE32(chm, chmWriter::kDirectoryField);
  return {chmWriter::DirectoryChunkAt(chm, 0), chmWriter::GetLE32(chm, directory + 0x10),
          chmWriter::GetLE32(chm, directory + 0x2C), first, chmWriter::GetLE32(chm, directory + 0x24),
          chmWriter::GetLE32(chm, directory + 0x1C)};
}

TEST(ChmDirectorySurvey, TheIndexAndTheChunksBeforeTheFirst) {
  // five_hundred.chm: listing chunks 0 to 2, chunk 1 named first, the
  // index chunk 3. The index keeps its place whatever its signature; a
  // damaged chunk that the first chunk's back link names, or that stands
  // just before it, is a listing chunk lost.
  const std::string sound = ReadFile(kFixtures + "five_hundred.chm");
  ASSERT_EQ(rangeOfFile(sound, 0).indexRoot, 3u);
  auto with = [&](std::size_t chunk, const char* signature, std::optional<std::uint32_t> backLinkOf1 = {},
                  std::optional<std::uint32_t> indexRoot = {}) {
    std::string chm = sound;
    chm.replace(chmWriter::DirectoryChunkAt(chm, chunk), 4, signature);
    if (backLinkOf1) chmWriter::SetLE32(chm, chmWriter::DirectoryChunkAt(chm, 1) + chmWriter::kPreviousLink, *backLinkOf1);
    if (indexRoot) chmWriter::SetLE32(chm, chmWriter::GetLE32(chm, chmWriter::kDirectoryField) + 0x1C, *indexRoot);
    return chm;
  };
  struct Case {
    const char* name;
    std::string chm;
    std::uint32_t first;
    std::size_t chunks, entries;
  } cases[] = {
      {"sound, from chunk 0", sound, 0, 0, 0},
      {"the index chunk labelled as a listing chunk", with(3, "PMGL"), 0, 0, 0},
      {"the index chunk damaged", with(3, "XXXX"), 0, 0, 0},
      {"chunk 0 damaged, named by the back link", with(0, "PMGX"), 1, 1, 0},
      {"chunk 0 damaged, just before the first", with(0, "PMGX", 0xFFFFFFFFu), 1, 1, 0},
      {"chunk 0 damaged, the back link to itself", with(0, "PMGX", 1u), 1, 1, 0},
      {"chunk 0 an index chunk", with(0, "PMGI"), 1, 0, 0},
      // The header names chunk 0 the index's root: no listing chunk, damaged
      // or not, whether just before the first or named by its back link.
      {"the index's root damaged, just before the first", with(0, "XXXX", 0xFFFFFFFFu, 0u), 1, 0, 0},
      {"the index's root damaged, named by the back link", with(0, "XXXX", {}, 0u), 1, 0, 0},
  };
  for (const auto& c : cases) {
    std::uint64_t bytesRead = 0;
    auto skips = chmUnpack::SurveyListing(readerOf(c.chm, bytesRead), rangeOfFile(c.chm, c.first));
    EXPECT_EQ(skips.chunks, c.chunks) << c.name;
    EXPECT_EQ(skips.entries, c.entries) << c.name;
    EXPECT_LE(bytesRead, c.chm.size()) << c.name;
  }
}

TEST(ChmDirectorySurvey, ChunksBeforeTheFirstCostASignatureEach) {
  // 20,000 damaged chunks of 32 bytes, the last named first: each is read
  // once, and the one just before the first once more, for its signature.
  std::string chm = longChain([](std::uint32_t i) { return i == 0 ? 0xFFFFFFFFu : i - 1; });
  for (std::size_t at = chmWriter::ChunkAt(0); at < chm.size(); at += 32) chm.replace(at, 4, "XXXX");
  std::uint64_t bytesRead = 0;
  auto skips = chmUnpack::SurveyListing(readerOf(chm, bytesRead), {chmWriter::ChunkAt(0), 32, 20000, 19999, 19999});
  EXPECT_EQ(skips.chunks, 2u);
  EXPECT_LE(bytesRead, chm.size() + 4);
}

TEST(ChmDirectorySurvey, AHostileDirectoryIsReadOnce) {
  // 20,000 chunks of 32 bytes, each claiming 65,535 entries, the last
  // chunk and the chunk count past the end of the file: each chunk is read
  // once, and the reading stops at the end of the file.
  std::string chm = longChain([](std::uint32_t i) { return i == 0 ? 0xFFFFFFFFu : i - 1; });
  for (std::size_t at = chmWriter::ChunkAt(0) + 30; at < chm.size(); at += 32) chm.replace(at, 2, "\xFF\xFF");
  chmUnpack::ListingRange range{chmWriter::ChunkAt(0), 32, 0xFFFFFFFF, 0, 0xFFFFFFFF};
  std::uint64_t bytesRead = 0;
  auto skips = chmUnpack::SurveyListing(readerOf(chm, bytesRead), range);
  EXPECT_EQ(skips.chunks, 20000u);
  EXPECT_LE(bytesRead, chm.size());
  // Chunks larger than the library reads are not read at all.
  bytesRead = 0;
  range.chunkSize = 0xFFFFFFFF;
  skips = chmUnpack::SurveyListing(readerOf(chm, bytesRead), range);
  EXPECT_EQ(skips.chunks + skips.entries, 0u);
  EXPECT_EQ(bytesRead, 0u);
}

// True when a shell command succeeds.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(ChmUnpackOracle, SameFilesAsExtractChmLib) {
  if (!run("command -v extract_chmLib >/dev/null 2>&1")) GTEST_SKIP() << "extract_chmLib is not installed";
  for (const char* name : {"chmcmd.chm", "pages.chm", "upper.chm", "flat.chm", "rooted.chm"}) {
    TempDir ours, theirs;
    chmUnpack::Summary summary;
    ASSERT_EQ(chmUnpack::Unpack(kFixtures + name, ours.Path(), 100, 1 << 20, summary), chmUnpack::Outcome::Unpacked)
        << name;
    ASSERT_TRUE(run("extract_chmLib '" + kFixtures + name + "' '" + theirs.Path() + "/x' >/dev/null 2>&1")) << name;
    // extract_chmLib writes the system files ("#...", "$...") too.
    auto want = filesUnder(theirs.Path() + "/x");
    std::erase_if(want, [](const auto& entry) { return entry.first[0] == '#' || entry.first[0] == '$'; });
    EXPECT_EQ(filesUnder(ours.Path()), want) << name;
  }
}

}  // namespace
