// The regular lines of mapping sections are read without objects; every
// CMap must read the same as through the objects of the general reader.
// The general reader skips white space inside hex strings and the fast
// lines never take such strings, so a text with a space after each "<" of
// a hex string goes through the general reader alone.
#include <gtest/gtest.h>

#include <cctype>

#include "paglex/internal/cmap/bcmaps/bcmaps.h"
#include "paglex/internal/cmap/cmap.h"

namespace paglex::internal::cmap {
namespace {

std::string generalOnly(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '<' && i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      out.push_back(' ');
  }
  return out;
}

// Both loads fail alike or give the same CMap.
void expectSameRead(std::string_view text, bool cid, const std::string& label) {
  std::string slowText = generalOnly(text);
  auto fast = cid ? LoadCmapFromDataCID(text) : LoadCmapFromData(text, false);
  auto slow = cid ? LoadCmapFromDataCID(slowText) : LoadCmapFromData(slowText, false);
  ASSERT_EQ(fast.ok(), slow.ok()) << label;
  if (!fast.ok()) {
    EXPECT_EQ(fast.error().Text(), slow.error().Text()) << label;
    return;
  }
  const CMap& a = **fast;
  const CMap& b = **slow;
  EXPECT_EQ(a.String(), b.String()) << label;
  EXPECT_EQ(a.Codespaces(), b.Codespaces()) << label;
  EXPECT_EQ(a.UseCMap(), b.UseCMap()) << label;
  EXPECT_EQ(a.SystemInfo(), b.SystemInfo()) << label;
  ASSERT_EQ(a.CodeToCID().size(), b.CodeToCID().size()) << label;
  std::size_t differ = 0;
  for (const auto [code, cid] : a.CodeToCID()) differ += b.CharcodeToCID(code) != Lookup<CharCode>{cid, true};
  EXPECT_EQ(differ, 0u) << label;
  EXPECT_EQ(a.CodeToUnicode().size(), b.CodeToUnicode().size()) << label;
  EXPECT_TRUE(a.CodeToUnicode() == b.CodeToUnicode()) << label;
}

// One of each kind: bfchar and bfrange with surrogate pairs, one- and
// two-byte codes, four-byte codes, cidchar sections and usecmap.
TEST(CMapFastLines, PredefinedReadAlike) {
  for (const char* name : {"Adobe-Korea1-UCS2", "Adobe-KR-UCS2", "90ms-RKSJ-H", "UniKS-UTF16-H", "GBK2K-H",
                           "ETHK-B5-H", "UniJIS-UTF8-V", "UniGB-UTF32-V"}) {
    auto text = bcmaps::Asset(name);
    ASSERT_TRUE(text.ok()) << name;
    ASSERT_NE(generalOnly(*text), *text) << name;
    expectSameRead(*text, true, name);
  }
}

// Lines at the edges of the fast form, which it must decline or read
// exactly as the general reader does.
TEST(CMapFastLines, EdgeLinesReadAlike) {
  const std::string cs = "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  const std::string bigDst(2 * 33, 'A');
  struct tc {
    const char* label;
    std::string text;
  };
  std::vector<tc> cases = {
      {"no space before int", cs + "1 begincidrange <0020><0030>5 endcidrange"},
      {"odd digits", cs + "1 begincidrange <020> <030> 5 endcidrange"},
      {"real cid", cs + "1 begincidrange <0020> <0030> 5.5 endcidrange"},
      {"exponent cid", cs + "1 begincidrange <0020> <0030> 1e3 endcidrange"},
      {"negative cid", cs + "1 begincidchar <0020> -5 endcidchar"},
      {"ten digits", cs + "1 begincidchar <0020> 4294967301 endcidchar"},
      {"nine digits", cs + "1 begincidchar <0020> 999999999 endcidchar"},
      {"leading zeros", cs + "1 begincidchar <0020> 000000000012 endcidchar"},
      {"sign after digits", cs + "1 begincidchar <0020> 12+3 endcidchar"},
      {"int at the end", cs + "1 begincidchar <0020> 7"},
      {"int then one byte", cs + "1 begincidchar <0020> 7 "},
      {"unequal range", cs + "1 begincidrange <0020> <003000> 5 endcidrange"},
      {"reversed range", cs + "1 begincidrange <0030> <0020> 5 endcidrange"},
      {"comment inside", cs + "2 begincidrange <0020> <0030> 5 %c\n<0040> <0041> 9 endcidrange"},
      {"long code", cs + "1 begincidchar <0102030405> 9 endcidchar"},
      {"empty hex", cs + "1 beginbfchar <> <0041> endbfchar"},
      {"dst of 32 bytes", cs + "1 beginbfchar <0001> <" + bigDst.substr(0, 64) + "> endbfchar"},
      {"dst of 33 bytes", cs + "1 beginbfchar <0001> <" + bigDst + "> endbfchar"},
      {"one-byte dst", cs + "1 beginbfchar <0001> <41> endbfchar"},
      {"lone surrogates", cs + "2 beginbfchar <0001> <D800> <0002> <DC00> endbfchar"},
      {"surrogate pair", cs + "1 beginbfchar <0001> <D83DDE00> endbfchar"},
      {"bfrange counting", cs + "1 beginbfrange <0001> <0004> <00FE> endbfrange"},
      {"bfrange past max", cs + "1 beginbfrange <0001> <0004> <DBFFDFFE> endbfrange"},
      {"bfrange reversed", cs + "1 beginbfrange <0004> <0001> <0041> endbfrange"},
      {"bfrange array", cs + "1 beginbfrange <0001> <0002> [<0041> <0042>] endbfrange"},
      {"bfchar name", cs + "1 beginbfchar <0001> /space endbfchar"},
      {"dict after", cs + "1 beginbfchar <0001> <<>> endbfchar"},
      {"overwrites", cs + "3 begincidchar <0020> 1 <0010> 2 <0020> 3 endcidchar"},
  };
  for (const auto& c : cases) {
    expectSameRead(c.text, true, c.label);
    expectSameRead(c.text, false, c.label);
  }
}

}  // namespace
}  // namespace paglex::internal::cmap
