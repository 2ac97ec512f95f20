// Splitting shown strings into codes and the lookups.
#include <gtest/gtest.h>

#include "paglex/internal/cmap/cmap.h"

namespace paglex::internal::cmap {
namespace {

CMapPtr load(std::string_view text, bool isSimple = false) {
  auto cm = LoadCmapFromData(text, isSimple);
  EXPECT_TRUE(cm.ok()) << (cm.ok() ? "" : cm.error().Text());
  return cm.ok() ? *cm : nullptr;
}

TEST(CMapLookup, BytesToCharcodes) {
  auto mixed = load("2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange");
  auto full = load("1 begincodespacerange <0000> <FFFF> endcodespacerange");
  auto wide = load("3 begincodespacerange <00> <7F> <C280> <DFBF> <E0A080> <EFBFBF> endcodespacerange "
                   "1 begincodespacerange <F0908080> <F48FBFBF> endcodespacerange");
  auto simple = load("1 begincodespacerange <0000> <FFFF> endcodespacerange", true);
  ASSERT_TRUE(mixed && full && wide && simple);
  struct tc {
    const CMap* cm;
    std::string bytes;
    std::vector<CharCode> codes;
    bool ok;
    std::vector<std::uint8_t> lengths;  // the bytes each code took
  };
  std::vector<tc> cases = {
      {mixed.get(), "\x41\x81\x40", {0x41, 0x8140}, true, {1, 2}},
      {mixed.get(), "\x41\xA0", {0x41}, false, {1}},
      {mixed.get(), "", {}, true, {}},
      {full.get(), "\x12\x34\x05", {0x1234, 0x05}, true, {2, 1}},  // a lone last byte is a code of its own
      // A code's length is the one its range gives, not the fewest bytes
      // that read as its value: 0000 takes two.
      {full.get(), std::string("\x00\x00\x00\x20", 4), {0x0000, 0x0020}, true, {2, 2}},
      {simple.get(), "\x81\x40", {0x81, 0x40}, true, {1, 1}},
      // UTF-8 codes of three and four bytes stay whole 32-bit codes.
      {wide.get(), "A\xE4\xB8\xAD\xF0\x9F\x98\x80", {0x41, 0xE4B8AD, 0xF09F9880}, true, {1, 3, 4}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> lengths;
    auto [codes, ok] = c.cm->BytesToCharcodes(c.bytes, &lengths);
    EXPECT_EQ(codes, c.codes) << c.cm->String();
    EXPECT_EQ(ok, c.ok) << c.cm->String();
    EXPECT_EQ(lengths, c.lengths) << c.cm->String();
  }
  auto none = LoadCmapFromDataCID("/P usecmap");
  ASSERT_TRUE(none.ok());
  EXPECT_EQ((*none)->BytesToCharcodes("\x01\x02"), (std::pair<std::vector<CharCode>, bool>{{}, false}));
}

TEST(CMapLookup, InverseMapsKeepTheSmallestCode) {
  auto cm = load("1 begincodespacerange <00> <FF> endcodespacerange "
                 "2 begincidchar <30> 7 <20> 7 endcidchar "
                 "3 beginbfchar <05> <0041> <03> <0041> <04> <0042> endbfchar");
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->CIDToCharcode(7), (Lookup<CharCode>{0x20, true}));
  EXPECT_EQ(cm->CIDToCharcode(8), (Lookup<CharCode>{}));
  EXPECT_EQ(cm->StringToCID("A"), (Lookup<CharCode>{0x03, true}));
  EXPECT_EQ(cm->StringToCID("C"), (Lookup<CharCode>{}));
  EXPECT_EQ(cm->CharcodeToUnicode(0x06).value, "\xEF\xBF\xBD");
  EXPECT_FALSE(cm->CharcodeToUnicode(0x06).found);
}

}  // namespace
}  // namespace paglex::internal::cmap
