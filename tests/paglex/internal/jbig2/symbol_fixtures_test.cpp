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

}  // namespace
}  // namespace paglex::internal::jbig2
