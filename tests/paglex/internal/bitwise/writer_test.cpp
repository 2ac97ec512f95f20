// The bit writers: the growable writer's byte, bit and skip rules and the
// fixed writer's room checks.
#include <gtest/gtest.h>

#include <vector>

#include "paglex/internal/bitwise/bitwise.h"

namespace paglex::internal::bitwise {
namespace {

using V = std::vector<std::uint8_t>;

TEST(BufferedWriter, BitsBytesAndSkips) {
  {
    BufferedWriter w;
    // Three bits complete no byte, so the count returned is 0. The next byte then straddles the
    // boundary: 101 and 11111 make 0xBF, and the other 111 tops the second byte, 0xE0.
    ASSERT_EQ(*w.WriteBits(5, 3), 0);
    ASSERT_TRUE(w.WriteByte(0xFF).ok());
    w.FinishByte();
    EXPECT_EQ(w.Data(), (V{0xBF, 0xE0}));
  }
  {
    BufferedWriter w;
    ASSERT_TRUE(w.WriteByte(0x05).ok());
    // Going back does not clear the byte: two 1 bits set at the top of 0x05 give 0xC5, not 0xC0.
    ASSERT_TRUE(w.SkipBits(-8).ok());
    ASSERT_TRUE(w.WriteBit(1).ok());
    ASSERT_TRUE(w.WriteBit(1).ok());
    w.FinishByte();
    EXPECT_EQ(w.Data(), (V{0xC5}));
  }
  {
    BufferedWriter w;
    ASSERT_TRUE(w.SkipBits(4).ok());
    for (int b : {1, 0, 1, 1}) ASSERT_TRUE(w.WriteBit(b).ok());
    EXPECT_EQ(w.Data(), (V{0x0B}));
  }
  {
    BufferedWriter w;
    // Skipping past the end adds zero bytes. The next bit is number 12, the fifth from the top of
    // the second byte: 0x08.
    ASSERT_TRUE(w.SkipBits(12).ok());
    EXPECT_EQ(w.Data(), (V{0, 0}));
    ASSERT_TRUE(w.WriteBit(1).ok());
    EXPECT_EQ(w.Data(), (V{0x00, 0x08}));
  }
  {
    BufferedWriter w;
    EXPECT_EQ(*w.WriteBits(0x1234, 16), 2);
    EXPECT_EQ(w.Data(), (V{0x12, 0x34}));
    EXPECT_EQ(w.WriteBits(0, 65).error().Text(),
              "[PagLex]Process: BufferedWriter.WriterBits Message: bits number must be in range <0,64>, is: '65'");
    EXPECT_EQ(w.WriteBit(2).error().Text(),
              "[PagLex]Process: BufferedWriter.WriteBit Message: bit value must be in range {0,1} but is: 2");
    // With 16 bits written, -17 would land before the start. The refusal leaves the position
    // alone, so 0x77 is appended.
    EXPECT_EQ(w.SkipBits(-17).error().Text(), "[PagLex]Process: Writer.SkipBits Message: index out of range");
    ASSERT_TRUE(w.WriteByte(0x77).ok());
    EXPECT_EQ(w.Data(), (V{0x12, 0x34, 0x77}));
  }
  {
    BufferedWriter w;
    ASSERT_TRUE(w.WriteBit(1).ok());
    // One bit and 64 bytes are 513 bits, which need 65 bytes, the last holding a single bit.
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(w.WriteByte(0xFF).ok());
    ASSERT_EQ(w.Data().size(), 65u);
    EXPECT_EQ(w.Data()[0], 0xFF);
    EXPECT_EQ(w.Data()[64], 0x80);
    w.Reset();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(w.WriteBit(0).ok());
    EXPECT_EQ(w.Data(), (V{0x00}));
  }
}

TEST(FixedWriter, RefusesWritesThatDoNotFit) {
  std::uint8_t buf[2] = {0, 0};
  Writer w(buf, 2);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.WriteBit(1).ok());
  ASSERT_TRUE(w.WriteByte(0xFF).ok());
  EXPECT_EQ(buf[0], 0xFF);
  EXPECT_EQ(buf[1], 0xE0);
  // Eleven of the 16 bits are used. A byte needs eight and five are left, so it is refused whole
  // and buf[1] keeps 0xE0.
  EXPECT_TRUE(common::Is(w.WriteByte(0xFF).error(), errEOF));
  const std::uint8_t one[] = {0xAA};
  EXPECT_TRUE(common::Is(w.Write(one).error(), errEOF));
  EXPECT_EQ(buf[1], 0xE0);
  EXPECT_EQ(w.WriteBit(3).error().Text(), "[PagLex]Process: WriteBit Message: invalid bit value");
}

}  // namespace
}  // namespace paglex::internal::bitwise
