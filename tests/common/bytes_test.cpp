/*
 * Checks reading fixed-width integers from raw bytes, at given offsets through ByteView and in
 * sequence through ByteReader. Both report a read past the end as a failed result, not as a value.
 */
#include "common/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using common::ByteReader;
using common::ByteView;

TEST(ByteView, ReadsBothEndiansAndRefusesOutOfRange) {
  const std::uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0xFF};
  ByteView v{common::Bytes(data)};
  EXPECT_EQ(*v.U16LE(0), 0x0201);
  EXPECT_EQ(*v.U32LE(0), 0x04030201u);
  EXPECT_EQ(*v.U32BE(0), 0x01020304u);
  EXPECT_EQ(*v.UintBE(1, 3), 0x020304u);
  // The bytes 04 FF form 0xFF04, which is -252 as a signed 16-bit number.
  EXPECT_EQ(*v.I16LE(3), static_cast<std::int16_t>(0xFF04));
  // Four bytes from offset 2 would need offset 5, one past the last.
  EXPECT_FALSE(v.U32LE(2).ok());
  EXPECT_FALSE(v.U8(5).ok());
  // Offsets near the top of the 64-bit range must not wrap around.
  EXPECT_FALSE(v.U16LE(std::numeric_limits<std::uint64_t>::max()).ok());
  EXPECT_FALSE(v.Slice(2, std::numeric_limits<std::uint64_t>::max()).ok());
  EXPECT_TRUE(common::Is(v.U8(9).error(), common::errOutOfBounds));
}

TEST(ByteReader, AdvancesOnlyOnSuccess) {
  ByteReader r(std::string_view("\x01\x02\x03", 3));
  EXPECT_EQ(*r.U16LE(), 0x0201);
  // One byte is left, so the two-byte read fails and the position stays at 2, where U8 can still
  // fetch that byte.
  EXPECT_FALSE(r.U16LE().ok());
  EXPECT_EQ(r.pos(), 2u);
  EXPECT_EQ(*r.U8(), 3);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Skip(1).ok());
  EXPECT_TRUE(r.Seek(0).ok());
  EXPECT_EQ(r.Take(3)->size(), 3u);
}

}  // namespace
