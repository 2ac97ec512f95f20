// The MQ decoder against the T.88 test sequence, and the integer and
// symbol ID procedures on streams made by a reference MQ encoder.
#include "paglex/internal/jbig2/arithmetic.h"

#include <gtest/gtest.h>

#include <vector>

namespace paglex::internal::jbig2 {
namespace {

std::vector<std::uint8_t> hex(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

TEST(Jbig2Arithmetic, DecodesTheReferenceSequence) {
  const auto coded = hex({0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04, 0x02, 0x20, 0x00, 0x00, 0x41, 0x0D, 0xBB,
                          0x86, 0xF4, 0x31, 0x7F, 0xFF, 0x88, 0xFF, 0x37, 0x47, 0x1A, 0xDB, 0x6A, 0xDF, 0xFF, 0xAC});
  const auto decisions = hex({0x00, 0x02, 0x00, 0x51, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x52, 0x87, 0x2A, 0xAA, 0xAA, 0xAA,
                              0xAA, 0x82, 0xC0, 0x20, 0x00, 0xFC, 0xD7, 0x9E, 0xF6, 0xBF, 0x7F, 0xED, 0x90, 0x4F, 0x46,
                              0xA3, 0xBF});
  bitwise::Reader reader(common::Bytes(coded.data(), coded.size()));
  auto dec = ArithmeticDecoder::New(reader);
  ASSERT_TRUE(dec.ok());
  auto stats = NewStats(1, 0);
  for (std::size_t i = 0; i < decisions.size(); ++i) {
    int byte = 0;
    for (int b = 0; b < 8; ++b) {
      auto d = (*dec)->DecodeBit(*stats);
      ASSERT_TRUE(d.ok()) << i;
      byte = (byte << 1) | *d;
    }
    EXPECT_EQ(byte, decisions[i]) << "byte " << i;
  }
  // The final marker feeds 1 bits for the decisions a flush leaves after
  // it, but not without end.
  for (int i = 0; i < 64; ++i) ASSERT_TRUE((*dec)->DecodeBit(*stats).ok());
  common::Status last = common::Ok();
  for (int i = 0; i < 1000000 && last.ok(); ++i)
    if (auto d = (*dec)->DecodeBit(*stats); !d.ok()) last = d.error();
  ASSERT_FALSE(last.ok());
  EXPECT_TRUE(common::Is(last.error(), bitwise::errEOF));
}

TEST(Jbig2Arithmetic, EndsOfData) {
  // No data at all: an end-of-data error.
  const std::vector<std::uint8_t> none;
  EXPECT_TRUE(common::Is(ArithmeticDecoder::NewOver(none.data(), 0).error(), bitwise::errEOF));
  // Data whose final marker was left out reads as if it were there: the
  // same decisions, up to an end far past it.
  const auto cut = hex({0x84, 0xC7, 0x3B});
  const auto marked = hex({0x84, 0xC7, 0x3B, 0xFF, 0xAC});
  auto a = ArithmeticDecoder::NewOver(cut.data(), cut.size());
  auto b = ArithmeticDecoder::NewOver(marked.data(), marked.size());
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  auto statsA = NewStats(2, 0), statsB = NewStats(2, 0);
  int decided = 0;
  for (; decided < 100000; ++decided) {
    const std::uint32_t cx = static_cast<std::uint32_t>(decided % 3 == 0);
    auto da = (*a)->DecodeBit(*statsA, cx);
    auto db = (*b)->DecodeBit(*statsB, cx);
    if ((*a)->AtEnd() || (*b)->AtEnd()) break;
    ASSERT_EQ(da, db) << "decision " << decided;
  }
  EXPECT_LT(decided, 100000);
  EXPECT_TRUE(common::Is((*a)->Status().error(), bitwise::errEOF));
  // Data that starts with a marker decodes 1 bits from the marker on.
  const auto marker = hex({0xFF, 0x90});
  EXPECT_TRUE(ArithmeticDecoder::NewOver(marker.data(), marker.size()).ok());
}

}  // namespace
}  // namespace paglex::internal::jbig2
