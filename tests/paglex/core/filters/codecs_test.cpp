// The byte-level codecs: Flate, LZW, predictors, ASCIIHex, ASCII85,
// RunLength, each against its edge cases and its output cap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "paglex/core/filters/ascii_codecs.h"
#include "paglex/core/filters/flate_codec.h"
#include "paglex/core/filters/lzw_codec.h"
#include "paglex/core/filters/predictor.h"
#include "filter_test_util.h"

namespace paglex::core {
namespace {

using testing::B;
using testing::Deflate;
using testing::ReadFixture;

constexpr std::uint64_t kBig = 1ull << 30;

// Outcome of a decode: the bytes, or "error:" and the error text.
std::string outcome(const common::Result<ByteBuffer>& r) {
  return r.ok() ? *r : "error:" + r.error().Text();
}

TEST(FlateCodec, EdgeCases) {
  std::string text(5000, 'a');
  for (int i = 0; i < 5000; i += 7) text[i] = static_cast<char>('0' + i % 10);
  std::string z = Deflate(text);

  EXPECT_EQ(outcome(InflateZlib(B(""), kBig)), "");
  EXPECT_EQ(outcome(InflateZlib(B(z), kBig)), text);
  // A cut stream yields what was inflated before the cut, with no error.
  auto cut = InflateZlib(B(std::string_view(z).substr(0, z.size() / 2)), kBig);
  ASSERT_TRUE(cut.ok());
  EXPECT_GT(cut->size(), 0u);
  EXPECT_LT(cut->size(), text.size());
  EXPECT_EQ(*cut, text.substr(0, cut->size()));
  // A wrong checksum is not noticed.
  std::string badSum = z;
  badSum.back() ^= 0x55;
  EXPECT_EQ(outcome(InflateZlib(B(badSum), kBig)), text);
  // Header faults.
  EXPECT_EQ(outcome(InflateZlib(B("x"), kBig)), "error:unexpected EOF");
  EXPECT_EQ(outcome(InflateZlib(B("ab"), kBig)), "error:zlib: invalid header");
  EXPECT_EQ(outcome(InflateZlib(B("\x78\xbb"), kBig)), "error:zlib: invalid dictionary");
  // Garbage after a good header: nothing inflates, no error.
  EXPECT_EQ(outcome(InflateZlib(B("\x78\x9c\xff\xff\xff"), kBig)), "");
}

TEST(FlateCodec, CapIsExact) {
  std::string text(100000, 'q');
  std::string z = Deflate(text);
  EXPECT_EQ(InflateZlib(B(z), text.size())->size(), text.size());
  EXPECT_EQ(outcome(InflateZlib(B(z), text.size() - 1)), "error:decoded stream too large");
  EXPECT_EQ(outcome(InflateZlib(B(z), 0)), "error:decoded stream too large");
}

TEST(FlateCodec, BombPastTheDirectGrowthLimitFailsOnTheCap) {
  // 40 MiB of zeros (about 40 KB compressed): past 16 MiB of output the
  // stream is measured before the buffer grows, and fails on a 30 MiB cap.
  std::string bomb = testing::DeflatedZeros(40ull << 20);
  EXPECT_EQ(outcome(InflateZlib(B(bomb), 30ull << 20)), "error:decoded stream too large");
  // Within the cap, the measured size is allocated once and filled.
  auto ok = InflateZlib(B(bomb), 40ull << 20);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->size(), 40ull << 20);
  EXPECT_EQ(ok->find_first_not_of('\0'), std::string::npos);
}

TEST(LzwCodec, GhostscriptEncodingsInBothCodeWidthVariants) {
  std::string plain = ReadFixture("sample.bin");
  EXPECT_EQ(outcome(LzwDecode(B(ReadFixture("sample.lzw0")), 0, kBig)), plain);
  EXPECT_EQ(outcome(LzwDecode(B(ReadFixture("sample.lzw1")), 1, kBig)), plain);
  // The wrong variant does not give the plain bytes back.
  auto wrong = LzwDecode(B(ReadFixture("sample.lzw1")), 0, kBig);
  EXPECT_TRUE(!wrong.ok() || *wrong != plain);
}

TEST(LzwCodec, EdgeCases) {
  // 9-bit codes MSB first: 256 (clear), 'A', 'B', 258 ("AB"), 257 (end).
  const std::string abab("\x80\x10\x48\x50\x28\x08", 6);
  EXPECT_EQ(outcome(LzwDecode(B(abab), 1, kBig)), "ABAB");
  // Without its end code: the bytes produced, no error.
  EXPECT_EQ(outcome(LzwDecode(B(abab.substr(0, 5)), 1, kBig)), "ABAB");
  EXPECT_EQ(outcome(LzwDecode(B(""), 1, kBig)), "error:unexpected EOF");
  EXPECT_EQ(outcome(LzwDecode(B("\x80"), 1, kBig)), "error:unexpected EOF");
  // 256, 'A', then 300: a code beyond the table.
  const std::string invalid("\x80\x10\x65\x90\x10", 5);
  EXPECT_EQ(outcome(LzwDecode(B(invalid), 1, kBig)), "error:lzw: invalid code");
  // KwKwK: 'A' then 258 (not yet in the table) gives "AAA".
  const std::string kwk("\x20\xc0\xa0\x20", 4);
  EXPECT_EQ(outcome(LzwDecode(B(kwk), 1, kBig)), "AAA");
}

TEST(LzwCodec, BombFailsOnTheCap) {
  std::string bomb = ReadFixture("zeros.lzw");  // 2 MiB of zeros in 2.7 KB
  auto full = LzwDecode(B(bomb), 1, 2u << 20);
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(*full, std::string(2u << 20, '\0'));
  EXPECT_EQ(outcome(LzwDecode(B(bomb), 1, (2u << 20) - 1)), "error:decoded stream too large");
}

struct PredictorCase {
  const char* name;
  std::vector<std::uint8_t> in;
  int predictor, colors, columns;
  std::string expected;  // bytes, or "error:..."
};

std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Predictor, Table) {
  const std::vector<PredictorCase> cases = {
      {"none", {1, 2, 3}, 1, 1, 1, bytes({1, 2, 3})},
      {"tiff rgb", {10, 20, 30, 1, 1, 1}, 2, 3, 2, bytes({10, 20, 30, 11, 21, 31})},
      {"tiff wraps", {200, 100}, 2, 1, 2, bytes({200, 44})},
      {"tiff partial row", {1, 2, 3}, 2, 1, 2, "error:invalid row length (3/2)"},
      {"tiff empty", {}, 2, 1, 2, "error:range check error"},
      {"tiff no row", {1, 2}, 2, 1, 0, ""},
      {"png up", {2, 1, 2, 3, 4, 2, 1, 1, 1, 1}, 12, 1, 4, bytes({1, 2, 3, 4, 2, 3, 4, 5})},
      {"png up then sub", {2, 1, 2, 3, 4, 1, 1, 1, 1, 1}, 12, 1, 4, bytes({1, 2, 3, 4, 1, 2, 3, 4})},
      {"png sub rgb", {1, 10, 20, 30, 1, 1, 1}, 10, 3, 2, bytes({10, 20, 30, 11, 21, 31})},
      {"png average", {0, 10, 20, 3, 5, 5}, 13, 1, 2, bytes({10, 20, 10, 20})},
      {"png average wide", {0, 255, 255, 3, 0, 1}, 13, 1, 2, bytes({255, 255, 127, 192})},
      {"png paeth", {0, 10, 20, 4, 1, 1}, 14, 1, 2, bytes({10, 20, 11, 21})},
      {"png row length", std::vector<std::uint8_t>(11, 0), 12, 1, 4, "error:invalid row length (11/5)"},
      {"png empty", {}, 12, 1, 4, "error:range check error"},
      {"png filter byte", {5, 1, 2, 3, 4}, 12, 1, 4, "error:invalid filter byte (5)"},
      {"png negative row", {0, 1}, 12, 1, -4, ""},
      {"unsupported", {1}, 3, 1, 1, "error:unsupported predictor (3)"},
      {"unsupported high", {1}, 16, 1, 1, "error:unsupported predictor (16)"},
      {"negative colors", {0, 1, 2}, 12, -1, -2, "error:invalid predictor colors (-1)"},
  };
  for (const auto& c : cases) {
    ByteBuffer in(c.in.begin(), c.in.end());
    EXPECT_EQ(outcome(ApplyPredictor(in, c.predictor, c.colors, c.columns)), c.expected) << c.name;
  }
}

TEST(Predictor, Paeth) {
  EXPECT_EQ(paethPredictor(10, 20, 10), 20);
  EXPECT_EQ(paethPredictor(20, 10, 10), 20);
  EXPECT_EQ(paethPredictor(10, 10, 20), 10);
  EXPECT_EQ(paethPredictor(0, 255, 128), 128);
  // Against the PNG definition, branch by branch.
  for (int a = 0; a < 256; a += 3) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; c += 5) {
        int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        int want = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        ASSERT_EQ(paethPredictor(a, b, c), want) << a << " " << b << " " << c;
      }
    }
  }
}

TEST(FlatePredictor, GhostscriptEncodings) {
  std::string image = ReadFixture("image.bin");
  for (int p : {2, 10, 11, 12, 13, 14, 15}) {
    auto inflated = InflateZlib(B(ReadFixture("image.p" + std::to_string(p) + ".zlib")), kBig);
    ASSERT_TRUE(inflated.ok()) << p;
    EXPECT_EQ(outcome(ApplyPredictor(*inflated, p, 3, 30)), image) << "predictor " << p;
  }
}

struct TextCase {
  const char* in;
  std::string expected;
};

TEST(AsciiHex, Table) {
  const std::vector<TextCase> cases = {
      {"61 62 6>", "ab`"},
      {"4142", "AB"},   // no ">": the data ends at its last digit
      {"414\n", "A@"},
      {"41G>", "error:invalid ascii hex character (G)"},
      {"41\xe9>", "error:invalid ascii hex character (\xc3\xa9)"},  // U+00E9 as UTF-8
      {"41\x1b>", "error:invalid ascii hex character (\\x1b)"},     // a control escaped
      {"41\x9b>", "error:invalid ascii hex character (\\u009b)"},
      {"4\n1\t4 2>trailing junk!", "AB"},
      {"6a6B>", "jk"},
      {">", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(AsciiHexDecode(B(c.in), kBig)), c.expected) << c.in;
  EXPECT_EQ(outcome(AsciiHexDecode(B("414243>"), 2)), "error:decoded stream too large");
}

TEST(Ascii85, Table) {
  const std::vector<TextCase> cases = {
      {"z~>", std::string(4, '\0')},
      {"!!z", "error:invalid code encountered"},
      {"87cURD]j7BEbo7~>", "Hello world"},
      {"87cUR\nD]j7B\r\nEbo7~>", "Hello world"},
      {"G^4T~>", "xyz"},
      {"<~87cURD]j7BEbo7~>", "error:invalid code encountered"},
      {"87cUR~", "error:invalid code encountered"},
      {"87cUR~x", "error:invalid code encountered"},
      {"87cUR{", "error:invalid code encountered"},
      {"", ""},
      {"~>", ""},
      {"G~>", ""},
      {"87cURD]j7BEbo7", "Hello world"},  // no "~>": the last group ends the same way
      {"87cUR ", "Hell"},
      {"s8W-!~>", "\xff\xff\xff\xff"},
      {"z~>ignored", std::string(4, '\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(Ascii85Decode(B(c.in), kBig)), c.expected) << c.in;
  EXPECT_EQ(outcome(Ascii85Decode(B("zz~>"), 7)), "error:decoded stream too large");
}

TEST(RunLength, Table) {
  const std::vector<TextCase> cases = {
      {"\x02" "abc\xfez\x80", "abczzz"},
      {"\x02" "abc\xfez", "error:EOF"},
      {"\x80", ""},
      {"\x80" "after", ""},
      {"", "error:EOF"},
      {"\x05" "ab", "error:EOF"},
      {"\xfe", "error:EOF"},
      {"\x81" "x\x80", std::string(128, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(RunLengthDecode(B(c.in), kBig)), c.expected) << c.in;
  EXPECT_EQ(outcome(RunLengthDecode(B("\x81x\x80"), 127)), "error:decoded stream too large");
}

TEST(GhostscriptRoundTrip, AsciiAndRunLength) {
  std::string plain = ReadFixture("sample.bin");
  EXPECT_EQ(outcome(RunLengthDecode(B(ReadFixture("sample.rl")), kBig)), plain);
  EXPECT_EQ(outcome(Ascii85Decode(B(ReadFixture("sample.a85")), kBig)), plain);
  EXPECT_EQ(outcome(AsciiHexDecode(B(ReadFixture("sample.hex")), kBig)), plain);
}

}  // namespace
}  // namespace paglex::core
