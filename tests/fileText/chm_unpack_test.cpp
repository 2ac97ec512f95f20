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
std::vector<chmWriter::Entry> threeChunksOfPages() {
  std::vector<chmWriter::Entry> entries;
  for (int i = 0; i < 160; ++i) {
    entries.push_back({"/html/a_rather_long_folder_name/and_a_long_page_name_" + std::to_string(i) + ".htm",
                       "<p>" + std::to_string(i) + "</p>"});
  }
  return entries;
}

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
      {"chunk 1 has no back link", with({{kFirstListingField, 2}, {ChunkAt(1) + kPreviousLink, 0xFFFFFFFF}}), 1},
      {"chunk 1 does not link forward to 2", with({{kFirstListingField, 2}, {ChunkAt(1) + kNextLink, 0}}),
       std::nullopt},
      {"a loop of back links", with({{kFirstListingField, 1}, {ChunkAt(0) + kPreviousLink, 1}}), 0},
      {"a back link forward", with({{kFirstListingField, 1}, {ChunkAt(1) + kPreviousLink, 2}}), std::nullopt},
      {"a back link past the file", with({{kFirstListingField, 2}, {ChunkAt(2) + kPreviousLink, 0xFFFFFFF0}}),
       std::nullopt},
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

TEST(ChmListingChunks, ALongChainCostsTwoChunkHeadsAStep) {
  // A directory of 20,000 listing chunks of 32 bytes, each linked to the
  // ones beside it, the last named first: the walk reads two chunk heads
  // for each chunk it passes, about as many bytes as the file holds.
  constexpr std::uint32_t kChunks = 20000, kSize = 32;
  std::string chm = chmWriter::Build({{"/html/a.htm", "<p>a</p>"}});
  chm.resize(chmWriter::ChunkAt(0));
  chmWriter::SetLE32(chm, chmWriter::kChunkSizeField, kSize);
  chmWriter::SetLE32(chm, chmWriter::kChunkCountField, kChunks);
  chmWriter::SetLE32(chm, chmWriter::kFirstListingField, kChunks - 1);
  for (std::uint32_t i = 0; i < kChunks; ++i) {
    std::string chunk = "PMGL" + std::string(kSize - 4, '\0');
    chmWriter::SetLE32(chunk, chmWriter::kPreviousLink, i == 0 ? 0xFFFFFFFF : i - 1);
    chmWriter::SetLE32(chunk, chmWriter::kNextLink, i + 1 == kChunks ? 0xFFFFFFFF : i + 1);
    chm += chunk;
  }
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
