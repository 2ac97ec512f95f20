// The ToUnicode writer: runs, blocks, hex forms, and the fixed head and tail.
#include <gtest/gtest.h>

#include "paglex/core/arena.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/internal/cmap/cmap.h"

namespace paglex::internal::cmap {
namespace {

// Parses small bf tables into a CMap, writes the map back as ToUnicode text and compares that text
// exactly. The helper load puts a two-byte codespace in front of a table, and body checks the
// fixed head and tail and cuts them off, so the tests compare just the generated blocks. Later
// tests parse the written text again and decode the compressed stream, to show that both lead back
// to the same content.
constexpr std::string_view kHead =
    "\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
    "endcodespacerange\n\n";
constexpr std::string_view kTail = "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// A parse failure is recorded with its text and comes back as null, so callers use ASSERT_TRUE on
// the pointer before dereferencing it.
CMapPtr load(const std::string& bf) {
  auto cm = LoadCmapFromData("1 begincodespacerange <0000> <FFFF> endcodespacerange\n" + bf, false);
  EXPECT_TRUE(cm.ok()) << (cm.ok() ? "" : cm.error().Text());
  return cm.ok() ? *cm : nullptr;
}

// The bf lines between the head and the tail.
std::string body(const CMap& cm) {
  std::string text = cm.Bytes();
  EXPECT_EQ(text.substr(0, kHead.size()), kHead);
  EXPECT_EQ(text.substr(text.size() - kTail.size()), kTail);
  return text.substr(kHead.size(), text.size() - kHead.size() - kTail.size());
}

TEST(ToUnicodeWriter, Blocks) {
  struct tc {
    std::string bf;
    std::string want;
  };
  // Neighbouring codes with neighbouring targets merge: 0041 to 0043 become one range while 0045
  // stays a bfchar, and the bfchar block comes first. In a two-unit target just the last unit may
  // count up, so 0069 then 006a merges, but 0066 changing to 0067 prevents it.
  std::vector<tc> cases = {
      {"4 beginbfchar <0041> <0041> <0042> <0042> <0043> <0043> <0045> <0045> endbfchar",
       "1 beginbfchar\n<0045> <0045>\nendbfchar\n1 beginbfrange\n<0041><0043> <0041>\nendbfrange"},
      {"2 beginbfchar <0001> <00660069> <0002> <0066006a> endbfchar",
       "1 beginbfrange\n<0001><0002> <00660069>\nendbfrange"},
      {"2 beginbfchar <0001> <00660069> <0002> <0067006a> endbfchar",
       "2 beginbfchar\n<0001> <00660069>\n<0002> <0067006a>\nendbfchar"},
      {"2 beginbfchar <0001> <> <0002> <0001> endbfchar", "2 beginbfchar\n<0001> <>\n<0002> <0001>\nendbfchar"},
      {"1 beginbfchar <0007> <D83DDE00> endbfchar", "1 beginbfchar\n<0007> <d83dde00>\nendbfchar"},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto cm = load(c.bf);
    ASSERT_TRUE(cm);
    EXPECT_EQ(body(*cm), c.want) << c.bf;
  }
}

TEST(ToUnicodeWriter, BlocksOfAHundred) {
  std::string bf = "beginbfchar\n";
  for (int i = 0; i < 250; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "<%04x> <%04x>\n", 2 * i, 0x100 + 3 * i);  // no runs
    bf += line;
  }
  auto cm = load(bf + "endbfchar");
  ASSERT_TRUE(cm);
  std::string text = body(*cm);
  std::vector<std::string> heads;
  // Takes the first three characters of the line holding each match, hence "50 " with its space.
  // The increment moves past a match so that it is not found again.
  for (std::size_t pos = 0; (pos = text.find("beginbfchar", pos)) != std::string::npos; ++pos)
    heads.push_back(text.substr(text.rfind('\n', pos) + 1 == 0 ? 0 : text.rfind('\n', pos) + 1, 3));
  EXPECT_EQ(heads, (std::vector<std::string>{"100", "100", "50 "}));
  EXPECT_EQ(text.find("bfrange"), std::string::npos);
  // Each call computes the same text again; the written text reads back.
  EXPECT_EQ(cm->Bytes(), cm->Bytes());
  auto back = LoadCmapFromData(cm->Bytes(), false);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ((*back)->CodeToUnicode(), cm->CodeToUnicode());
  EXPECT_EQ((*back)->Name(), "Adobe-Identity-UCS");
}

TEST(ToUnicodeWriter, HexForms) {
  EXPECT_EQ(runesToHexString(""), "<>");
  EXPECT_EQ(runesToHexString("A\xE4\xB8\xAD"), "<00414e2d>");
  // U+1F600 does not fit in one 16-bit unit, so it is written as the surrogate pair d83d de00.
  EXPECT_EQ(runesToHexString("\xF0\x9F\x98\x80"), "<d83dde00>");
}

TEST(ToUnicodeWriter, StreamIsFlateOfTheText) {
  auto cm = load("1 beginbfchar <0041> <0041> endbfchar");
  ASSERT_TRUE(cm);
  core::PdfArena arena;
  auto stream = cm->Stream(arena);
  ASSERT_TRUE(stream.ok()) << stream.error().Text();
  auto* filter = (*stream)->Dict()->Get("Filter");
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->String(), "FlateDecode");
  auto decoded = core::DecodeStream(**stream);
  ASSERT_TRUE(decoded.ok()) << decoded.error().Text();
  EXPECT_EQ(*decoded, cm->Bytes());
}

}  // namespace
}  // namespace paglex::internal::cmap
