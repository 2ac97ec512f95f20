// The CMap reader: sections, lexer details, errors and the bounds on
// hostile input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/limits.h"
#include "common/utf.h"
#include "paglex/core/arena.h"
#include "paglex/core/errors.h"
#include "paglex/internal/cmap/cmap.h"

namespace paglex::internal::cmap {
namespace {

constexpr std::string_view kCodespace2 = "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";

CMapPtr load(std::string_view text, bool isSimple = false) {
  auto cm = LoadCmapFromData(text, isSimple);
  EXPECT_TRUE(cm.ok()) << (cm.ok() ? "" : cm.error().Text()) << " for: " << text;
  return cm.ok() ? *cm : nullptr;
}

std::string text(const CMap& cm, CharCode code) {
  auto t = cm.CharcodeToUnicode(code);
  return t.found ? std::string(t.value) : "<none>";
}

std::string utf8(char32_t r) {
  std::string s;
  common::AppendUtf8(s, r);
  return s;
}

TEST(CMapReader, SimpleFontToUnicode) {
  auto cm = load("1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfchar <41> <0041> <42> /space endbfchar",
                 true);
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->NBits(), 8);
  ASSERT_EQ(cm->Codespaces().size(), 1u);
  EXPECT_EQ(cm->Codespaces()[0], (Codespace{1, 0x00, 0xFF}));
  EXPECT_EQ(text(*cm, 0x41), "A");
  EXPECT_EQ(text(*cm, 0x42), utf8(0xFFFD));
}

TEST(CMapReader, Destinations) {
  struct tc {
    std::string line;
    std::vector<std::pair<CharCode, std::string>> expect;
  };
  std::vector<tc> cases = {
      {"1 beginbfrange <0000> <0002> <0066006C> endbfrange", {{0, "fl"}, {1, "fm"}, {2, "fn"}}},
      {"1 beginbfrange <0010> <0011> <D83DDE00> endbfrange", {{0x10, utf8(0x1F600)}, {0x11, utf8(0x1F601)}}},
      {"1 beginbfrange <0001> <0003> [<0041> <00420043> <>] endbfrange", {{1, "A"}, {2, "BC"}, {3, ""}}},
      {"1 beginbfrange <0005> <0006> <> endbfrange", {{5, ""}, {6, ""}}},
      {"1 beginbfrange <0009> <0008> <0041> endbfrange", {{8, "<none>"}, {9, "<none>"}}},
      {"2 beginbfchar <0001> <41> <0002> <004100> endbfchar", {{1, "A"}, {2, std::string("A\0", 2)}}},
      {"1 beginbfchar <0001> <D800> endbfchar", {{1, utf8(0xFFFD)}}},
      {"1 beginbfchar <0003> <4 1> endbfchar 1 beginbfchar <0004> <4G1> endbfchar", {{3, "A"}, {4, "A"}}},
      {"1 beginbfchar <0005> <1> endbfchar", {{5, "\x10"}}},
      // A code pending at endbfchar is dropped.
      {"1 beginbfchar <0007> endbfchar", {{7, "<none>"}}},
  };
  for (const auto& c : cases) {
    auto cm = load(std::string(kCodespace2) + c.line);
    ASSERT_TRUE(cm);
    for (const auto& [code, want] : c.expect) EXPECT_EQ(text(*cm, code), want) << c.line << " code " << code;
  }
}

TEST(CMapReader, CIDSectionsAndValues) {
  auto cm = load(std::string(kCodespace2) +
                 "/CMapName /Test-H def /CMapType 1 def /CMapVersion 10.006 def\n"
                 "/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Japan1) def /Supplement 6 def end def\n"
                 "2 begincidrange <8140> <817E> 633 <8180> <8181> 700 endcidrange\n"
                 "2 begincidchar <8200> 5 <8201> 633 endcidchar\n"
                 "1 beginnotdefrange <00> <1f> 231 endnotdefrange\n");
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->Name(), "Test-H");
  EXPECT_EQ(cm->Type(), 1);
  EXPECT_EQ(cm->Version(), "10.006000");
  EXPECT_EQ(cm->SystemInfo(), (CIDSystemInfo{"Adobe", "Japan1", 6}));
  EXPECT_EQ(cm->CharcodeToCID(0x8140), (Lookup<CharCode>{633, true}));
  EXPECT_EQ(cm->CharcodeToCID(0x817E), (Lookup<CharCode>{695, true}));
  EXPECT_EQ(cm->CharcodeToCID(0x8181), (Lookup<CharCode>{701, true}));
  EXPECT_EQ(cm->CharcodeToCID(0x8200), (Lookup<CharCode>{5, true}));
  EXPECT_EQ(cm->CharcodeToCID(0x10), (Lookup<CharCode>{}));  // notdef ranges are passed over
  // CID 633 is reached from 8140 and 8201: the smaller code wins.
  EXPECT_EQ(cm->CIDToCharcode(633), (Lookup<CharCode>{0x8140, true}));
}

TEST(CMapReader, HeaderValues) {
  struct tc {
    std::string text;
    std::string name, version;
    int type;
  };
  std::vector<tc> cases = {
      {"/CMapType def", "", "", 0},
      {"/CMapVersion 1 def /CMapType 2 def", "", "1", 2},
      {"/CMapVersion (1.2a) def", "", "1.2a", 0},
      {"/CMapName /Foo bar def", "Foo bar", "", 0},
      {"/CMapName /A#42C def", "ABC", "", 0},
      {"/CMapName /Caf\xE9 def", "Caf\xC3\xA9", "", 0},
      {"/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def", "", "", 0},
  };
  for (const auto& c : cases) {
    auto cm = load(std::string(kCodespace2) + c.text);
    ASSERT_TRUE(cm);
    EXPECT_EQ(cm->Name(), c.name) << c.text;
    EXPECT_EQ(cm->Version(), c.version) << c.text;
    EXPECT_EQ(cm->Type(), c.type) << c.text;
  }
}

TEST(CMapReader, LexerDetails) {
  // A string with nesting and escapes as a version; comments skipped.
  auto cm = load(std::string(kCodespace2) + "% comment /CMapType 9 def\n/CMapVersion (a(b)c\\n\\101\\777\\q\\/\\\r\nz) def");
  ASSERT_TRUE(cm);
  // A backslash before a byte that names no escape keeps the byte; before
  // an end of line it drops both.
  EXPECT_EQ(cm->Version(), "a(b)c\nA\xFFq/z");
  EXPECT_EQ(cm->Type(), 0);
}

TEST(CMapReader, Errors) {
  struct tc {
    std::string text;
    std::string error;
  };
  const std::string cs(kCodespace2);
  std::vector<tc> cases = {
      {"/CMapName /X def", "bad cmap"},
      {"1 begincodespacerange <10> <01> endcodespacerange", "bad cmap"},
      {"1 begincodespacerange foo", "unexpected operand"},
      {"1 begincodespacerange <00> 5", "non-hex high"},
      {"1 begincodespacerange <00> <FFFF>", "unequal number of bytes in range"},
      {cs + "1 begincidrange foo", "cid interval start must be a hex string"},
      {cs + "1 begincidrange <00> 5", "cid interval end must be a hex string"},
      {cs + "1 begincidrange <00> <0000> 5", "unequal number of bytes in range"},
      {cs + "1 begincidrange <10> <01> 5", "bad cmap"},
      {cs + "1 begincidrange <00> <01> (x)", "cid start value must be an decimal number"},
      {cs + "1 begincidrange <00> <01> -1", "invalid cid start value"},
      {cs + "1 beginbfchar foo", "unexpected operand"},
      {cs + "1 beginbfchar 5", "unexpected type"},
      {cs + "1 beginbfchar <00> 5", "bad cmap"},
      {cs + "1 beginbfchar <00> foo", "bad cmap"},
      {cs + "1 beginbfrange foo", "unexpected operand"},
      {cs + "1 beginbfrange (x)", "unexpected type"},
      {cs + "1 beginbfrange <00> 5", "bad cmap"},
      {cs + "1 beginbfrange <00> <01> 5", "bad cmap"},
      {cs + "1 beginbfrange <00> <02> [<41> <42>]", "bad cmap"},
      {cs + "1 beginbfrange <00> <01> [<41> 5]", "non-hex string in array"},
      {cs + "usecmap", "bad cmap"},
      {cs + "5 usecmap", "bad cmap"},
  };
  for (const auto& c : cases) {
    // (a final lone byte is never read: end every text with a space)
    auto cm = LoadCmapFromDataCID(c.text + " ");
    ASSERT_FALSE(cm.ok()) << c.text;
    EXPECT_EQ(cm.error().Text(), c.error) << c.text;
  }
}

// A header entry that cannot be read is left empty, and a byte outside the
// sections that starts no object is passed over: the mappings after them
// are read as usual.
TEST(CMapReader, HeaderDefectsKeepTheMappings) {
  struct tc {
    std::string header;
    std::string name;
    CIDSystemInfo info;
    int type;
  };
  const std::vector<tc> cases = {
      {"/CMapName /Foo> def", "", {}, 0},
      {"/CMapName /A def /CMapName /Foo> def /CMapType 2 def", "A", {}, 2},
      {"/CIDSystemInfo << /Registry (Adobe) /Supplement 0 >> def", "", {"Adobe", "", 0}, 0},
      {"/CIDSystemInfo << /Registry (A) /Ordering 5 /Supplement 0 >> def", "", {"A", "", 0}, 0},
      // Readers that run past their object budget or meet a stray word
      // leave their entry empty; what they read is read again.
      {"/CIDSystemInfo 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 "
       "31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51",
       "", {}, 0},
      {"/CMapName 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21", "", {}, 0},
      {"/CMapName /X", "", {}, 0},
      {"/CMapType foo def", "", {}, 0},
      {"/CMapVersion foo def", "", {}, 0},
      {"] } ) >", "", {}, 0},
      {"/a#4G ", "", {}, 0},
      {"<< 5 >>", "", {}, 0},
  };
  for (const auto& c : cases) {
    // The header, then the sections: a header that swallows them gives
    // them back.
    auto cm = LoadCmapFromData(c.header + " 1 begincodespacerange <00> <FF> endcodespacerange "
                               "1 beginbfchar <41> <0061> endbfchar ",
                               true);
    ASSERT_TRUE(cm.ok()) << c.header << ": " << cm.error().Text();
    EXPECT_EQ((*cm)->Name(), c.name) << c.header;
    EXPECT_EQ((*cm)->SystemInfo(), c.info) << c.header;
    EXPECT_EQ((*cm)->Type(), c.type) << c.header;
    EXPECT_EQ((*cm)->CharcodeToUnicode(0x41).value, "a") << c.header;
  }
}

TEST(CMapReader, CodespaceRequiredUnlessParentOrToUnicode) {
  // No codespace, a parent: loads without inverse maps.
  auto withParent = LoadCmapFromDataCID("/Parent-H usecmap 1 begincidrange <20> <21> 5 endcidrange");
  ASSERT_TRUE(withParent.ok());
  EXPECT_EQ((*withParent)->UseCMap(), "Parent-H");
  EXPECT_EQ((*withParent)->CharcodeToCID(0x21).value, 6u);
  EXPECT_FALSE((*withParent)->CIDToCharcode(5).found);
  // A ToUnicode CMap with bf entries but no codespace loads when read for a
  // font; a CID-keyed one does not.
  const char* noCodespace = "1 beginbfchar <0041> <0041> endbfchar";
  auto tu = LoadCmapFromData(noCodespace, false);
  ASSERT_TRUE(tu.ok());
  EXPECT_EQ(text(**tu, 0x41), "A");
  EXPECT_EQ((*tu)->StringToCID("A"), (Lookup<CharCode>{0x41, true}));
  EXPECT_FALSE(LoadCmapFromDataCID(noCodespace).ok());
  EXPECT_FALSE(LoadCmapFromData("1 beginbfchar endbfchar", false).ok());
}

TEST(CMapReader, TruncatedInputKeepsWhatWasRead) {
  // The data ending inside the codespace section keeps the ranges read.
  auto cs = LoadCmapFromDataCID("1 begincodespacerange <00> <FF>");
  ASSERT_TRUE(cs.ok());
  EXPECT_EQ((*cs)->Codespaces().size(), 1u);
  for (std::string tail : {"1 beginbfrange <0041> <0042> <0041> <0050> <00", "1 beginbfchar <0041> <0041> <0043> (abc",
                           "1 beginbfchar <0041> <0041> <0043> <00", "1 beginbfchar <0041> <0041> [ [ <0043>"}) {
    auto cm = load(std::string(kCodespace2) + tail);
    ASSERT_TRUE(cm);
    EXPECT_EQ(text(*cm, 0x41), "A") << tail;
  }
}

TEST(CMapReader, HugeRangesAreClipped) {
  // A range over the whole 32-bit space adds at most 65,536 entries and the
  // read goes on; the last code FFFFFFFF ends the walk.
  auto cm = load(std::string(kCodespace2) +
                 "2 begincidrange <00000000> <FFFFFFFF> 0 <FFFFFFFE> <FFFFFFFF> 7 endcidrange "
                 "1 beginbfrange <00000000> <FFFFFFFF> <0041> <FFFFFFFE> <FFFFFFFF> <0041> endbfrange "
                 "1 beginbfchar <0001> <005A> endbfchar");
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->CodeToCID().size(), 65536u + 2u);
  EXPECT_EQ(cm->CharcodeToCID(0xFFFF).value, 0xFFFFu);
  EXPECT_FALSE(cm->CharcodeToCID(0x10000).found);
  EXPECT_EQ(cm->CharcodeToCID(0xFFFFFFFF).value, 8u);
  EXPECT_EQ(cm->CodeToUnicode().size(), 65536u + 2u);
  EXPECT_EQ(text(*cm, 1), "Z");
  EXPECT_EQ(text(*cm, 0xFFFFFFFF), "B");
}

TEST(CMapReader, MappingBudgetEndsRepeatedRanges) {
  // Each line rewrites the same 65,536 codes; the work stops at the budget.
  std::string data(kCodespace2);
  data += "begincidrange\n";
  for (int i = 0; i < 2000; ++i) data += "<0000> <FFFF> 1\n";
  data += "endcidrange 1 begincidchar <0001> 99 endcidchar";
  auto cm = load(data);
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->CodeToCID().size(), 65536u);
  EXPECT_EQ(cm->CharcodeToCID(1).value, 2u);  // the cidchar came after the budget
}

TEST(CMapReader, TextBudgetEndsLongRangeDestinations) {
  // Every code of the range gets a copy of a destination of 4,000
  // characters: 768 MB of text for 16 KB of input without the budget.
  std::string dst;
  for (int i = 0; i < 4000; ++i) dst += "4E00";
  auto cm = load(std::string(kCodespace2) + "1 beginbfrange <0000> <FFFF> <" + dst +
                 "> endbfrange 1 beginbfchar <FFFF> <0041> endbfchar 1 begincidchar <0001> 5 endcidchar");
  ASSERT_TRUE(cm);
  std::uint64_t bytes = 0;
  for (const auto [code, t] : cm->CodeToUnicode()) bytes += t.size();
  EXPECT_GT(cm->CodeToUnicode().size(), 1000u);
  EXPECT_LT(cm->CodeToUnicode().size(), 65536u);
  EXPECT_LE(bytes, common::limits::kMaxCMapTextBytes + 12000);
  EXPECT_EQ(text(*cm, 0).size(), 12000u);
  EXPECT_EQ(text(*cm, 0xFFFF), "<none>");     // the bfchar after the budget is dropped
  EXPECT_EQ(cm->CharcodeToCID(1).value, 5u);  // CID mappings go on
}

TEST(CMapReader, DeepNestingIsClipped) {
  std::string data(kCodespace2);
  data += "1 beginbfchar <0041> <0041> endbfchar ";
  data += std::string(100000, '[');
  data += " 1 beginbfchar <0042> <0042> endbfchar";
  auto cm = load(data);
  ASSERT_TRUE(cm);
  EXPECT_EQ(text(*cm, 0x41), "A");
  EXPECT_EQ(text(*cm, 0x42), "<none>");
  std::string dicts(kCodespace2);
  for (int i = 0; i < 1000; ++i) dicts += "<</a ";
  EXPECT_TRUE(LoadCmapFromData(dicts, false).ok());
}

TEST(CMapReader, FixtureWithEverySection) {
  std::ifstream in(std::string(VOSTREL_FIXTURES) + "/cmap/tounicode_cid.cmap", std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto cm = load(data);
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->Name(), "Test-UCS");
  EXPECT_EQ(cm->Version(), "1.500000");
  EXPECT_EQ(cm->SystemInfo(), (CIDSystemInfo{"Adobe", "UCS", 0}));
  EXPECT_EQ(cm->Codespaces(), (std::vector<Codespace>{{1, 0x00, 0x7F}, {2, 0x8000, 0xFFFF}}));
  EXPECT_EQ(text(*cm, 4), "fm");
  EXPECT_EQ(text(*cm, 0x8001), "BC");
  EXPECT_EQ(cm->CharcodeToCID(0x81FF).value, 633u + 255u);
  EXPECT_EQ(cm->CharcodeToCID(0x8200).value, 5u);
  EXPECT_EQ(cm->String(), "CMAP{`Test-UCS` nbits:16 type:2 version:1.500000 systemInfo:Adobe-UCS-000 codespaces:2 "
                          "codeToUnicode:6}");
}

TEST(CMapReader, NewCIDSystemInfo) {
  core::PdfArena arena;
  auto* dict = arena.MakeDict();
  dict->Set("Registry", arena.MakeString("Adobe"));
  dict->Set("Ordering", arena.MakeString("GB1"));
  dict->Set("Supplement", arena.MakeInteger(5));
  auto info = NewCIDSystemInfo(dict);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(*info, (CIDSystemInfo{"Adobe", "GB1", 5}));
  EXPECT_EQ(info->String(), "Adobe-GB1-005");
  dict->Set("Supplement", arena.MakeName("x"));
  auto bad = NewCIDSystemInfo(dict);
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(common::Is(bad.error(), core::errTypeCheck));
  EXPECT_FALSE(NewCIDSystemInfo(arena.MakeInteger(1)).ok());
}

}  // namespace
}  // namespace paglex::internal::cmap
