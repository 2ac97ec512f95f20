// Huffman tables: the standard tables' open ranges and out-of-band codes,
// table segments (T.88 B.2) with and without an out-of-band line, and the
// malformed line lists that must be refused.
#include "paglex/internal/jbig2/huffman.h"

#include <gtest/gtest.h>

#include <random>

#include "paglex/internal/jbig2/huffman_tables.h"

namespace paglex::internal::jbig2 {
namespace {

// A reader over the given bits ("0"/"1", spaces ignored), padded with 0s.
std::shared_ptr<bitwise::Reader> bits(const std::string& text) {
  auto data = std::make_shared<std::string>();
  int n = 0;
  unsigned byte = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    byte = (byte << 1) | (c == '1');
    if (++n == 8) {
      data->push_back(static_cast<char>(byte));
      n = 0;
      byte = 0;
    }
  }
  if (n != 0) data->push_back(static_cast<char>(byte << (8 - n)));
  return std::make_shared<bitwise::Reader>(common::AsBytes(*data), data);
}

const std::string kN = "10000000 00000000 00000000 00000011";  // 2^31 + 3

TEST(Jbig2Huffman, StandardTablesOpenRangesAndOutOfBand) {
  struct Case {
    int table;
    std::string code;
    std::int64_t want;  // ignored for out-of-band
    bool oob;
  };
  const std::vector<Case> cases = {
      {2, "111111", 0, true},
      {2, "111110" + kN, 75 + 2147483651LL, false},
      {2, "0", 0, false},
      {3, "11111111" + kN, -257 - 2147483651LL, false},
      {3, "11111110 00000101", -256 + 5, false},
      {3, "111110", 0, true},
      {1, "111" + kN, 65808 + 2147483651LL, false},
      {8, "01", 0, true},
      {15, "1111100 0101", -24 + 5, false},
      {15, "1111110" + kN, -25 - 2147483651LL, false},
  };
  for (const auto& c : cases) {
    const Tabler* t = *GetStandardTable(c.table);
    auto r = bits(c.code);
    auto v = t->Decode(*r);
    if (c.oob) {
      ASSERT_FALSE(v.ok()) << c.table << " " << c.code;
      EXPECT_TRUE(common::Is(v.error(), ErrOutOfBand));
    } else {
      ASSERT_TRUE(v.ok()) << c.table << " " << c.code << ": " << v.error().Text();
      EXPECT_EQ(*v, c.want) << c.table << " " << c.code;
    }
  }
  EXPECT_EQ(GetStandardTable(0).error().Text(), "Index out of range");
  EXPECT_EQ(GetStandardTable(16).error().Text(), "Index out of range");
  EXPECT_EQ(*GetStandardTable(7), *GetStandardTable(7));
  // The shapes of the transcribed tables (lines per table).
  const int lines[] = {4, 7, 9, 6, 8, 14, 15, 21, 22, 21, 13, 13, 13, 5, 13};
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(static_cast<int>(StandardTableLines(n).size()), lines[n - 1]) << n;
}

common::Result<std::shared_ptr<const Tabler>> tableSegment(std::uint8_t flags, const std::string& lineBits) {
  std::string data{static_cast<char>(flags), '\xFF', '\xFF', '\xFF', '\xFD', '\0', '\0', '\0', '\x05'};
  auto lines = bits(lineBits);
  std::string tail(lines->Length(), '\0');
  (void)lines->Read(reinterpret_cast<std::uint8_t*>(tail.data()), tail.size());
  auto owned = std::make_shared<std::string>(data + tail);
  TableSegment segment;
  Header h;
  TRY(segment.Init(h, std::make_shared<bitwise::Reader>(common::AsBytes(*owned), owned)));
  auto first = TRY(segment.Table());
  auto second = TRY(segment.Table());
  EXPECT_EQ(first.get(), second.get());  // one table per segment
  return first;
}

TEST(Jbig2Huffman, TableSegments) {
  // HTRS 3, HTPS 2, HTLOW -3, HTHIGH 5: one line (PREFLEN 1, RANGELEN 3)
  // reaches 5, then the lower and upper lines of PREFLEN 2.
  auto t = tableSegment(0x22, "01 011 10 10");
  ASSERT_TRUE(t.ok()) << t.error().Text();
  EXPECT_EQ((*t)->Lines().size(), 3u);
  EXPECT_EQ(*(*t)->Decode(*bits("0 101")), -3 + 5);
  EXPECT_EQ(*(*t)->Decode(*bits("10" + kN)), -4 - 2147483651LL);
  EXPECT_EQ(*(*t)->Decode(*bits("11" + kN)), 5 + 2147483651LL);
  // 0x23 reads one more PREFLEN, for the out-of-band line.
  auto oob = tableSegment(0x23, "01 011 10 11 11");
  ASSERT_TRUE(oob.ok()) << oob.error().Text();
  EXPECT_EQ((*oob)->Lines().size(), 4u);
  EXPECT_TRUE(common::Is((*oob)->Decode(*bits("111")).error(), ErrOutOfBand));
  EXPECT_EQ(*(*oob)->Decode(*bits("110 00000000 00000000 00000000 00000001")), 6);
  // Bit 7 set.
  EXPECT_EQ(tableSegment(0xA2, "01 011 10 10").error().Text(),
            "invalid table segment definition. B.2.1 Code Table flags: Bit 7 must be zero. Was: 1");
  // Lines cut short.
  EXPECT_TRUE(common::Is(tableSegment(0x22, "").error(), bitwise::errEOF));

  // RANGELEN 0 lines from INT32_MIN to INT32_MAX would be 2^32 lines.
  auto huge = std::make_shared<std::string>(std::string("\x02\x80\0\0\0\x7F\xFF\xFF\xFF", 9) +
                                            std::string(30000, '\x55'));
  TableSegment segment;
  Header h;
  ASSERT_TRUE(segment.Init(h, std::make_shared<bitwise::Reader>(common::AsBytes(*huge), huge)).ok());
  EXPECT_EQ(segment.Table().error().Text(), "user table of more than 65536 lines");
}

TEST(Jbig2Huffman, MalformedLineListsAreRefused) {
  auto make = [](std::vector<std::int32_t> lengths, int oobAt = -1) {
    std::vector<Code> lines;
    for (std::size_t i = 0; i < lengths.size(); ++i)
      lines.push_back(NewCode(lengths[i], static_cast<int>(i) == oobAt ? -1 : 0, static_cast<std::int32_t>(i), false));
    return NewFixedSizeTable(std::move(lines));
  };
  EXPECT_EQ(make({1, 1, 1}).error().Text().rfind("Value Node already set for code", 0), 0u) << make({1, 1, 1}).error().Text();
  EXPECT_EQ(make({1, 1, 1}, 2).error().Text().rfind("OOB already set for code", 0), 0u);
  EXPECT_NE(make({1, 1, 2}).error().Text().find("passes through"), std::string::npos);
  EXPECT_NE(make({33, 1}).error().Text().find("above 32"), std::string::npos);

  // A line of PREFLEN 0 takes no code; an incomplete code reaches an
  // empty branch.
  auto t = make({0, 1, 2});
  ASSERT_TRUE(t.ok()) << t.error().Text();
  EXPECT_EQ(*(*t)->Decode(*bits("0")), 1);
  EXPECT_EQ(*(*t)->Decode(*bits("10")), 2);
  EXPECT_FALSE((*t)->Decode(*bits("11")).ok());
  // 32-bit codes decode.
  std::vector<std::int32_t> deep;
  for (int i = 1; i <= 32; ++i) deep.push_back(i);
  deep.push_back(32);
  auto d = make(deep);
  ASSERT_TRUE(d.ok()) << d.error().Text();
  EXPECT_EQ(*(*d)->Decode(*bits(std::string(32, '1'))), 32);
  EXPECT_EQ(*(*d)->Decode(*bits(std::string(31, '1') + "0")), 31);
}

// The flat lookup against the bit-wise walk over the canonical codes:
// random tables (short and long codes, lower ranges, out-of-band lines,
// incomplete codes) decoding random bits, value after value to the end.
TEST(Jbig2Huffman, LookupMatchesBitwiseDecoding) {
  std::mt19937 rng(41);
  int decoded = 0, tables = 0;
  for (int round = 0; round < 1000; ++round) {
    std::vector<Code> lines;
    const int count = 1 + static_cast<int>(rng() % 20);
    for (int i = 0; i < count; ++i) {
      const auto prefix = static_cast<std::int32_t>(rng() % 4 == 0 ? 9 + rng() % 24 : 2 + rng() % 8);
      const auto range = static_cast<std::int32_t>(rng() % 8 == 0 ? -1 : rng() % 6 == 0 ? 32 : rng() % 12);
      lines.push_back(NewCode(prefix, range, static_cast<std::int32_t>(rng() % 2000) - 1000, rng() % 5 == 0));
    }
    auto table = NewFixedSizeTable(std::move(lines));
    if (!table.ok()) continue;  // the lengths overflow: no prefix code
    ++tables;
    std::string text;
    const int nbits = static_cast<int>(rng() % 400);
    for (int i = 0; i < nbits; ++i) text += rng() % 3 == 0 ? '1' : '0';
    auto fast = bits(text);
    auto slow = bits(text);
    for (;;) {
      auto a = (*table)->Decode(*fast);
      auto b = (*table)->DecodeByLength(*slow);
      ASSERT_EQ(a.ok(), b.ok()) << (*table)->String() << text;
      if (!a.ok()) {
        EXPECT_EQ(a.error().Text(), b.error().Text());
        if (!common::Is(a.error(), ErrOutOfBand)) break;
      } else {
        ASSERT_EQ(*a, *b) << (*table)->String() << text;
        ++decoded;
      }
      ASSERT_EQ(fast->BitPosition(), slow->BitPosition()) << (*table)->String() << text;
    }
  }
  EXPECT_GT(tables, 300);
  EXPECT_GT(decoded, 2000);
}

}  // namespace
}  // namespace paglex::internal::jbig2
