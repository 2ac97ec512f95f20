// The symbol dictionary and text region writers: sample pages of made-up
// glyphs decode in jbig2dec to the page they were composed as (skipped
// without jbig2dec), the committed fixtures are what the writers make now,
// and the writers' input errors.
#include "paglex/internal/jbig2/symbol_writers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/jbig2_text_pages.h"

namespace paglex::internal::jbig2 {
namespace {

// A file that cannot be opened gives an empty string, so a lost fixture shows up as a mismatch in
// the comparisons.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream closes on return, so the file is complete before jbig2dec is started on it.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string asString(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(Jbig2SymbolWriters, SamplePagesDecodeInJbig2dec) {
  // Exit status 0 means the program can be run. Without it the test still compares the writers'
  // output with the fixtures and skips only the decoding.
  const bool oracle = std::system("jbig2dec --version >/dev/null 2>&1") == 0;
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/jbig2/text/";
  for (const auto& p : jbig2_text_pages::samplePages()) {
    auto encoded = jbig2_text_pages::encodePage(p);
    ASSERT_TRUE(encoded.ok()) << p.name << ": " << encoded.error().Text();
    const auto expected = jbig2_text_pages::expectedPage(p);
    // The bitmap's bytes are appended unchanged, which requires the layout of a binary PBM: rows
    // padded to whole bytes, most significant bit first, 1 for black.
    const std::string pbm = "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n" + expected->Data;
    // The fixtures for the symbol decoder are these very streams.
    EXPECT_EQ(readFile(dir + p.name + ".jb2"), asString(encoded->page)) << p.name;
    EXPECT_EQ(readFile(dir + p.name + ".pbm"), pbm) << p.name;
    if (p.globals) {
      EXPECT_EQ(readFile(dir + p.name + ".glob.jb2"), asString(encoded->globals)) << p.name;
    }
    if (!oracle) continue;
    const std::string in = ::testing::TempDir() + "/text.jb2", glob = ::testing::TempDir() + "/text.glob.jb2",
                      out = ::testing::TempDir() + "/text.pbm";
    writeFile(in, encoded->page);
    // A page with a file header is passed alone, and a bare segment stream needs -e for embedded.
    // With globals the arguments are replaced altogether: the globals stream comes first, then the
    // page.
    std::string args = p.fileForm ? in : "-e " + in;
    if (p.globals) {
      writeFile(glob, encoded->globals);
      args = "-e " + glob + " " + in;
    }
    // All sample pages share one output path, so the previous page's result is removed lest it be
    // compared in place of a missing one.
    std::remove(out.c_str());
    ASSERT_EQ(std::system(("jbig2dec -t pbm -o " + out + " " + args + " 2>/dev/null").c_str()), 0) << p.name;
    EXPECT_EQ(readFile(out), pbm) << p.name;
  }
}

TEST(Jbig2SymbolWriters, InputErrors) {
  auto a = *Bitmap::New(3, 4), b = *Bitmap::New(5, 2);
  SymbolDictionaryWriter dict;
  std::map<int, int> codes;
  // Two symbols with one number: the lists must pair up one to one.
  auto st = dict.InitEncode({a, b}, {7}, codes);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().Text().find("symbols and symbolList of different size"), std::string::npos);
  // A symbol without width is refused.
  EXPECT_FALSE(dict.InitEncode({a, *Bitmap::New(0, 3)}, {1, 2}, codes).ok());
  // Codes follow height, then width.
  ASSERT_TRUE(dict.InitEncode({a, b}, {7, 9}, codes).ok());
  // The map goes from the caller's number to the code given: b, 2 high, comes first and turns 9
  // into 0, and a, 4 high, turns 7 into 1.
  EXPECT_EQ(codes, (std::map<int, int>{{7, 1}, {9, 0}}));

  TextRegionWriter text;
  // With two symbols the valid ids are 0 and 1, so 2 is refused.
  EXPECT_FALSE(text.InitEncode(10, 10, 0, 0, {a, b}, {{2, 0, 0}}).ok());
  // 3000000000 does not fit a signed 32-bit coordinate.
  EXPECT_FALSE(text.InitEncode(10, 10, 0, 0, {a, b}, {{0, 3000000000ll, 0}}).ok());
  EXPECT_TRUE(text.InitEncode(10, 10, 0, 0, {a, b}, {{1, 0, 5}, {0, 4, 3}}).ok());
  // The instances were given as rows 5 and 3; the one in row 3, with id 0, is moved to the front.
  EXPECT_EQ(text.Instances[0].Id, 0);  // sorted by row

  Classer c;
  // The lower left corners are derived from the upper left ones, so asking before PtaUL is filled
  // is an error.
  auto none = c.ComputeLLCorners();
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().Text().find("UL Corners not defined"), std::string::npos);
  c.UndilatedTemplates = {a, b};
  // Each component finds its height through its class: component 0 uses template 1 (b) and
  // component 1 uses template 0 (a).
  c.ClassIDs = {1, 0};
  c.PtaUL = {{10, 20}, {30, 40}};
  ASSERT_TRUE(c.ComputeLLCorners().ok());
  ASSERT_EQ(c.PtaLL.size(), 2u);
  EXPECT_EQ(c.PtaLL[0].Y, 21);  // b is 2 high
  // The lower row is the upper one plus height minus 1, 40 + 4 - 1 = 43, and x is carried over.
  EXPECT_EQ(c.PtaLL[1].Y, 43);
  EXPECT_EQ(c.PtaLL[1].X, 30);
}

}  // namespace
}  // namespace paglex::internal::jbig2
