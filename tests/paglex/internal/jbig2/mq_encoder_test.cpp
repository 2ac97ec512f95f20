// The MQ encoder: the standard's test sequence, the byte tables of the
// smallest bitmaps, the chunk boundary, and integers, symbol IDs and OOB
// against the decision sequences of the IAx and IAID procedures and our
// decoder.
#include "paglex/internal/jbig2/mq_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/arithmetic.h"

namespace paglex::internal::jbig2 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Final has to run before WriteTo, since it flushes what the coder still holds and ends the data;
// the returned bytes are therefore a whole stream.
Bytes finish(ArithmeticEncoder& e) {
  e.Final();
  bitwise::BufferedWriter w;
  auto n = e.WriteTo(w);
  EXPECT_TRUE(n.ok());
  return w.Data();
}

// Builds a bitmap whose leading Data bytes are `bytes`, row after row with the leftmost pixel in
// the top bit; bytes not given stay 0. The list must not be longer than Data, as the loop does not
// check.
std::shared_ptr<Bitmap> bitmapOf(int w, int h, std::initializer_list<int> bytes = {}) {
  auto bm = Bitmap::New(w, h);
  EXPECT_TRUE(bm.ok());
  std::size_t i = 0;
  for (int b : bytes) (*bm)->Data[i++] = static_cast<char>(b);
  return *bm;
}

TEST(Jbig2MqEncoder, SmallestOutputs) {
  struct Case {
    const char* name;
    std::shared_ptr<Bitmap> bm;  // null: nothing coded
    bool tpgdon;
    Bytes expected;
  };
  // Coding nothing gives FF 7F FF AC, and so does a bitmap of height 0, even with TPGDON, as it
  // has no row to code. In the padding case 0x7F leaves the one pixel (the top bit) clear and sets
  // the seven bits after it, so the bytes must equal those of the plain clear pixel.
  const Case cases[] = {
      {"nothing", nullptr, false, {0xFF, 0x7F, 0xFF, 0xAC}},
      {"1x1 clear", bitmapOf(1, 1), false, {0x7F, 0xFF, 0xAC}},
      {"1x1 set", bitmapOf(1, 1, {0x80}), false, {0xFF, 0x7F, 0xFF, 0xAC}},
      {"1x1 clear, padding set", bitmapOf(1, 1, {0x7F}), false, {0x7F, 0xFF, 0xAC}},
      {"8x2 zeros", bitmapOf(8, 2), false, {0x9F, 0xFF, 0xAC}},
      {"8x2 zeros, TPGDON", bitmapOf(8, 2), true, {0x8F, 0xFF, 0xAC}},
      {"height 0", bitmapOf(5, 0), true, {0xFF, 0x7F, 0xFF, 0xAC}},
  };
  for (const Case& c : cases) {
    // Each case gets a new encoder, because contexts adapted by one bitmap would change the bytes
    // of the next.
    ArithmeticEncoder e;
    if (c.bm) {
      ASSERT_TRUE(e.EncodeBitmap(*c.bm, c.tpgdon).ok()) << c.name;
    }
    EXPECT_EQ(finish(e), c.expected) << c.name;
  }
}

TEST(Jbig2MqEncoder, PaddingBitsOnlyTakePartInTheDuplicateTest) {
  // At width 3 a row is one byte whose top three bits are pixels: 0xE0 is 111 with clear padding,
  // and 0xE1 has the same pixels with the last padding bit set.
  auto code = [](std::initializer_list<int> rows, bool tpgdon) {
    ArithmeticEncoder e;
    EXPECT_TRUE(e.EncodeBitmap(*bitmapOf(3, 2, rows), tpgdon).ok());
    return finish(e);
  };
  EXPECT_EQ(code({0xE0, 0xE0}, false), code({0xE0, 0xE1}, false));
  // Rows differing in padding only are not duplicates: the second row is
  // coded instead of repeated.
  EXPECT_NE(code({0xE0, 0xE0}, true), code({0xE0, 0xE1}, true));
}

TEST(Jbig2MqEncoder, CodesTheReferenceSequence) {
  const Bytes decisions = {0x00, 0x02, 0x00, 0x51, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x52, 0x87, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA,
                           0x82, 0xC0, 0x20, 0x00, 0xFC, 0xD7, 0x9E, 0xF6, 0xBF, 0x7F, 0xED, 0x90, 0x4F, 0x46, 0xA3, 0xBF};
  const Bytes coded = {0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04, 0x02, 0x20, 0x00, 0x00, 0x41, 0x0D, 0xBB,
                       0x86, 0xF4, 0x31, 0x7F, 0xFF, 0x88, 0xFF, 0x37, 0x47, 0x1A, 0xDB, 0x6A, 0xDF, 0xFF, 0xAC};
  // The 256 decisions share context 0, highest bit of each byte first; another order would adapt
  // the context differently and change the bytes.
  ArithmeticEncoder e;
  CodingContext one(1);
  for (std::uint8_t byte : decisions)
    for (int b = 7; b >= 0; --b) ASSERT_TRUE(e.EncodeBit(one, 0, (byte >> b) & 1).ok());
  EXPECT_EQ(finish(e), coded);
  // A context number beyond the set fails and codes nothing.
  ArithmeticEncoder bad;
  auto st = bad.EncodeBit(one, 1, 1);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().Text().find("arithmetic encoder - invalid ctx number: '1'"), std::string::npos);
  EXPECT_EQ(finish(bad), (Bytes{0xFF, 0x7F, 0xFF, 0xAC}));
}

// Records each Write the encoder makes.
class RecordingWriter final : public bitwise::BinaryWriter {
 public:
  const std::vector<std::uint8_t>& Data() const override { return inner.Data(); }
  void FinishByte() override { inner.FinishByte(); }
  common::Status SkipBits(int n) override { return inner.SkipBits(n); }
  common::Result<int> Write(common::Bytes bytes) override {
    sizes.push_back(bytes.size());
    return inner.Write(bytes);
  }
  common::Status WriteBit(int bit) override { return inner.WriteBit(bit); }
  common::Result<int> WriteBits(std::uint64_t bits, int n) override { return inner.WriteBits(bits, n); }
  common::Status WriteByte(std::uint8_t b) override { return inner.WriteByte(b); }

  bitwise::BufferedWriter inner;
  std::vector<std::size_t> sizes;
};

TEST(Jbig2MqEncoder, OutputChunksAtTheBoundary) {
  // Even decisions in one context emit at most a byte per decision, so the
  // output passes through every size.
  std::mt19937 rng(7);
  ArithmeticEncoder e;
  CodingContext one(1);
  std::vector<int> coded;
  // Codes random decisions until the output has exactly `size` bytes, keeping each in `coded` for
  // the decoding check at the end.
  auto codeUntil = [&](std::size_t size) {
    while (e.OutputSize() < size) {
      const int d = static_cast<int>(rng() & 1);
      coded.push_back(d);
      ASSERT_TRUE(e.EncodeBit(one, 0, d).ok());
    }
    ASSERT_EQ(e.OutputSize(), size);
  };
  codeUntil(ArithmeticEncoder::kChunkSize);
  // A chunk that is exactly full still counts as open; the next byte is what completes it.
  EXPECT_EQ(e.CompletedChunks(), 0u);
  codeUntil(ArithmeticEncoder::kChunkSize + 1);
  EXPECT_EQ(e.CompletedChunks(), 1u);
  e.Final();
  RecordingWriter sink;
  auto n = e.WriteTo(sink);
  ASSERT_TRUE(n.ok());
  // One write for the full chunk, one for the rest: the extra byte and what Final added.
  ASSERT_EQ(sink.sizes.size(), 2u);
  EXPECT_EQ(sink.sizes[0], ArithmeticEncoder::kChunkSize);
  EXPECT_EQ(static_cast<std::size_t>(*n), sink.Data().size());
  // The bytes come out in order: they decode to the decisions.
  const Bytes& out = sink.Data();
  auto dec = ArithmeticDecoder::NewOver(out.data(), out.size());
  ASSERT_TRUE(dec.ok());
  // The decoder starts from a single fresh context, like the encoder, and has to take the
  // decisions in the same order to adapt in step.
  auto stats = NewStats(1, 0);
  for (std::size_t i = 0; i < coded.size(); ++i) ASSERT_EQ((*dec)->DecodeBit(*stats, 0), coded[i]) << i;
}

// The bytes of `decisions` coded one by one at the contexts the IAx
// procedure walks (PREV).
Bytes codeIntDecisions(const std::vector<int>& decisions) {
  ArithmeticEncoder e;
  CodingContext set(512);
  std::uint32_t prev = 1;
  for (int d : decisions) {
    EXPECT_TRUE(e.EncodeBit(set, prev, d).ok());
    // PREV grows from 1 by a bit per decision, so 0, 0, 1, 1 are coded at contexts 1, 2, 4 and 9.
    // From 256 on it keeps the last eight decisions under a fixed top bit: 300 followed by 1 gives
    // 601, cut to 89, then 345. It thus stays below the 512 contexts of `set`.
    prev = prev < 256 ? (prev << 1) | d : (((prev << 1) | d) & 511) | 256;
  }
  return finish(e);
}

std::vector<int> bitsOf(std::uint32_t v, int n) {
  std::vector<int> out;
  for (int i = n - 1; i >= 0; --i) out.push_back((v >> i) & 1);
  return out;
}

TEST(Jbig2MqEncoder, IntegerDecisionSequences) {
  auto join = [](std::vector<int> prefix, const std::vector<int>& value) {
    prefix.insert(prefix.end(), value.begin(), value.end());
    return prefix;
  };
  // A sign comes first, then a prefix choosing the range, then the offset into it: 4 is sign 0,
  // prefix 1 0 and four bits of 4 - 4 = 0. Past 4435 the prefix is five ones and the offset has 32
  // bits, which is why 4436 is subtracted.
  const std::pair<std::int64_t, std::vector<int>> cases[] = {
      {0, {0, 0, 0, 0}},
      {3, {0, 0, 1, 1}},
      {-1, {1, 0, 0, 1}},
      {-2, {1, 0, 1, 0}},
      {4, {0, 1, 0, 0, 0, 0, 0}},
      {-4436, join({1, 1, 1, 1, 1, 1}, bitsOf(0, 32))},
      {2000000000, join({0, 1, 1, 1, 1, 1}, bitsOf(2000000000u - 4436u, 32))},
      {-2000000000, join({1, 1, 1, 1, 1, 1}, bitsOf(2000000000u - 4436u, 32))},
  };
  for (const auto& [value, decisions] : cases) {
    ArithmeticEncoder e;
    ASSERT_TRUE(e.EncodeInteger(Class::IADH, value).ok()) << value;
    EXPECT_EQ(finish(e), codeIntDecisions(decisions)) << value;
  }
  ArithmeticEncoder oob;
  // Out-of-band is coded as minus zero: sign 1, prefix 0, value 00. The integer 0 has sign 0, so
  // the two cannot clash.
  ASSERT_TRUE(oob.EncodeOOB(Class::IAEX).ok());
  EXPECT_EQ(finish(oob), codeIntDecisions({1, 0, 0, 0}));
  // Beyond the range: an error naming the value, nothing coded.
  for (std::int64_t value : {2000000001ll, -2000000001ll}) {
    ArithmeticEncoder e;
    auto st = e.EncodeInteger(Class::IADW, value);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().Text().find("arithmetic encoder - invalid integer value: '" + std::to_string(value) + "'"),
              std::string::npos);
    EXPECT_NE(st.error().Text().find("Process: EncodeInteger"), std::string::npos);
    EXPECT_EQ(finish(e), (Bytes{0xFF, 0x7F, 0xFF, 0xAC}));
  }
  EXPECT_EQ(ClassString(Class::IARI), "IARI");
  EXPECT_EQ(ClassString(static_cast<Class>(13)), "UNKNOWN");
}

TEST(Jbig2MqEncoder, IntegersAndSymbolIdsDecode) {
  std::vector<std::int64_t> values = {0, 1, 2, 3, 4, 19, 20, 83, 84, 339, 340, 4435, 4436, 2000000000, -2000000000};
  // The loop runs over a copy, since push_back may move the storage being walked.
  for (std::int64_t v : std::vector<std::int64_t>(values)) values.push_back(-v);
  std::mt19937 rng(11);
  for (int i = 0; i < 200; ++i) values.push_back(static_cast<std::int32_t>(rng()) % 100000);
  ArithmeticEncoder e;
  for (std::int64_t v : values) {
    ASSERT_TRUE(e.EncodeInteger(Class::IADT, v).ok());
    // The mask keeps the ID within five bits also for negative values: -1 gives 31.
    ASSERT_TRUE(e.EncodeIAID(5, v & 31).ok());
  }
  ASSERT_TRUE(e.EncodeOOB(Class::IADT).ok());
  // A longer code than the first call's runs out of contexts.
  EXPECT_FALSE(e.EncodeIAID(6, 63).ok());
  ASSERT_TRUE(e.EncodeIAID(0, 0).ok());
  const Bytes out = finish(e);
  auto dec = ArithmeticDecoder::NewOver(out.data(), out.size());
  ASSERT_TRUE(dec.ok());
  auto ints = NewStats(512, 1);
  auto ids = NewStats(32, 1);
  // Integers and IDs alternate in one stream, so they are read back in that order, each kind with
  // its own contexts kept over the whole loop.
  for (std::int64_t v : values) {
    auto got = (*dec)->DecodeInt(ints.get());
    ASSERT_TRUE(got.ok()) << v;
    EXPECT_EQ(*got, v);
    auto id = (*dec)->DecodeIAID(5, *ids);
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(*id, v & 31);
  }
  auto oob = (*dec)->DecodeInt(ints.get());
  ASSERT_FALSE(oob.ok());
  EXPECT_TRUE(common::Is(oob.error(), ErrOutOfBand));
}

}  // namespace
}  // namespace paglex::internal::jbig2
