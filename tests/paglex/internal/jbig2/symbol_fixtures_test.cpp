// Symbol-coded streams made by jb2gen_symbols.py: each page must equal the
// page the generator rendered (.expected.pbm) and, where jbig2dec reads the
// stream, jbig2dec's page (.pbm).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "paglex/internal/jbig2/jbig2.h"

namespace paglex::internal::jbig2 {
namespace {

const std::string kDir = std::string(VOSTREL_FIXTURES) + "/jbig2/";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Page 1 of a fixture (with its .globals stream when there is one).
common::Result<std::string> decodeFixture(const std::string& stem) {
  const std::string globalsData = readFile(kDir + stem + ".globals");
  Globals globals;
  if (!globalsData.empty()) globals = TRY(DecodeGlobals(common::AsBytes(globalsData)));
  return DecodeBytes(common::AsBytes(readFile(kDir + stem + ".jb2")), DecodeParameters{},
                     globalsData.empty() ? nullptr : &globals);
}

// Compares decoded rows (0 black) with a PBM (1 black), pixels only.
void expectPbm(const std::string& ours, const std::string& pbm, const std::string& what) {
  ASSERT_FALSE(pbm.empty()) << what;
  std::istringstream header(pbm);
  std::string magic;
  int w = 0, h = 0;
  header >> magic >> w >> h;
  const std::size_t stride = static_cast<std::size_t>((w + 7) / 8);
  const std::string pixels = pbm.substr(pbm.size() - stride * static_cast<std::size_t>(h));
  ASSERT_EQ(ours.size(), pixels.size()) << what;
  const unsigned lastMask = w % 8 != 0 ? (0xFF00u >> (w % 8)) & 0xFF : 0xFF;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const unsigned mask = (i + 1) % stride == 0 ? lastMask : 0xFF;
    EXPECT_EQ((~static_cast<unsigned>(ours[i])) & mask, static_cast<unsigned>(pixels[i]) & mask)
        << what << " byte " << i << " (row " << i / stride << ")";
  }
}

std::vector<std::string> symbolFixtures() {
  std::vector<std::string> stems;
  for (const auto& e : std::filesystem::directory_iterator(kDir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("sym_") && name.ends_with(".jb2")) stems.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

TEST(Jbig2Symbols, FixturesDecodeToTheirPages) {
  const auto stems = symbolFixtures();
  ASSERT_GT(stems.size(), 10u);
  int withOracle = 0;
  for (const auto& stem : stems) {
    SCOPED_TRACE(stem);
    auto ours = decodeFixture(stem);
    EXPECT_TRUE(ours.ok()) << stem << ": " << ours.error().Text();
    if (!ours.ok()) continue;
    expectPbm(*ours, readFile(kDir + stem + ".expected.pbm"), stem + " (generator)");
    const std::string oracle = readFile(kDir + stem + ".pbm");
    if (!oracle.empty()) {
      expectPbm(*ours, oracle, stem + " (jbig2dec)");
      ++withOracle;
    }
  }
  EXPECT_GT(withOracle, 10);
}

TEST(Jbig2Symbols, HostileStreamsEndWithErrors) {
  struct Case {
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"bad_numnew_max", "more than 1048576 symbols"},
      {"bad_instances_max", ""},  // whatever the data after the marker gives
      {"bad_id_range", "decoding IB bitmap. index out of range"},
      {"bad_refined_size", "refined size -27 out of range"},
      {"bad_export_run", "export run 5 outside the 3 symbols left"},
      {"bad_refagg_zero", "REFAGGNINST 0 below 1"},
      {"bad_huff_fs2", "huffman flag value is not permitted"},
      {"bad_dict_height", "HCHEIGHT -3 out of range"},
      {"bad_dict_width", "SYMWIDTH -2 out of range"},
      {"bad_dict_totwidth", "TOTWIDTH 2147483648 out of range"},
      {"bad_export_negative", "export run -1"},
      {"bad_user_tables", "too few table segments for the user table selections"},
  };
  for (const Case& c : cases) {
    auto r = decodeFixture(c.name);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error().Text().find(c.want), std::string::npos) << c.name << ": " << r.error().Text();
  }
}

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A segment of page 1 (numbers below 256) referring to at most four others.
std::string seg(std::uint32_t number, int type, const std::string& data, std::vector<std::uint8_t> refs = {}) {
  std::string h = be32(number) + static_cast<char>(type) + static_cast<char>(refs.size() << 5);
  for (auto r : refs) h += static_cast<char>(r);
  return h + '\1' + be32(static_cast<std::uint32_t>(data.size())) + data;
}

TEST(Jbig2Symbols, LongImportChainsAreRefused) {
  // 100 empty Huffman dictionaries, each importing the one before, and a
  // text region using the last.
  std::string stream = seg(0, 48, be32(8) + be32(8) + be32(0) + be32(0) + std::string(3, '\0'));
  const std::string empty = std::string("\0\1", 2) + be32(0) + be32(0);
  for (std::uint32_t i = 1; i <= 100; ++i)
    stream += seg(i, 0, empty, i > 1 ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(i - 1)} : std::vector<std::uint8_t>{});
  stream += seg(101, 6, be32(8) + be32(8) + be32(0) + be32(0) + '\0' + std::string(2, '\0') + be32(0), {100});
  auto r = DecodeBytes(common::AsBytes(stream), DecodeParameters{}, nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().Text().find("segments refer to each other too deeply"), std::string::npos) << r.error().Text();
}

// A segment whose declared data length runs far past the stream sizes no
// buffer by that length (an MMR region declaring about 2^31 bytes).
TEST(Jbig2Symbols, DeclaredLengthsPastTheStreamSizeNothing) {
  const std::string stream(
      "\x00\x00\x00\x00\x30\x00\x01\x00\x00\x00\x13\x00\x00\x00\x08\x00\x00\x00\x0C\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x26\x00\x01\xF8\x00\x00\x1C\x00\x00\x00\x08\x00\x00\x00\x0C\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\xE6\x2F\x0C\x3C\x1E\x62\x8C\x00\x40\x04\x00\x00\x00\x02\x31\xFF\x01\x00\x00\x00\x00",
      80);
  auto r = DecodeBytes(common::AsBytes(stream), DecodeParameters{}, nullptr);
  EXPECT_TRUE(r.ok()) << r.error().Text();
}

// Globals kept by a filter serve every page decoded through it: the same
// stream decoded twice gives the same page, also where a dictionary
// reuses the contexts of a global one.
TEST(Jbig2Symbols, GlobalsServeEveryDecode) {
  for (const char* stem : {"sym_mq_imports", "sym_huff_imports", "sym_mq_context_reuse"}) {
    auto globals = DecodeGlobals(common::AsBytes(readFile(kDir + stem + ".globals")));
    ASSERT_TRUE(globals.ok()) << stem;
    const std::string page = readFile(kDir + stem + ".jb2");
    auto first = DecodeBytes(common::AsBytes(page), DecodeParameters{}, &*globals);
    auto second = DecodeBytes(common::AsBytes(page), DecodeParameters{}, &*globals);
    ASSERT_TRUE(first.ok()) << stem << ": " << first.error().Text();
    ASSERT_TRUE(second.ok()) << stem << ": " << second.error().Text();
    EXPECT_EQ(*first, *second) << stem;
    expectPbm(*second, readFile(kDir + stem + ".expected.pbm"), stem);
  }
}

// A global dictionary that fails fails every decode through the filter the
// same way.
TEST(Jbig2Symbols, FailingGlobalDictionaryFailsEveryDecode) {
  // The dictionary of bad_export_run.jb2 moved into globals (segment 1 of
  // the stream, page association 0), its text region left on the page.
  const std::string bad = readFile(kDir + "bad_export_run.jb2");
  auto doc = Document::DecodeDocument(std::make_shared<bitwise::Reader>(common::AsBytes(bad)), nullptr);
  ASSERT_TRUE(doc.ok());
  const Header& dict = *(*doc)->Pages.at(1)->Segments[1];
  const Header& text = *(*doc)->Pages.at(1)->Segments[2];
  auto globalsData = bad.substr(dict.SegmentDataStartOffset - dict.HeaderLength, dict.HeaderLength + dict.SegmentDataLength);
  globalsData[dict.HeaderLength - 5] = '\0';  // page association 0
  std::string page = bad.substr(0, dict.SegmentDataStartOffset - dict.HeaderLength) +
                     bad.substr(text.SegmentDataStartOffset - text.HeaderLength);
  auto globals = DecodeGlobals(common::AsBytes(globalsData));
  ASSERT_TRUE(globals.ok()) << globals.error().Text();
  auto first = DecodeBytes(common::AsBytes(page), DecodeParameters{}, &*globals);
  auto second = DecodeBytes(common::AsBytes(page), DecodeParameters{}, &*globals);
  ASSERT_FALSE(first.ok());
  ASSERT_FALSE(second.ok());
  EXPECT_NE(first.error().Text().find("export run 5"), std::string::npos) << first.error().Text();
  EXPECT_EQ(first.error().Text(), second.error().Text());
}

}  // namespace
}  // namespace paglex::internal::jbig2
