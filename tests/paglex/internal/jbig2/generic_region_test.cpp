// Generic and MMR regions: the fixture pages (made by jb2gen.py, pages by
// jbig2dec) decode bit-exact; header errors and hostile sizes end with
// errors, data that runs out leaves the rest of the region white.
#include "paglex/internal/jbig2/generic_region.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "paglex/internal/jbig2/jbig2.h"
#include "paglex/internal/jbig2/page_fixtures.h"

namespace paglex::internal::jbig2 {
namespace {

std::string be32(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

std::string seg(std::uint32_t number, int type, const std::string& data) {
  return be32(number) + static_cast<char>(type) + '\0' + '\1' + be32(static_cast<std::uint32_t>(data.size())) + data;
}

std::string pageOf(std::uint32_t w, std::uint32_t h, const std::string& regions) {
  return seg(0, 48, be32(w) + be32(h) + be32(0) + be32(0) + std::string(3, '\0')) + regions;
}

std::string regionInfo(std::uint32_t w, std::uint32_t h) { return be32(w) + be32(h) + be32(0) + be32(0) + '\0'; }

using testing::ExpectPage;

TEST(Jbig2Generic, FixturesAgreeWithJbig2dec) {
  std::vector<std::string> names;
  for (int t = 0; t < 4; ++t) {
    for (int w : {1, 7, 8, 9, 31, 33, 64, 65, 257})
      names.push_back("gen_t" + std::to_string(t) + "_w" + std::to_string(w));
    names.push_back("gen_t" + std::to_string(t) + "_tpgdon");
    names.push_back("gen_t" + std::to_string(t) + "_at_moved");
  }
  for (int op = 0; op < 5; ++op) names.push_back("compose_op" + std::to_string(op));
  for (const auto& n : names) ExpectPage(n + ".jb2", n + ".pbm");
  // The extended template, against the image it was coded from.
  ExpectPage("gen_ext.jb2", "gen_ext.expected.pbm");
  // Data without its final marker decodes as with it: against the coded
  // image, and against jbig2dec where it reads such data the same way.
  for (int t = 0; t < 4; ++t) {
    const std::string n = "gen_t" + std::to_string(t) + "_unmarked";
    ExpectPage(n + ".jb2", n + ".expected.pbm");
    if (std::filesystem::exists(testing::FixturePath(n + ".pbm"))) ExpectPage(n + ".jb2", n + ".pbm");
  }
}

TEST(Jbig2Generic, MmrFixturesAgreeWithJbig2dec) {
  for (int w : {1, 7, 8, 9, 31, 33, 64, 65, 257})
    ExpectPage("mmr_w" + std::to_string(w) + ".jb2", "mmr_w" + std::to_string(w) + ".pbm");
}

TEST(Jbig2Generic, DecodesOnceAndKeepsTheBitmap) {
  // Template 3, nominal AT, then all 0xFF 0xAC: one row of decisions.
  const std::string data = regionInfo(9, 2) + std::string("\x06\x02\xFF", 3) + "\xFF\xAC";
  auto reader = std::make_shared<bitwise::Reader>(common::AsBytes(data));
  Header h;
  GenericRegion region;
  ASSERT_TRUE(region.Init(h, reader).ok());
  EXPECT_EQ(region.GBTemplate, 3);
  EXPECT_EQ(region.GBAtX[0], 2);
  EXPECT_EQ(region.GBAtY[0], -1);
  auto first = region.GetRegionBitmap();
  ASSERT_TRUE(first.ok()) << first.error().Text();
  auto second = region.GetRegionBitmap();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->get(), second->get());
  EXPECT_EQ((*first)->Width, 9);
  EXPECT_EQ((*first)->Height, 2);

  // A region without columns decodes nothing, however many rows it has.
  const std::string empty = regionInfo(0, 1u << 25) + std::string("\x0E\x02\xFF", 3) + "\xFF\xAC";
  GenericRegion none;
  ASSERT_TRUE(none.Init(h, std::make_shared<bitwise::Reader>(common::AsBytes(empty))).ok());
  auto bm = none.GetRegionBitmap();
  ASSERT_TRUE(bm.ok()) << bm.error().Text();
  EXPECT_EQ((*bm)->Height, 1 << 25);
}

TEST(Jbig2Generic, ErrorsAndHostileSizes) {
  struct Case {
    std::string data;
    std::string want;
  };
  const std::string rows = "\xFF\xAC";
  const std::vector<Case> cases = {
      // AT bytes cut short.
      {pageOf(8, 1, seg(1, 38, regionInfo(8, 1) + std::string("\x00\x03\xFD", 3))), "X at i: '1'"},
      // No coded data at all.
      {pageOf(8, 1, seg(1, 38, regionInfo(8, 1) + std::string("\x00\x03\xFF\xFD\xFF\x02\xFE", 7))), "EOF"},
      // A 2^31 square region.
      {pageOf(8, 8, seg(1, 38, regionInfo(0x7FFFFFFF, 0x7FFFFFFF) + std::string("\x06\x02\xFF", 3) + rows)),
       "image too large"},
  };
  for (const auto& c : cases) {
    auto r = DecodeBytes(common::AsBytes(c.data), DecodeParameters{}, nullptr);
    ASSERT_FALSE(r.ok()) << c.want;
    EXPECT_NE(r.error().Text().find(c.want), std::string::npos) << r.error().Text();
  }
  // Coded data that runs out long before the region ends: the rows decoded
  // stay and the rest is white.
  auto cut = DecodeBytes(common::AsBytes(pageOf(64, 64, seg(1, 38, regionInfo(64, 64) +
                                                                     std::string("\x00\x03\xFF\xFD\xFF\x02\xFE", 7) +
                                                                     "\x84\xC7\x3B"))),
                         DecodeParameters{}, nullptr);
  ASSERT_TRUE(cut.ok()) << cut.error().Text();
  EXPECT_EQ(cut->substr(cut->size() / 2), std::string(cut->size() / 2, '\xFF'));
  // 1000 regions of 2^28 pixels, each running out of data at once (left
  // white): the budget ends the page long before they are all made.
  std::string many;
  for (int i = 1; i <= 1000; ++i) many += seg(static_cast<std::uint32_t>(i), 38, regionInfo(1 << 14, 1 << 14) + std::string("\x06\x02\xFF", 3) + rows);
  auto r = DecodeBytes(common::AsBytes(pageOf(16, 16, many)), DecodeParameters{}, nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), errBudgetExceeded)) << r.error().Text();
}

}  // namespace
}  // namespace paglex::internal::jbig2
