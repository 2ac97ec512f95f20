// The MMR decoder: rows from hand-written code bits (modes, runs, the
// row-start fallback, end of block and a second bitmap), the decided
// faults (clipped runs, a failing row ending the bitmap, too many changes),
// garbage, and a 300 dpi page against jbig2dec's.
#include "paglex/internal/jbig2/mmr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "paglex/internal/jbig2/page_fixtures.h"

namespace paglex::internal::jbig2 {
namespace {

// Bits written as '0' and '1' (spaces ignored), zero-padded to whole bytes.
std::string bits(std::string_view s) {
  std::string out;
  int n = 0;
  for (char c : s) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out += '\0';
    if (c == '1') out.back() = static_cast<char>(out.back() | (0x80 >> (n % 8)));
    ++n;
  }
  return out;
}

// The rows of a bitmap as '0'/'1' strings joined by '/'.
std::string rowsOf(const Bitmap& b) {
  std::string s;
  for (int y = 0; y < b.Height; ++y) {
    if (y > 0) s += '/';
    for (int x = 0; x < b.Width; ++x) s += b.GetPixel(x, y) ? '1' : '0';
  }
  return s;
}

common::Result<std::string> decodeNext(MmrDecoder& d, int w, int h) {
  auto bm = TRY(Bitmap::New(w, h));
  TRY(d.UncompressMMR(*bm));
  return rowsOf(*bm);
}

common::Result<std::unique_ptr<MmrDecoder>> decoderOver(const std::string& data, int w, int h) {
  bitwise::Reader reader(common::AsBytes(data));
  return MmrDecoder::New(reader, w, h, 0, static_cast<std::int64_t>(data.size()));
}

// Codes: V0 1, VR1 011, VL1 010, H 001, P 0001, EOL 000000000001; white
// runs 0 00110101, 2 0111, 3 1000, 8 10011; black runs 0 0000110111,
// 2 11, 5 0011, 6 0010.
TEST(Jbig2Mmr, Rows) {
  struct Case {
    const char* name;
    int w, h;
    const char* code;
    const char* want;  // rows, or the text the error holds
  } cases[] = {
      {"white row by V0 (data padded to 3 bytes)", 8, 1, "1", "00000000"},
      {"horizontal", 8, 1, "001 1000 0011", "00011111"},
      {"empty second run at the row end", 8, 2, "001 10011 0000110111  1", "00000000/00000000"},
      {"vertical right, then V0 from b1", 8, 2, "001 1000 0011  011 1", "00011111/00001111"},
      {"pass", 8, 2, "001 0111 11 1  0001 1", "00110000/00000000"},
      // The second run ends past the width: painted up to the row's end,
      // also on the last row.
      {"run past the width clipped", 5, 1, "001 1000 0010", "00011"},
      // Zero bits form no mode code: the rows from there stay white.
      {"failing row ends the bitmap", 8, 3, "001 1000 0011", "00011111/00000000/00000000"},
      // Data opening with an end of line: one-dimensional rows from the
      // start (EOL, tag, row, row, skipped bit), then two-dimensional.
      {"row-start fallback", 8, 2, "000000000001 1 1000 0011 1000 0011 0  1 1", "00011111/00011111"},
      // VL1 against the row's end changes colour at 0 again and again.
      {"too many changes", 1, 1, "010 010 010 010 010 010 010", "MMR row has more changes than its width allows"},
  };
  for (const auto& c : cases) {
    auto d = decoderOver(bits(c.code), c.w, c.h);
    ASSERT_TRUE(d.ok()) << c.name;
    auto rows = decodeNext(**d, c.w, c.h);
    EXPECT_EQ(rows.ok() ? *rows : rows.error().Text().substr(rows.error().Text().rfind(". ") + 2), c.want)
        << c.name;
  }
  auto tooMany = decodeNext(**decoderOver(bits("010 010 010 010 010 010 010"), 1, 1), 1, 1);
  ASSERT_FALSE(tooMany.ok());
  EXPECT_TRUE(common::Is(tooMany.error(), errMmrTooManyChanges));
}

TEST(Jbig2Mmr, BitmapsFollowOneAnother) {
  // One row, an end of block and padding; the next bitmap starts at byte 4.
  auto d = decoderOver(bits("1 000000000001 000000000001 0000000  001 1000 0011"), 8, 1);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(*decodeNext(**d, 8, 1), "00000000");
  EXPECT_EQ((*d)->Offset(), 32u);
  EXPECT_EQ(*decodeNext(**d, 8, 1), "00011111");
  // Another size than the decoder's is refused.
  EXPECT_FALSE(decodeNext(**d, 9, 1).ok());

  // The entry for one bitmap at an offset of a reader.
  const std::string data = "xx" + bits("001 1000 0011");
  bitwise::Reader reader(common::AsBytes(data));
  auto bm = *Bitmap::New(8, 1);
  ASSERT_TRUE(DecodeMMR(reader, 2, static_cast<std::int64_t>(data.size()) - 2, *bm).ok());
  EXPECT_EQ(rowsOf(*bm), "00011111");
  EXPECT_FALSE(DecodeMMR(reader, 99, 1, *bm).ok());
}

TEST(Jbig2Mmr, GarbageEndsCleanly) {
  std::mt19937 rnd(42);
  for (int round = 0; round < 300; ++round) {
    std::string data(static_cast<std::size_t>(rnd() % 200), '\0');
    for (char& c : data) c = static_cast<char>(rnd());
    const int w = 1 + static_cast<int>(rnd() % 100), h = 1 + static_cast<int>(rnd() % 60);
    auto d = decoderOver(data, w, h);
    ASSERT_TRUE(d.ok());
    for (int plane = 0; plane < 3; ++plane) {
      auto rows = decodeNext(**d, w, h);
      if (!rows.ok()) {
        EXPECT_TRUE(common::Is(rows.error(), errMmrTooManyChanges)) << rows.error().Text();
      }
    }
  }
}

// FNV-1a 64 of bytes.
std::uint64_t fnv(const std::string& s) {
  std::uint64_t v = 0xCBF29CE484222325ull;
  for (unsigned char c : s) v = (v ^ c) * 0x100000001B3ull;
  return v;
}

TEST(Jbig2Mmr, PageAt300DpiAgreesWithJbig2dec) {
  // A page of the R manual as one libtiff G4 strip; the hash is of
  // jbig2dec's page (make_fixtures.sh).
  const std::string want = testing::ReadFixture("mmr_page300.fnv");
  ASSERT_FALSE(want.empty());
  unsigned long w = 0, h = 0;
  unsigned long long hash = 0;
  ASSERT_EQ(std::sscanf(want.c_str(), "%lu %lu %llx", &w, &h, &hash), 3);
  auto ours = DecodeBytes(common::AsBytes(testing::ReadFixture("mmr_page300.jb2")), DecodeParameters{}, nullptr);
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  ASSERT_EQ(ours->size(), (w + 7) / 8 * h);
  // 1 for black, padding bits 0 as in a PBM.
  std::string black = *ours;
  const std::size_t stride = (w + 7) / 8;
  const auto lastMask = static_cast<char>(w % 8 != 0 ? 0xFF00u >> (w % 8) : 0xFFu);
  for (std::size_t i = 0; i < black.size(); ++i)
    black[i] = static_cast<char>(~black[i] & ((i + 1) % stride == 0 ? lastMask : '\xFF'));
  EXPECT_EQ(fnv(black), hash);
}

}  // namespace
}  // namespace paglex::internal::jbig2
