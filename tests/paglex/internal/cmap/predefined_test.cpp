// The predefined CMaps: the packed resources, loading all of them with
// their usecmap parents, lookups on known codes, and the shared cache.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "paglex/internal/cmap/bcmaps/bcmaps.h"
#include "paglex/internal/cmap/cmap.h"

namespace paglex::internal::cmap {
namespace {

// A failed load is recorded without ending the test and comes back as null, so callers assert on
// the pointer before they use it.
CMapPtr predefined(std::string_view name) {
  auto cm = LoadPredefinedCMap(name);
  EXPECT_TRUE(cm.ok()) << name << ": " << (cm.ok() ? "" : cm.error().Text());
  return cm.ok() ? *cm : nullptr;
}

// The value after "/<key> " up to " def" in a CMap text.
std::string valueIn(const std::string& text, const std::string& key) {
  std::size_t pos = text.find("/" + key + " ");
  if (pos == std::string::npos) return "";
  // Steps over the slash, the key and the space: for "/WMode 1 def" that is 7 characters, which
  // leaves "1". With no " def" after it, the rest of the text is returned.
  pos += key.size() + 2;
  return text.substr(pos, text.find(" def", pos) - pos);
}

TEST(PredefinedCMaps, Assets) {
  auto h = bcmaps::Asset("H");
  ASSERT_TRUE(h.ok());
  // rfind from position 0 can match only at the very start, so this is a prefix test that does not
  // scan the text.
  EXPECT_EQ(h->rfind("/CIDInit /ProcSet findresource begin", 0), 0u);
  EXPECT_EQ(h->find('%'), std::string::npos);
  EXPECT_NE(h->find("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend"), std::string::npos);

  auto a = bcmaps::Asset("78-EUC-H"), b = bcmaps::Asset("78-EUC-H");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(*a, *b);
  // Equal text at different addresses: each call hands out storage of its own.
  EXPECT_NE(a->data(), b->data());

  // The last name differs from an existing one only in case, so names have to match exactly.
  for (std::string_view name : {"Identity-H", "A\\B", "adobe-kr-ucs2"}) {
    auto missing = bcmaps::Asset(name);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().Text(), "Asset " + std::string(name) + " not found");
    EXPECT_FALSE(bcmaps::AssetExists(name));
  }
  EXPECT_TRUE(bcmaps::AssetExists("Adobe-KR-UCS2"));
  for (std::string_view name : {"H", "V", "Adobe-Japan1-UCS2"}) EXPECT_TRUE(IsPredefinedCMap(name));
  EXPECT_FALSE(IsPredefinedCMap("Identity-H"));
}

TEST(PredefinedCMaps, AllLoad) {
  ASSERT_EQ(bcmaps::AssetCount(), 184u);
  // Tallies over the whole set, compared with fixed totals after the loop; adding or replacing a
  // resource can change them.
  std::size_t ucs2 = 0, vertical = 0, withParent = 0;
  for (std::size_t i = 0; i < bcmaps::AssetCount(); ++i) {
    std::string name(bcmaps::AssetName(i));
    auto cm = predefined(name);
    ASSERT_TRUE(cm);
    EXPECT_EQ(cm->Name(), name);
    EXPECT_FALSE(cm->Codespaces().empty()) << name;
    // The width does not follow the length of the codes: it is 16 even for the UTF-32 CMaps, whose
    // codes take four bytes.
    EXPECT_EQ(cm->NBits(), 16);
    // The type decides which table must be filled: type 2 maps codes to text, type 1 maps them to
    // CIDs.
    if (cm->Type() == 2) {
      ++ucs2;
      EXPECT_FALSE(cm->CodeToUnicode().empty()) << name;
    } else {
      EXPECT_EQ(cm->Type(), 1) << name;
      EXPECT_FALSE(cm->CodeToCID().empty()) << name;
      EXPECT_EQ(cm->SystemInfo().Registry, "Adobe") << name;
    }
    std::string text = *bcmaps::Asset(name);
    if (valueIn(text, "WMode") == "1") ++vertical;
    // The parent's name is still there after its entries have been merged in, which is what makes
    // this count possible.
    if (!cm->UseCMap().empty()) ++withParent;
    // The version as the text gives it (a real written with six decimals).
    std::string version = valueIn(text, "CMapVersion");
    // A version written 1.5 is expected as "1.500000". A text with no version would make std::stod
    // throw and so fail the test.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%f", std::stod(version));
    EXPECT_EQ(cm->Version(), buf) << name;
  }
  EXPECT_EQ(ucs2, 5u);
  EXPECT_EQ(vertical, 69u);
  EXPECT_EQ(withParent, 70u);
}

TEST(PredefinedCMaps, KnownCodes) {
  struct tc {
    const char* name;
    std::string bytes;
    CharCode code, cid;
  };
  // The UTF-32 row gives its length explicitly because its first byte is zero, where a plain
  // literal would end. Its four bytes read as the number 0x4E2D, the same code as in the two-byte
  // rows.
  std::vector<tc> cases = {
      {"H", "\x21\x21", 0x2121, 633},                       // Japan1
      {"GB-EUC-H", "\xB0\xA1", 0xB0A1, 940},                // GB1
      {"B5-H", "\xA4\xA1", 0xA4A1, 658},                    // CNS1
      {"KSC-EUC-H", "\xB0\xA1", 0xB0A1, 1086},              // Korea1
      {"UniGB-UCS2-H", "\x4E\x2D", 0x4E2D, 4559},
      {"UniJIS-UCS2-H", "\x4E\x2D", 0x4E2D, 2980},
      {"UniCNS-UCS2-H", "\x4E\x2D", 0x4E2D, 661},
      {"UniKS-UCS2-H", "\x4E\x2D", 0x4E2D, 6922},
      {"UniJIS-UTF8-H", "\xE4\xB8\xAD", 0xE4B8AD, 2980},    // three-byte codes
      {"UniGB-UTF32-H", std::string("\x00\x00\x4E\x2D", 4), 0x4E2D, 4559},
  };
  for (const auto& c : cases) {
    auto cm = predefined(c.name);
    ASSERT_TRUE(cm);
    auto [codes, ok] = cm->BytesToCharcodes(c.bytes);
    EXPECT_TRUE(ok) << c.name;
    // Comparing the whole vector also rules out a wrong split, such as 21 21 read as two one-byte
    // codes.
    EXPECT_EQ(codes, std::vector<CharCode>{c.code}) << c.name;
    EXPECT_EQ(cm->CharcodeToCID(c.code), (Lookup<CharCode>{c.cid, true})) << c.name;
  }
  struct ucs {
    const char* name;
    CharCode cid;
  };
  // These are the CIDs that the Unicode CMaps above give for 4E2D, so both directions are held to
  // the same numbers.
  for (auto [name, cid] : {ucs{"Adobe-Japan1-UCS2", 2980}, ucs{"Adobe-GB1-UCS2", 4559},
                           ucs{"Adobe-CNS1-UCS2", 661}, ucs{"Adobe-Korea1-UCS2", 6922}}) {
    auto cm = predefined(name);
    ASSERT_TRUE(cm);
    EXPECT_EQ(cm->CharcodeToUnicode(cid).value, "\xE4\xB8\xAD") << name;  // U+4E2D
    // The inverse map keeps the smallest code for a text, so this holds only while no lower CID
    // has the same text.
    EXPECT_EQ(cm->StringToCID("\xE4\xB8\xAD").value, cid) << name;
  }
}

TEST(PredefinedCMaps, UseCMapChains) {
  // The chain is ETenms-B5-V, ETenms-B5-H, ETen-B5-H. LoadPredefinedCMap returns a CMap completed
  // from its parents, while LoadCmapFromDataCID reads one text alone and just records the parent's
  // name, which lets the test rebuild the expected result level by level.
  auto v = predefined("ETenms-B5-V");
  auto mid = LoadCmapFromDataCID(*bcmaps::Asset("ETenms-B5-H"));
  auto own = LoadCmapFromDataCID(*bcmaps::Asset("ETenms-B5-V"));
  auto root = predefined("ETen-B5-H");
  ASSERT_TRUE(v && mid.ok() && own.ok() && root);
  EXPECT_EQ((*own)->UseCMap(), "ETenms-B5-H");
  EXPECT_EQ((*mid)->UseCMap(), "ETen-B5-H");
  EXPECT_EQ(v->Codespaces(), root->Codespaces());
  // Every code: the nearest CMap that maps it decides.
  std::size_t checked = 0;
  for (const auto& [code, cid] : root->CodeToCID()) {
    // Starts from the farthest CMap and lets each nearer one overwrite it, so the order of the two
    // checks below is the precedence being tested.
    CharCode want = cid;
    if (auto m = (*mid)->CharcodeToCID(code); m.found) want = m.value;
    if (auto o = (*own)->CharcodeToCID(code); o.found) want = o.value;
    EXPECT_EQ(v->CharcodeToCID(code).value, want) << code;
    ++checked;
  }
  // Keeps the loop from passing on a nearly empty root.
  EXPECT_GT(checked, 10000u);
  // The loop above walks the root's codes only; this one also reaches codes that the vertical CMap
  // alone may map.
  for (const auto& [code, cid] : (*own)->CodeToCID()) EXPECT_EQ(v->CharcodeToCID(code).value, cid);

  auto hw = predefined("UniJIS-UCS2-HW-H");
  auto hwOwn = LoadCmapFromDataCID(*bcmaps::Asset("UniJIS-UCS2-HW-H"));
  auto parent = predefined("UniJIS-UCS2-H");
  ASSERT_TRUE(hw && hwOwn.ok() && parent);
  EXPECT_EQ(hw->Codespaces(), parent->Codespaces());
  for (const auto& [code, cid] : (*hwOwn)->CodeToCID()) EXPECT_EQ(hw->CharcodeToCID(code).value, cid);
  // Compares found as well as value; the parent maps this code to 2980.
  EXPECT_EQ(hw->CharcodeToCID(0x4E2D), parent->CharcodeToCID(0x4E2D));
}

// An embedded CMap completed from the predefined CMap it names: its own
// entries win, the parent's codespaces and codes follow.
TEST(PredefinedCMaps, EmbeddedWithUseCMap) {
  auto cm = LoadEmbeddedCMap("/90ms-RKSJ-H usecmap 1 begincidchar <A0> 843 endcidchar <41> 7 endcidchar");
  ASSERT_TRUE(cm.ok()) << cm.error().Text();
  auto parent = predefined("90ms-RKSJ-H");
  ASSERT_TRUE(parent);
  EXPECT_EQ((*cm)->Codespaces(), parent->Codespaces());
  EXPECT_EQ((*cm)->CharcodeToCID(0xA0).value, 843u);
  EXPECT_EQ((*cm)->CharcodeToCID(0x889F), parent->CharcodeToCID(0x889F));
  // The embedded text declares no codespace, so the split into one byte and then two comes from
  // the parent's ranges.
  EXPECT_EQ((*cm)->BytesToCharcodes("A\x88\x9F").first, (std::vector<CharCode>{0x41, 0x889F}));
  // A parent outside the set, or no codespace at all, is no usable CMap.
  EXPECT_FALSE(LoadEmbeddedCMap("/Nowhere-H usecmap").ok());
  EXPECT_FALSE(LoadEmbeddedCMap("1 begincidchar <41> 7 endcidchar").ok());
  // A codespace is enough to load, even with no mappings at all.
  EXPECT_TRUE(LoadEmbeddedCMap("1 begincodespacerange <00> <FF> endcodespacerange").ok());
}

// Each thread writes only its own element and the vector is never resized, so the results need no
// lock.
TEST(PredefinedCMaps, ParsedOnceAndShared) {
  std::vector<CMapPtr> got(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&got, i] { got[i] = *LoadPredefinedCMap("UniCNS-UTF16-V"); });
  // All threads must be joined before the results are read below.
  for (auto& t : threads) t.join();
  // Compares addresses, not contents: eight equal copies would fail.
  for (const auto& cm : got) EXPECT_EQ(cm.get(), got[0].get());
  EXPECT_EQ(predefined("UniCNS-UTF16-V").get(), got[0].get());
  auto missing = LoadPredefinedCMap("Identity-H");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "Asset Identity-H not found");
}

TEST(PredefinedCMaps, String) {
  auto cm = predefined("Adobe-Japan1-UCS2");
  ASSERT_TRUE(cm);
  std::string text = *bcmaps::Asset("Adobe-Japan1-UCS2");
  char version[32];
  std::snprintf(version, sizeof version, "%f", std::stod(valueIn(text, "CMapVersion")));
  // String pads the supplement to three digits, so "6" is expected as "006".
  std::string supplement = valueIn(text, "Supplement");
  while (supplement.size() < 3) supplement.insert(0, "0");
  EXPECT_EQ(cm->String(), "CMAP{`Adobe-Japan1-UCS2` nbits:16 type:2 version:" + std::string(version) +
                              " systemInfo:Adobe-Adobe_Japan1_UCS2-" + supplement +
                              " codespaces:1 codeToUnicode:" + std::to_string(cm->CodeToUnicode().size()) + "}");
}

}  // namespace
}  // namespace paglex::internal::cmap
