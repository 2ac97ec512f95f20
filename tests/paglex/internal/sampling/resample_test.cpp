/*
 * Checks that ResampleBytes cuts a byte string into samples of a given bit width, dropping
 * leftover bits too few for a sample and giving nothing for widths 0 and 33, and that SampleAt
 * reads one sample by index.
 */
#include "paglex/internal/sampling/resample.h"

#include <gtest/gtest.h>

namespace paglex::internal::sampling {
namespace {

TEST(ResampleBytes, CutsTheBitStringMostSignificantFirst) {
  struct Row {
    std::string data;
    int bps;
    std::vector<std::uint32_t> want;
  };
  const Row rows[] = {
      {"\xAB\xCD", 4, {0xA, 0xB, 0xC, 0xD}},
      {"\xAB\xCD", 12, {0xABC}},
      {"\xAB\xCD", 16, {0xABCD}},
      {"\xAB\xCD", 24, {}},
      {"\x80", 1, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"\x01\x02\x03\x04\x05", 32, {0x01020304}},
      {"\xFF\xFF\xFF", 24, {0xFFFFFF}},
      {"\xE4", 2, {3, 2, 1, 0}},
      {"\xAB", 0, {}},
      {"\xAB", 33, {}},
  };
  for (const Row& row : rows) EXPECT_EQ(ResampleBytes(row.data, row.bps), row.want) << row.bps;
  // Sample 1 starts at bit 12, halfway through 0x34, giving 4 and then 56.
  EXPECT_EQ(SampleAt("\x12\x34\x56", 12, 1), 0x456u);
}

}  // namespace
}  // namespace paglex::internal::sampling
