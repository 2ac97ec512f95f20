// Pattern dictionaries and halftone regions: the fixture pages (jb2gen.py
// renders the grid itself; jbig2dec agrees but for HDEFPIXEL 1) decode
// bit-exact; header errors, wrong references and hostile sizes end with
// their errors and no page.
#include "paglex/internal/jbig2/halftone_region.h"

#include <gtest/gtest.h>

#include "paglex/internal/jbig2/page_fixtures.h"
#include "paglex/internal/jbig2/pattern_dictionary.h"

namespace paglex::internal::jbig2 {
namespace {

std::string be32(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

std::string seg(std::uint32_t number, int type, const std::string& data, std::vector<int> refs = {}) {
  std::string s = be32(number) + static_cast<char>(type) + static_cast<char>(refs.size() << 5);
  for (int r : refs) s += static_cast<char>(r);
  return s + '\1' + be32(static_cast<std::uint32_t>(data.size())) + data;
}

std::string regionInfo(std::uint32_t w, std::uint32_t h) { return be32(w) + be32(h) + be32(0) + be32(0) + '\0'; }

std::string page(std::uint32_t w, std::uint32_t h, const std::string& segments) {
  return seg(0, 48, be32(w) + be32(h) + be32(0) + be32(0) + std::string(3, '\0')) + segments;
}

// A pattern dictionary of GRAYMAX + 1 white 1 x 1 patterns, MMR coded (one
// V0 row; the data past it reads as zero bits).
std::string mmrDict(std::uint32_t grayMax, int width = 1, int height = 1) {
  return std::string(1, '\x01') + static_cast<char>(width) + static_cast<char>(height) + be32(grayMax) + '\x80';
}

// A halftone region with MMR planes (none coded) over a grid of hgw x hgh.
std::string halftone(std::uint32_t w, std::uint32_t h, std::uint32_t hgw, std::uint32_t hgh) {
  return regionInfo(w, h) + '\x01' + be32(hgw) + be32(hgh) + be32(0) + be32(0) + std::string("\x01\0\0\0", 4);
}

using testing::ExpectPage;

TEST(Jbig2Halftone, FixturesDecodeBitExact) {
  for (const char* n : {"ht_dict_t0", "ht_dict_t1", "ht_dict_t2", "ht_dict_t3", "ht_dict_mmr", "ht_hdpw200",
                        "ht_planes_mmr", "ht_skip", "ht_negative_hgx", "ht_rotated", "ht_defpixel_and",
                        "ht_one_pattern", "ht_combop2", "ht_combop3", "ht_combop4", "ht_skip_wrap",
                        "ht_over_content_op1", "ht_over_content_op3", "ht_over_content_op4"})
    ExpectPage(std::string(n) + ".jb2", std::string(n) + ".expected.pbm");
  // The dictionary as a global segment.
  ExpectPage("ht_global.jb2", "ht_global.expected.pbm", "ht_global.globals");
  // Globals kept between decodes (as the filter keeps them) serve each.
  auto globals = DecodeGlobals(common::AsBytes(testing::ReadFixture("ht_global.globals")));
  ASSERT_TRUE(globals.ok());
  int w = 0, h = 0;
  const std::string rows = testing::PbmRows(testing::ReadFixture("ht_global.expected.pbm"), w, h);
  const std::string stream = testing::ReadFixture("ht_global.jb2");
  for (int i = 0; i < 2; ++i) {
    auto page = DecodeBytes(common::AsBytes(stream), DecodeParameters{}, &*globals);
    ASSERT_TRUE(page.ok()) << page.error().Text();
    EXPECT_TRUE(testing::SameRows(*page, rows, w)) << "decode " << i;
  }
}

TEST(Jbig2Halftone, PatternDictionaryCutsTheCollectiveBitmap) {
  // HDPW 4, HDPH 4, GRAYMAX 3: a 16 x 4 collective bitmap into four
  // patterns, pattern i from columns 4i to 4i + 3. MMR rows: H W4 B4 twice,
  // then V0 x 4 for each row below.
  Header h;
  auto dict = std::make_shared<PatternDictionary>();
  const std::string data = std::string("\x01\x04\x04", 3) + be32(3) + "\x36\xCD\xBF\xFF";
  ASSERT_TRUE(dict->Init(h, std::make_shared<bitwise::Reader>(common::AsBytes(data))).ok());
  EXPECT_EQ(dict->GrayMax, 3u);
  EXPECT_TRUE(dict->IsMMREncoded);
  auto patterns = dict->GetDictionary();
  ASSERT_TRUE(patterns.ok()) << patterns.error().Text();
  ASSERT_EQ(patterns->size(), 4u);
  EXPECT_EQ((*patterns)[0]->String(), "\n0000\n0000\n0000\n0000\n");
  EXPECT_EQ((*patterns)[1]->String(), "\n1111\n1111\n1111\n1111\n");
  EXPECT_EQ((*patterns)[2]->String(), "\n0000\n0000\n0000\n0000\n");
  EXPECT_EQ((*patterns)[3]->String(), "\n1111\n1111\n1111\n1111\n");
  EXPECT_EQ(dict->GetDictionary()->at(1), (*patterns)[1]);  // decoded once
}

TEST(Jbig2Halftone, ErrorsAndHostileSizes) {
  struct Case {
    std::string name;
    std::string data;
    std::string want;
  };
  const std::string generic = seg(3, 36, regionInfo(1, 1) + "\x01\x80");
  const std::vector<Case> cases = {
      {"HDPW 0", page(8, 8, seg(1, 16, mmrDict(1, 0, 4)) + seg(2, 22, halftone(8, 8, 2, 2), {1})),
       "invalid Header Value: Width/Height must be greater than zero"},
      {"GRAYMAX 2^32-1", page(8, 8, seg(1, 16, mmrDict(0xFFFFFFFF)) + seg(2, 22, halftone(8, 8, 2, 2), {1})),
       "too many patterns: 4294967296"},
      // 2^20 patterns of 255 x 255: the collective bitmap is past the cap.
      {"collective bitmap too large",
       page(8, 8, seg(1, 16, mmrDict(0xFFFFF, 255, 255)) + seg(2, 22, halftone(8, 8, 2, 2), {1})), "image too large"},
      {"HGW = HGH = 2^31", page(8, 8, seg(1, 16, mmrDict(1)) + seg(2, 22, halftone(8, 8, 1u << 31, 1u << 31), {1})),
       "grid too large"},
      {"no patterns", page(8, 8, seg(2, 22, halftone(8, 8, 2, 2))), "halftone region without patterns"},
      {"a generic region referred", page(8, 8, seg(1, 16, mmrDict(1)) + generic + seg(2, 22, halftone(8, 8, 2, 2), {1, 3})),
       "related segment not a pattern dictionary: generic region"},
      {"gray value past the patterns", testing::ReadFixture("ht_gray_past.jb2"),
       "gray value 3 at or past the pattern count 3"},
      {"header cut", page(8, 8, seg(1, 16, mmrDict(1)) + seg(2, 22, halftone(8, 8, 2, 2).substr(0, 30), {1})),
       "EOF"},
  };
  for (const auto& c : cases) {
    auto r = DecodeBytes(common::AsBytes(c.data), DecodeParameters{}, nullptr);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error().Text().find(c.want), std::string::npos) << c.name << ": " << r.error().Text();
  }
  // An empty grid whose other side is huge draws nothing, at once.
  auto empty = DecodeBytes(
      common::AsBytes(page(8, 2, seg(1, 16, mmrDict(1)) + seg(2, 22, halftone(8, 2, 0, 0xFFFFFFFF), {1}))),
      DecodeParameters{}, nullptr);
  ASSERT_TRUE(empty.ok()) << empty.error().Text();
  EXPECT_EQ(*empty, std::string(2, '\xFF'));
}

}  // namespace
}  // namespace paglex::internal::jbig2
